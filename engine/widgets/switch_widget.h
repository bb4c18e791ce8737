// The engine's switch: on/off, checkbox and radio styles, drawn or from image-sheet frames.
//
// One finger (the switch takes the touch focus at "began"):
//
// | input                        | look            | state and calls                           |
// |------------------------------|-----------------|-------------------------------------------|
// | began on the switch          | dimmed          | whenPressed, whenTouched "began" | | moved off
// / back on          | follows finger  | whenTouched "moved"                           | | ended on
// the switch          | normal          | on/off and checkbox flip; a radio turns   | | | | on and
// the other radios of its group off; | |                              |                 | then
// whenReleased, whenTouched "ended"           | | ended off it, or cancelled   | normal          |
// no change; whenTouched "cancelled"            |
//
// setState changes the state without calling anything. The tap after a still touch is
// swallowed.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/display/display.h"

namespace engine {

class Switch;

enum class SwitchStyle { onOff, checkbox, radio };

struct SwitchEvent {
  std::string phase; // "began", "moved", "ended", "cancelled"
  bool isOn = false; // the state after the event
  std::shared_ptr<Switch> target;
};
using SwitchHandler = std::function<bool(const SwitchEvent&)>;

struct SwitchOptions {
  std::string id{};
  double x = 0, y = 0;          // centre
  double width = 0, height = 0; // 0: the style's own size
  SwitchStyle style = SwitchStyle::onOff;
  bool startsOn = false;
  // Checkbox and radio from two frames of an image sheet, where a screen names them.
  ImageSheetRef sheet{};
  int unlitFrame = 0, litFrame = 0;
  Color litColor{0.2, 0.68, 0.3, 1};
  Color unlitColor{0.72, 0.72, 0.72, 1};
  SwitchHandler whenPressed{}, whenReleased{}, whenTouched{};
};

class Switch final : public Group {
public:
  static constexpr double PRESSED_ALPHA = 0.6;

  static std::shared_ptr<Switch> create(Display& display, const GroupRef& parent,
                                        SwitchOptions options);
  Switch(Display& display, SwitchOptions options);

  const std::string& id() const { return options_.id; }
  SwitchStyle style() const { return options_.style; }
  bool isOn() const { return on_; }
  void setState(bool on);

private:
  void build();
  void show();
  bool onTouch(const TouchEvent& e);
  void call(const SwitchHandler& fn, const char* phase);

  Display& display_;
  SwitchOptions options_;
  bool on_ = false;
  bool tracking_ = false;
  ShapeRef track_, knob_, box_, dot_;
  LineRef tick_;
  ImageRef sprite_;
};

using SwitchRef = std::shared_ptr<Switch>;

} // namespace engine
