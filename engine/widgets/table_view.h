// A table view: rows of given heights in a scroll view, drawn by a row-render callback.
//
// Scrolling is the scroll view's (see scroll_view.h). Row touches, one finger:
//
// | input                                   | row look | rowTouched                       |
// |-----------------------------------------|----------|----------------------------------|
// | began on an entry row                   | over     | "press"                          |
// | ended without moving beyond the tap     | default  | "release"                        |
// | tolerance                               |          |                                  |
// | moved beyond it (the table scrolls)     | default  | "cancelled"                      |
// | cancelled                               | default  | "cancelled"                      |
// | anything on a category row              | default  | nothing; the table still scrolls |
//
// A category row stays pinned at the top of the viewport while the rows under it scroll by,
// until the next category row pushes it out.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/widgets/button.h"
#include "engine/widgets/scroll_view.h"

namespace engine {

class TableView;

struct TableRow {
  int index = 0; // from 1, in insertion order
  std::string id;
  Json params = Json::object();
  double height = 0;
  double top = 0; // in the content
  bool isHeading = false;
  StateColors rowTint;
  Color separatorTint;
  GroupRef view; // what the render callback draws into; (0, 0) is the row's top-left
};
using TableRowRef = std::shared_ptr<TableRow>;

struct RowPaintEvent {
  TableRowRef row;
  GroupRef view;                // the row's group
  double width = 0, height = 0; // the row's size
  std::shared_ptr<TableView> target;
};

struct RowTouchEvent {
  std::string phase; // "press", "release", "cancelled"
  TableRowRef row;
  double x = 0, y = 0;
  std::shared_ptr<TableView> target;
};

struct TableViewOptions {
  std::string id{};
  double left = 0, top = 0, width = 0, height = 0;
  std::optional<Color> backgroundColor{};
  bool noLines = false; // no line under each row
  std::function<void(const RowPaintEvent&)> paintRow{};
  std::function<bool(const RowTouchEvent&)> rowTouched{};
  ScrollListener listener{};
};

struct RowOptions {
  std::string id{};
  double rowHeight = 40;
  bool isHeading = false;
  StateColors rowTint{{1, 1, 1, 1}, {0.85, 0.85, 0.85, 1}};
  Color separatorTint{0.86, 0.86, 0.86, 1};
  Json params = Json::object();
};

class TableView final : public ScrollView {
public:
  static std::shared_ptr<TableView> create(Display& display, const GroupRef& parent,
                                           TableViewOptions options);
  TableView(Display& display, TableViewOptions options);

  // Appends a row and draws it through paintRow.
  TableRowRef addRow(RowOptions options);
  void clearRows();
  // Draws every row again (after the data behind them changed).
  void redrawRows();
  size_t rowCount() const { return rows_.size(); }
  // From 1; null outside.
  TableRowRef row(int index) const;
  // The row under a content y, null when none.
  TableRowRef rowAtContentY(double y) const;
  // Scrolls so that the row (from 1) stands at the top, as far as the content allows.
  void scrollToRow(int index, int64_t timeMs = 0);

protected:
  void contentPressed(double x, double y, const TouchEvent& e) override;
  void contentReleased(const TouchEvent& e) override;
  void contentCancelled() override;
  void contentMoved() override;

private:
  void drawRow(const TableRowRef& row, const GroupRef& into, double y);
  void showRowLook(const TableRowRef& row, bool over);
  void updatePinned();
  bool emit(const char* phase, const TableRowRef& row, double x, double y);

  TableViewOptions tableOptions_;
  std::vector<TableRowRef> rows_;
  double contentHeight_ = 0;
  TableRowRef pressed_;
  GroupRef pinned_;
  TableRowRef pinnedRow_;
};

using TableViewRef = std::shared_ptr<TableView>;

} // namespace engine
