// Pick lists, the picker wheel and the table view.
#include "common/ui/dialogs/choosers.h"

#include <cmath>
#include <utility>

#include "common/core/device.h"
#include "common/core/metrics.h"
#include "common/ui/qv.h"
#include "common/ui/qv_panels.h"
#include "engine/widgets/button.h"

namespace common {
// Only pickList fills this slot; pickList2 leaves it alone, so its lists can be open beside this
// one.
engine::GroupRef QVplGroup;
// Kept outside pickerWheel because the Select handler reads the chosen rows from it long after
// that function has returned.
std::shared_ptr<engine::PickerWheel> QVpicker;
} // namespace common

// Only drops the references. It discards no group, so anything still on display has to be taken
// down by its owner.
void common::resetChooserGlobals() {
  QVplGroup = nullptr;
  QVpicker = nullptr;
}

namespace common {

namespace {

const engine::Color GREY_ROW{0.5, 0.5, 0.5, 1};
const engine::Color SELECTED_ROW{0.3, 0.3, 0.8, 1};

// Measures shared by both pick lists: r is the height of a row, n the number of entries, m the
// number of rows visible at once and h the height of the background. xloc and yloc are the centre
// of the list.
struct ListLayout {
  double fsize, width, r, xloc, yloc, height, h;
  int n, m;
};

// Fills in the defaults and decides whether the list has to scroll. With a font size of 52 a row
// is 78 high, so 5 entries need 390 and get a background of 414. If height is 600 that fits, and m
// stays 5.
ListLayout layoutOf(size_t count, const PickListParams& p) {
  ListLayout l{};
  l.fsize = p.fsize.value_or(52);
  l.width = p.width.value_or(0.99 * FULLWID);
  l.r = p.rowHeight.value_or(1.5 * l.fsize);
  l.xloc = p.xloc.value_or(halfW);
  l.yloc = p.yloc.value_or(halfH);
  l.height = p.height.value_or(0.8 * FULLHGT);
  l.n = static_cast<int>(count);
  l.h = 24 + l.r * l.n;
  // The background is capped at height plus the 24 margin. 20 rows of 78 would need 1584, so with
  // a height of 600 it becomes 624.
  if (l.height < l.h) l.h = l.height + 24;
  // Rounding keeps a whole number of rows in view, so the scroll view can differ from height by up
  // to half a row: 600 / 78 is 7.69, which gives 8 rows, or 624.
  l.m = l.height < l.r * l.n ? static_cast<int>(std::lround(l.height / l.r)) : l.n;
  return l;
}

// The background and the scroll view of a list, in a group of their own.
PickList frame(engine::Display& d, const ListLayout& l) {
  PickList out;
  out.group = d.makeGroup();
  auto bg = d.makeRect(out.group, l.xloc, l.yloc, l.width, l.h);
  bg->setFillTint(0, 0, 0);
  engine::ScrollViewOptions so;
  so.left = l.xloc - l.width / 2;
  // The top follows from the visible rows, not from height, so the view stays centred on yloc like
  // the background. With 8 rows of 78 and yloc 500 it starts at 188.
  so.top = l.yloc - l.m * l.r / 2;
  so.width = l.width;
  so.height = l.m * l.r;
  so.backgroundColor = engine::Color{0, 0, 0, 1};
  out.scroll = engine::ScrollView::create(d, out.group, so);
  return out;
}

// Row `index` (from 1) of a list: its group in the scroll view and its bar, highlighted when
// it is the selected one.
std::pair<engine::GroupRef, engine::ShapeRef> newRow(engine::Display& d, const PickList& out,
                                                     const ListLayout& l, int index,
                                                     std::optional<int> selected,
                                                     engine::Color fill) {
  auto row = d.makeGroup(out.scroll->content());
  // Rows are placed by their centres: with r at 78, row 1 sits at 39 and row 3 at 195. The bar is
  // 4 shorter than the row, which leaves a thin gap between neighbours.
  row->setPosition(l.width / 2, (index - 1) * l.r + l.r / 2);
  auto rect = d.makeRect(row, 0, 0, l.width - 20, l.r - 4);
  // selected counts from 1 like index, so 0 or a number past the end highlights nothing.
  rect->setFillTint(selected && *selected == index ? SELECTED_ROW : fill);
  return {row, rect};
}

// The fill of the most recently made touch mask; white at 0.2 before there was one.
engine::Color lastMaskFill() {
  // A cover that exists but has no children also falls through to the default, since there is no
  // front child to read.
  if (touchCover && !touchCover->children().empty())
    return touchCover->children().front()->fillTint();
  return {1, 1, 1, 0.2};
}

// Once idents is given, the entry texts are never used as values: an entry beyond the end of
// idents yields an empty string.
std::string valueOf(const std::vector<std::string>& list, const PickListParams& p, size_t i) {
  if (p.idents) return i < p.idents->size() ? (*p.idents)[i] : "";
  return list[i];
}

} // namespace

PickList pickList(engine::Display& d, const std::vector<std::string>& list,
                  std::optional<int> selected, PickCallback callBack,
                  const PickListParams& params) {
  const ListLayout l = layoutOf(list.size(), params);
  // The previous list closes without its callback being called.
  if (QVplGroup) QVplGroup->discard();
  PickList out = frame(d, l);
  QVplGroup = out.group;
  const engine::Color fill = params.fill.value_or(GREY_ROW);
  const engine::Color fcol = params.fcol.value_or(engine::Color{1, 1, 1, 1});
  for (size_t i = 0; i < list.size(); ++i) {
    const int index = static_cast<int>(i) + 1;
    auto [row, rect] = newRow(d, out, l, index, selected, fill);
    const double lower = device.isHTML5 ? 12 : 0;
    auto text = d.makeText(row, {.text = list[i],
                                 .x = 40,
                                 .y = lower,
                                 .width = l.width - 100,
                                 .font = labelFontR,
                                 .fontSize = l.fsize,
                                 .align = engine::Align::left});
    text->setFillTint(fcol);
    // The tap handler reads both fields from the event's target, so they must be stored on the
    // object that carries the listener: here the bar, in pickList2 the row.
    rect->fields["value"] = valueOf(list, params, i);
    rect->fields["index"] = index;
    // The listener hangs on an object inside this group. A strong reference would make the group
    // keep itself alive.
    std::weak_ptr<engine::Group> group = out.group;
    rect->addTapListener([group, callBack](const engine::TapEvent& e) {
      // The list is closed and its slot cleared before the callback runs, so the callback may open
      // another pick list without this handler wiping the new one's slot afterwards.
      if (auto g = group.lock()) g->discard();
      // Clears the slot only while it still holds this list; a list opened later keeps its place.
      if (QVplGroup == group.lock()) QVplGroup = nullptr;
      if (callBack)
        callBack(e.target->text("value"), static_cast<int>(e.target->fields.value("index", 0)));
      return true;
    });
  }
  return out;
}

PickList pickList2(engine::Display& d, const std::vector<std::string>& list,
                   std::optional<int> selected, PickCallback callBack,
                   const PickListParams& params) {
  const ListLayout l = layoutOf(list.size(), params);
  PickList out = frame(d, l);
  const engine::Color fill = params.fill.value_or(GREY_ROW);
  const engine::Color fcol = params.fcol.value_or(engine::Color{1, 1, 1, 1});
  for (size_t i = 0; i < list.size(); ++i) {
    const int index = static_cast<int>(i) + 1;
    auto [row, rect] = newRow(d, out, l, index, selected, fill);
    auto text = d.makeText(row, {.text = list[i],
                                 .x = 0,
                                 .y = device.isHTML5 ? 12.0 : 0.0,
                                 .font = labelFontR,
                                 .fontSize = l.fsize,
                                 .align = engine::Align::center});
    text->setFillTint(fcol);
    // Stored on the row group, not on the bar, because the listener below belongs to the row.
    row->fields["value"] = valueOf(list, params, i);
    row->fields["index"] = index;
    std::weak_ptr<engine::Group> group = out.group;
    row->addTapListener([group, callBack](const engine::TapEvent& e) {
      // A tap has no phase; the line is kept for the touches a platform may deliver here.
      QV.console("phase: nil");
      // No global slot to clear here: the group was handed to the caller, whose own reference to
      // it stays set after the discard.
      if (auto g = group.lock()) g->discard();
      if (callBack)
        callBack(e.target->text("value"), static_cast<int>(e.target->fields.value("index", 0)));
      return true;
    });
  }
  return out;
}

void pickerWheel(engine::Display& d, std::vector<engine::PickerColumn> columnData,
                 std::function<void(const std::vector<engine::PickerValue>&)> callBack,
                 const std::string& title, std::optional<double> pwwidth) {
  // The slot is shared with tableView, so opening a wheel also removes a table that was stored
  // there.
  QV.remove(QV.pickerGroup);
  QV.pickerGroup = nullptr;
  auto group = d.makeGroup();
  QV.pickerGroup = group;

  auto background =
      d.makeRoundRect(nullptr, WIDTH / 2, HEIGHT / 2, pwwidth.value_or(0.8 * WIDTH), HEIGHT / 3, 5);
  background->setFillTint(0.2, 0.2, 0.2);
  background->setEdgeTint(0.4, 0.4, 0.4);
  background->setEdgeThickness(2);
  auto mask = QV.maskTouch(Colour{0, 0, 0, 0.5});
  auto heading = d.makeText(
      nullptr,
      {.text = title, .x = WIDTH / 2, .y = HEIGHT / 2 - 210, .align = engine::Align::center});
  engine::PickerWheelOptions wo;
  wo.id = "myPicker";
  wo.left = WIDTH / 2 - 400;
  // The wheel is 300 high and centred on HEIGHT / 2. The heading therefore sits 60 above its top
  // edge and the middle of the button 100 below its bottom edge.
  wo.top = HEIGHT / 2 - 150;
  wo.width = 800;
  wo.height = 300;
  wo.rowHeight = 66;
  wo.fontSize = 50;
  wo.labelPadding = 20;
  wo.columns = std::move(columnData);
  QVpicker = engine::PickerWheel::create(d, nullptr, wo);
  auto band = d.makeRect(nullptr, WIDTH / 2, HEIGHT / 2 + 20, 800, 60);
  band->setFillTint(0.5, 0.5, 1, 0.4);

  engine::ButtonOptions bo;
  bo.x = WIDTH / 2;
  bo.y = HEIGHT / 2 + 250;
  bo.width = 300;
  bo.height = 100;
  bo.shape = engine::ButtonShape::roundedRect;
  bo.cornerRadius = 10;
  bo.label = "Select";
  bo.fontSize = 52;
  bo.fill = {{0.3, 0.3, 0.3, 1}, {0.8, 0.8, 0.8, 1}};
  bo.stroke = {{0.7, 0.7, 0.7, 1}, {0.7, 0.7, 0.7, 1}};
  bo.edgeThickness = 4;
  bo.labelTint = {{1, 1, 1, 1}, {1, 1, 1, 0.3}};
  bo.whenReleased = [callBack](const engine::ButtonEvent& e) {
    QV.console("PW phase: " + e.phase);
    // The values must be read before the group is removed and the wheel released. If the wheel has
    // already gone, the callback gets an empty list.
    std::vector<engine::PickerValue> values =
        QVpicker ? QVpicker->chosenRows() : std::vector<engine::PickerValue>{};
    QV.remove(QV.pickerGroup);
    QV.pickerGroup = nullptr;
    QVpicker = nullptr;
    // Called last, with the slot and QVpicker already empty, so the callback can open a new picker
    // at once.
    if (callBack) callBack(values);
    return true;
  };
  auto button = engine::Button::create(d, nullptr, bo);

  // The parts were made without a parent and are stacked here from bottom to top: the mask below
  // everything, the band last. The band lies over the wheel, and its alpha of 0.4 keeps the row
  // beneath it readable.
  if (mask) d.insert(group, mask);
  d.insert(group, background);
  d.insert(group, QVpicker);
  d.insert(group, button);
  d.insert(group, heading);
  d.insert(group, band);
}

TableViewResult tableView(engine::Display& d, const std::vector<std::string>& rows,
                          std::function<bool(const engine::RowTouchEvent&)> callBack,
                          std::optional<int> curIndex, const TableViewParams& p,
                          const std::vector<std::string>& imgs) {
  const double rowH = p.rowH.value_or(110);
  const double height = p.height.value_or(HEIGHT);
  const double width = p.width.value_or(HEIGHT);
  const double xloc = p.xloc.value_or(WIDTH / 2);
  const double yloc = p.yloc.value_or(HEIGHT / 2);
  const double fsize = p.fsize.value_or(48);
  const engine::Color rcol = p.rcol.value_or(engine::Color{0.4, 0.6, 0.9, 0.8});
  // The default text colour depends on the row colour: white on the built-in blue, mid grey as
  // soon as the caller brings an rcol of its own.
  const engine::Color fcol =
      p.fcol.value_or(p.rcol ? engine::Color{0.4, 0.4, 0.4, 1} : engine::Color{1, 1, 1, 1});
  const double labLoc = p.labLoc.value_or(width / 2);

  TableViewResult out;
  out.group = d.makeGroup();
  if (!p.touch) {
    // Takes touches but lets taps through, in the place, size and fill of the latest touch mask.
    auto cover = d.makeRect(out.group, WIDTH / 2, HEIGHT / 2, FULLWID * 1.2, FULLHGT * 1.2);
    cover->setFillTint(lastMaskFill());
    cover->addTouchListener([](const engine::TouchEvent&) { return true; });
  }

  engine::TableViewOptions to;
  to.left = xloc - width / 2;
  to.top = yloc - height / 2;
  to.width = width;
  to.height = height;
  to.backgroundColor = engine::Color{0.4, 0.4, 0.4, 1};
  // Rows are painted after this function has returned, so the painter holds a pointer to the
  // display, which must outlive the table.
  engine::Display* disp = &d;
  to.paintRow = [disp](const engine::RowPaintEvent& e) { tableRender(*disp, e); };
  to.rowTouched = std::move(callBack);
  out.table = engine::TableView::create(d, out.group, to);

  if (!p.nohead) {
    engine::RowOptions head;
    head.rowHeight = rowH;
    head.isHeading = true;
    head.rowTint = {{0.4, 0.4, 0.4, 1}, {0.4, 0.4, 0.4, 1}};
    head.separatorTint = {0.3, 0.3, 0.3, 1};
    head.params = {{"text", "Select Topic"}, {"fsize", 52}};
    out.table->addRow(head);
  }
  // Row params are JSON, so a colour travels as an array of four numbers and tableRender turns it
  // back into a Color.
  auto colour = [](const engine::Color& c) { return Json::array({c.r, c.g, c.b, c.a}); };
  for (size_t i = 0; i < rows.size(); ++i) {
    engine::RowOptions entry;
    entry.id = rows[i];
    entry.rowHeight = rowH;
    entry.rowTint = {rcol, {0, 0, 1, 0.5}};
    entry.separatorTint = {0, 0, 0, 0};
    entry.params = {
        {"text", rows[i]}, {"fsize", fsize}, {"fcol", colour(fcol)}, {"labLoc", labLoc}};
    // imgs may be shorter than rows, and an empty name means no picture for that entry.
    if (i < imgs.size() && !imgs[i].empty()) entry.params["image"] = imgs[i];
    out.table->addRow(entry);

    engine::RowOptions spacer;
    // Rounded up to a whole unit, so a low row still gets a visible spacer: a rowH of 110 gives
    // 5.5, hence 6.
    spacer.rowHeight = std::ceil(rowH * 0.05);
    spacer.rowTint = {{0.4, 0.4, 0.4, 1}, {0.4, 0.4, 0.4, 1}};
    spacer.params = {{"text", ""}, {"fcol", Json::array({0, 0, 0, 1})}};
    out.table->addRow(spacer);
  }
  // Every entry adds two rows. After the heading, the entries are the 2nd, 4th and 6th rows added,
  // so curIndex 3, counted from 1, leads to row 6.
  if (curIndex) out.table->scrollToRow(2 * *curIndex);
  if (!p.group) QV.pickerGroup = out.group;
  return out;
}

// Takes everything it draws from the row's params and nothing from tableView's locals, so a row
// can be painted at any later time. Missing params fall back: size 48, centred text, the text's
// own colour, no picture.
void tableRender(engine::Display& d, const engine::RowPaintEvent& e) {
  const Json& params = e.row->params;
  const double fsize = params.value("fsize", 48.0);
  const std::string font = e.row->isHeading ? altFontB : altFontR;
  auto text = d.makeText(e.view, {.text = params.value("text", std::string()),
                                  .y = e.height / 2,
                                  .font = font,
                                  .fontSize = fsize});
  if (params.contains("labLoc")) {
    // labLoc marks the left edge of the text, not its middle, hence the pivot at the left. Rows
    // without it, such as the heading and the spacers, are centred.
    text->setPivot(0, 0.5);
    text->setX(params["labLoc"].get<double>());
  } else {
    text->setX(e.width / 2);
  }
  if (params.contains("fcol") && params["fcol"].is_array()) {
    std::vector<double> c;
    for (const auto& v : params["fcol"])
      c.push_back(v.get<double>());
    text->setFillTint(engine::Color::fromList(c));
  }
  if (!e.row->isHeading && params.contains("image") && params["image"].is_string()) {
    auto pic = d.makeImage(e.view, params["image"].get<std::string>(), engine::Dir::resource);
    // Guards the division below against a picture that has no height.
    if (pic->height() > 0) {
      // Fits the picture to the row height and keeps its proportions: 220 high in a row of 110
      // gives a scale of 0.5. Centred at half the row height, a square picture then touches the
      // left edge of the row.
      const double s = e.height / pic->height();
      pic->setScale(s, s);
    }
    pic->setPosition(e.height / 2, e.height / 2);
  }
}

} // namespace common
