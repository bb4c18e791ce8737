// A picker wheel: columns of labelled rows that spin by dragging and settle on a row.
//
// One finger on one column (the wheel takes the touch focus at "began"):
//
// | input                                    | result                                         |
// |------------------------------------------|------------------------------------------------|
// | began on a column                        | a settling column stops where it is            |
// | moved up to TAP_TOLERANCE                | nothing moves                                  |
// | moved beyond it                          | the column follows the finger, at most half a  |
// |                                          | row beyond its first and last rows             |
// | ended after a drag                       | settles (SETTLE_MS) on the row nearest to where |
// |                                          | the column would coast, within the column      |
// | ended without a drag                     | settles on the row that was tapped             |
// | cancelled                                | settles on the nearest row                     |
//
// The selected row of each column is the one at the wheel's vertical middle; chosenRows()
// reads the row each column shows or is settling on.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display/display.h"
#include "engine/widgets/frame_animator.h"

namespace engine {

struct PickerColumn {
  std::vector<std::string> labels;
  int startIndex = 1; // from 1
  Align align = Align::center;
  double width = 0; // 0: an equal share of what the other columns leave
};

struct PickerValue {
  std::string value;
  int index = 0; // from 1; 0 for a column without rows
  bool operator==(const PickerValue&) const = default;
};

struct PickerWheelOptions {
  std::string id{};
  double left = 0, top = 0, width = 800, height = 300;
  double rowHeight = 66;
  double fontSize = 50;
  double labelPadding = 20;
  std::string font = "OpenSans-Regular";
  Color fontColor{0.45, 0.45, 0.45, 1};
  Color chosenFontColor{0, 0, 0, 1};
  std::optional<Color> backgroundColor = Color{0.96, 0.96, 0.96, 1};
  std::vector<PickerColumn> columns{};
  // After a column settled on a row: the column (from 1) and its value.
  std::function<void(int column, const PickerValue&)> whenChosen{};
};

class PickerWheel final : public Group {
public:
  static constexpr int64_t SETTLE_MS = 250;
  static constexpr int64_t COAST_MS = 120; // how far a fling carries: speed times this

  static std::shared_ptr<PickerWheel> create(Display& display, const GroupRef& parent,
                                             PickerWheelOptions options);
  PickerWheel(Display& display, PickerWheelOptions options);

  const std::string& id() const { return options_.id; }
  std::vector<PickerValue> chosenRows() const;
  // Column and row from 1; out-of-range numbers are clamped. Without animation at once.
  void chooseRow(int column, int row, bool animate = false);
  bool settling() const;

private:
  struct Col {
    PickerColumn def;
    double left = 0, width = 0;
    double offset = 0; // the row (from 0, fractional while moving) at the middle
    int target = 0;    // the row it shows or settles on
    GroupRef group;
    std::vector<TextRef> labels;
    std::unique_ptr<FrameAnimator> anim;
  };
  void build();
  void layout(Col& c);
  void settle(size_t col, int row);
  bool onTouch(const TouchEvent& e);

  Display& display_;
  PickerWheelOptions options_;
  std::vector<Col> cols_;
  // Touch state.
  int active_ = -1;
  bool dragging_ = false;
  double startY_ = 0, startOffset_ = 0, lastY_ = 0, velocity_ = 0;
  int64_t lastT_ = 0;
};

using PickerWheelRef = std::shared_ptr<PickerWheel>;

} // namespace engine
