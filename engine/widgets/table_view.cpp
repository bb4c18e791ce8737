// Table rows: layout, drawing through the render callback, row touches and pinned categories.
#include "engine/widgets/table_view.h"

#include <algorithm>

namespace engine {

namespace {
// Stacks rows from top to bottom inside a scroll view, paints them, and turns touches on the
// content into row events. addRow() fixes a row's place when it is appended, so rows_ stays sorted
// by top, and both the search by position and the pinning rely on that order. The scroll view
// calls the content hooks: a press remembers its row in pressed_, and the release or cancel that
// follows clears it. Movement of the content leads to updatePinned(), which keeps a second drawing
// of the current heading in pinned_.
ScrollViewOptions scrollOptions(const TableViewOptions& o) {
  ScrollViewOptions s;
  s.id = o.id;
  s.left = o.left;
  s.top = o.top;
  s.width = o.width;
  s.height = o.height;
  s.backgroundColor = o.backgroundColor;
  s.listener = o.listener;
  return s;
}
} // namespace

std::shared_ptr<TableView> TableView::create(Display& display, const GroupRef& parent,
                                             TableViewOptions options) {
  auto t = std::make_shared<TableView>(display, std::move(options));
  t->build();
  // Above the content and beneath nothing else: the pinned category row.
  t->pinned_ = display.makeGroup(t);
  display.insert(parent, t);
  return t;
}

TableView::TableView(Display& display, TableViewOptions options)
    : ScrollView(display, scrollOptions(options)), tableOptions_(std::move(options)) {}

TableRowRef TableView::addRow(RowOptions o) {
  auto row = std::make_shared<TableRow>();
  row->index = static_cast<int>(rows_.size()) + 1;
  row->id = o.id.empty() ? std::to_string(row->index) : o.id;
  row->params = std::move(o.params);
  // A height of at least 1 keeps the tops strictly increasing. Heights 40, 40 and 60 give tops 0,
  // 40 and 80, and a content height of 140.
  row->height = std::max(1.0, o.rowHeight);
  row->top = contentHeight_;
  row->isHeading = o.isHeading;
  row->rowTint = o.rowTint;
  row->separatorTint = o.separatorTint;
  contentHeight_ += row->height;
  rows_.push_back(row);
  row->view = display().makeGroup(content());
  drawRow(row, row->view, row->top);
  setContentExtent(contentHeight_);
  return row;
}

void TableView::drawRow(const TableRowRef& row, const GroupRef& into, double y) {
  while (into->childCount() > 0)
    into->child(0)->discard();
  into->setPosition(0, y);
  // The background must stay the first child, because showRowLook() tints child 0.
  auto bg = display().makeRect(into, 0, 0, viewWidth(), row->height);
  bg->setPivot(0, 0);
  bg->setFillTint(row->rowTint.normal);
  if (!tableOptions_.noLines) {
    auto line = display().makeRect(into, 0, row->height - 1, viewWidth(), 1);
    line->setPivot(0, 0);
    line->setFillTint(row->separatorTint);
  }
  if (tableOptions_.paintRow) {
    RowPaintEvent e{row, into, viewWidth(), row->height,
                    std::static_pointer_cast<TableView>(shared_from_this())};
    display().runtime().errors().guard("rowRender", [&] { tableOptions_.paintRow(e); });
  }
}

void TableView::showRowLook(const TableRowRef& row, bool over) {
  if (!row || !row->view || row->view->childCount() == 0) return;
  row->view->child(0)->setFillTint(over ? row->rowTint.over : row->rowTint.normal);
}

void TableView::clearRows() {
  for (auto& r : rows_)
    if (r->view) r->view->discard();
  rows_.clear();
  pressed_.reset();
  pinnedRow_.reset();
  while (pinned_->childCount() > 0)
    pinned_->child(0)->discard();
  contentHeight_ = 0;
  setContentExtent(0);
  scrollContentTo(0);
}

void TableView::redrawRows() {
  // updatePinned() skips a heading that is already pinned, so forgetting it here lets the pinned
  // copy be drawn again too.
  pinnedRow_.reset();
  for (auto& r : rows_)
    drawRow(r, r->view, r->top);
  refresh();
}

TableRowRef TableView::row(int index) const {
  if (index < 1 || index > static_cast<int>(rows_.size())) return nullptr;
  return rows_[static_cast<size_t>(index - 1)];
}

TableRowRef TableView::rowAtContentY(double y) const {
  // Finds the first row that starts below y and steps back one. With tops 0, 40 and 80, y = 40
  // gives the second row, so a shared edge belongs to the lower row. A y above the first row or
  // past the last gives null.
  auto it = std::upper_bound(rows_.begin(), rows_.end(), y,
                             [](double v, const TableRowRef& r) { return v < r->top; });
  if (it == rows_.begin()) return nullptr;
  const auto& r = *std::prev(it);
  return y < r->top + r->height ? r : nullptr;
}

void TableView::scrollToRow(int index, int64_t timeMs) {
  if (auto r = row(index)) scrollContentTo(-r->top, timeMs);
}

bool TableView::emit(const char* phase, const TableRowRef& row, double x, double y) {
  if (!tableOptions_.rowTouched || !row) return false;
  RowTouchEvent e{phase, row, x, y, std::static_pointer_cast<TableView>(shared_from_this())};
  return tableOptions_.rowTouched(e);
}

void TableView::contentPressed(double, double y, const TouchEvent& e) {
  // A pinned category row covers the rows beneath it.
  if (pinnedRow_ && designToLocal(e.x, e.y).y < pinnedRow_->height) return;
  auto r = rowAtContentY(y);
  if (!r || r->isHeading) return;
  pressed_ = r;
  showRowLook(r, true);
  emit("press", r, e.x, e.y);
}

void TableView::contentReleased(const TouchEvent& e) {
  // Emptied before the listener runs, so a listener that clears or rebuilds the table meets no
  // stale pressed row.
  auto r = std::move(pressed_);
  pressed_.reset();
  if (!r) return;
  showRowLook(r, false);
  emit("release", r, e.x, e.y);
}

void TableView::contentCancelled() {
  auto r = std::move(pressed_);
  pressed_.reset();
  if (!r) return;
  showRowLook(r, false);
  emit("cancelled", r, 0, 0);
}

void TableView::contentMoved() {
  // pinned_ is null until create() makes it after build(), so earlier moves are ignored.
  if (pinned_) updatePinned();
}

void TableView::updatePinned() {
  const double top = -contentY();
  TableRowRef cat, next;
  for (auto& r : rows_) {
    if (!r->isHeading) continue;
    // Strictly above: a heading exactly at the viewport's top is still fully visible as a normal
    // row and needs no copy.
    if (r->top < top) {
      cat = r;
    } else {
      next = r;
      break;
    }
  }
  if (!cat) {
    if (pinnedRow_) {
      while (pinned_->childCount() > 0)
        pinned_->child(0)->discard();
      pinnedRow_.reset();
    }
    return;
  }
  if (cat != pinnedRow_) {
    pinnedRow_ = cat;
    drawRow(cat, pinned_, 0);
  }
  // The next category pushes the pinned one up and out.
  double y = 0;
  // With headings 40 high at 0 and 200 and the content at -170, top is 170, the next heading is 30
  // below it, and the pinned one moves to 200 - 170 - 40 = -10.
  if (next && next->top - top < cat->height) y = next->top - top - cat->height;
  pinned_->setY(y);
  pinned_->bringToTop();
}

} // namespace engine
