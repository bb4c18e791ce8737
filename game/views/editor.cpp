// The effects editor and its transposed view: layout, cells, the tap cycle and the reset.
#include "game/views/editor.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "common/core/device.h"
#include "common/core/metrics.h"
#include "common/core/settings.h"
#include "common/ui/panels/button_looks.h"
#include "common/ui/panels/panel_util.h"
#include "common/ui/qv.h"
#include "common/ui/qv_panels.h"
#include "engine/display/display.h"
#include "engine/widgets/button.h"
#include "game/model/blackboard.h"
#include "game/views/editor_look.h"
#include "game/views/views.h"

using namespace common::layout;

namespace views {
namespace {

using model::Param;
using model::Product;
using model::TaxKind;
using model::Vocabulary;

// The parameters in sorted order, the columns of both tables.
constexpr std::array<Param, 5> COLUMNS{Param::consumerSpend, Param::execSalaries, Param::priceIndex,
                                       Param::randPct, Param::workerSalaries};
// The four tax kinds a player sets; the two all-zero rows are never shown.
constexpr std::array<TaxKind, 4> TAXROWS{TaxKind::taxTop, TaxKind::taxCorp, TaxKind::taxMid,
                                         TaxKind::tariffs};
// Must stay in ascending order: nextEffect takes the first entry that is larger than the current
// value.
constexpr std::array<double, 7> STEPS{-1, -0.5, -0.25, 0, 0.25, 0.5, 1};

// Offsets that differ between tall and wide screens.
struct Spacing {
  // `e` is the distance of the help icon from the middle, `a` the drop from the top heading to the
  // column headings, `d` the pitch of the rows and `g` the gap above and below the divider.
  double e, a, d, g;
};
Spacing spacing() {
  // Equal margins count as wide.
  const bool tall = HEXTRA > WEXTRA;
  return {tall ? 0.15 * FULLWID : 0.11 * FULLWID, tall ? 80.0 : 70.0, tall ? 80.0 : 76.0,
          tall ? 100.0 : 50.0};
}

// The live and default value of one cell.
double* liveCell(std::string_view table, std::string_view row, Param p) {
  // Returns a pointer into the live table, so that setEffect can write through it. An unknown
  // table or row gives null, which callers must check.
  if (table == "prio") {
    if (auto k = model::fromKey<Product>(row)) return &model::BB.priorityEffects[*k][p];
  } else if (table == "tax") {
    if (auto k = model::fromKey<TaxKind>(row)) return &model::BB.taxEffects[*k][p];
  }
  return nullptr;
}
// Unlike liveCell, this reads every table name other than "prio" as the tax table, and an unknown
// row gives 0 instead of null.
double defaultCell(std::string_view table, std::string_view row, Param p) {
  if (table == "prio") {
    if (auto k = model::fromKey<Product>(row)) return Vocabulary::priorityEffectsDef[*k][p];
  } else if (auto k = model::fromKey<TaxKind>(row)) {
    return Vocabulary::taxEffectsDef[*k][p];
  }
  return 0;
}

// A hand-edited settings file may hold anything where a map belongs; a write must not fail.
common::Json& mapAt(common::Json& parent, const std::string& key, const std::string& where) {
  common::Json& v = parent[key];
  // A null entry becomes an empty table silently. A value of another type is replaced, its content
  // is lost and the console gets one line.
  if (!v.is_object()) {
    if (!v.is_null()) QV.console("effects: " + where + " was not a table, now one");
    v = common::Json::object();
  }
  return v;
}
void storeOverride(std::string_view table, std::string_view row, Param p, double value) {
  const std::string t(table), r(row);
  common::Json& top = mapAt(common::lobal.data(), t, t);
  // Both levels pass through mapAt before the last index, so a damaged outer table or row is
  // repaired first. Only the one parameter is written; the others of the row keep their values.
  mapAt(top, r, t + "." + r)[std::string(model::keyName(p))] = value;
}

// Builds a tree of one table's rows or columns; the editor and the transposed view share it.
class Builder {
public:
  // The builder holds the display by reference and lives only as long as the function that lays
  // out the view. Tap listeners outlive it, so they must copy what they need and never capture
  // `this`.
  Builder(engine::Display& d, common::PanelGroup group, bool editable)
      : d_(d), g_(std::move(group)), editable_(editable) {}

  engine::TextRef text(const std::string& s, double x, double y, double size, bool bold = false,
                       engine::Align align = engine::Align::center, double width = 0,
                       double fit = 0) {
    auto t = d_.makeText(g_, {.text = s,
                              .x = x,
                              .y = y,
                              .width = width,
                              .font = bold ? common::labelFontB : common::labelFontR,
                              .fontSize = size,
                              .align = align});
    t->setFillTint(0, 0, 0);
    // Shrinking needs the measured width, so it can only follow the creation of the text. `width`
    // sets the box of the text, while `fit` lowers the font size.
    if (fit > 0) fitWidth(t, fit);
    return t;
  }
  // A heading with its help icon at x, or just right of the heading when it would reach that far.
  void heading(const std::string& s, double x, double y,
               const std::array<std::string_view, 3>& explain, bool all) {
    auto t = text(s, halfW, y, 52);
    // Half the icon is 40, so the 50 leaves a gap of 10. A heading 600 wide ends at halfW + 300
    // and pushes the icon to at least halfW + 350, where its left edge is at halfW + 310.
    helpIcon(std::max(x, halfW + t->textSize().x / 2 + 50), y, explain, all);
  }
  // A row's label at x = left over its band (the first row and every second after it).
  void rowLabel(int n, double y, const std::string& label, double left, double w) {
    // The band is drawn first, so that the label and the cells added later lie on top of it.
    if (n % 2 == 0) band(y);
    text(label, left, y, 36, false, engine::Align::center, 0, w - 10);
  }
  // The taxes table below y: the column headings, then the four rows.
  void taxTable(double y) {
    // Six columns share the width: the label and five parameters. L is the centre of the first
    // one. With a FULLWID of 1200, w is 200, L is halfW - 500 and the last column is centred at
    // halfW + 500.
    const double w = FULLWID / 6;
    const double L = halfW - 0.5 * FULLWID + w / 2;
    text("Tax", L, y, 38, true, engine::Align::center, 0, w - 10);
    for (size_t j = 0; j < COLUMNS.size(); ++j)
      text(std::string(Vocabulary::label(COLUMNS[j])), L + static_cast<double>(j + 1) * w, y, 38,
           true, engine::Align::center, 0, w - 10);
    verticals(L, w, COLUMNS.size(), y, 80 * 5 + 40);
    int n = 0;
    for (TaxKind k : TAXROWS) {
      // Moves down before drawing, because y starts on the line of the column headings.
      y += spacing().d;
      rowLabel(n++, y, taxRowLabel(k), L, w);
      for (size_t j = 0; j < COLUMNS.size(); ++j)
        cell("tax", model::keyName(k), COLUMNS[j], L + static_cast<double>(j + 1) * w, y);
    }
  }
  void band(double y) {
    auto r = d_.makeRect(g_, halfW, y, FULLWID, 80);
    r->setFillTint(0, 0, 0, 0.1);
  }
  void verticals(double left, double w, size_t n, double y, double len) {
    for (size_t j = 1; j <= n; ++j) {
      // The lines stand on the borders between columns, half a column right of each centre. With w
      // = 200 the first is at left + 100 and the second at left + 300; the outer edges get none.
      const double x = left + (static_cast<double>(j) - 0.5) * w;
      auto l = d_.makeLine(g_, {{x, y}, {x, y + len}});
      l->setEdgeTint(0, 0, 0);
      l->setEdgeThickness(5);
    }
  }
  void divider(double y) {
    auto r = d_.makeRect(g_, halfW, y, FULLWID, 20);
    r->setFillTint(0, 0, 0);
  }
  engine::ImageRef helpIcon(double x, double y, const std::array<std::string_view, 3>& explain,
                            bool all) {
    auto icon = d_.makeImage(g_, "common/pics/help_icon.png", engine::Dir::resource, 80, 80);
    icon->setPosition(x, y);
    std::string msg = "\n" + std::string(explain[1]);
    // The third part of the explanation is added only on request; the editor passes its `editable`
    // flag here, so read-only views leave it out.
    if (all) msg += explain[2];
    const std::string head(explain[0]);
    // The icon owns its listener. A strong reference inside it would form a cycle and keep the
    // icon alive after its removal.
    std::weak_ptr<engine::Image> weak = icon;
    icon->addTapListener([weak, head, msg](const engine::TapEvent&) {
      QV.pressButton(weak.lock());
      QV.alertBig(head, msg);
      return true;
    });
    return icon;
  }
  // One cell at (x, y) for the value in the live table; outlined when it differs from the
  // default (unless the view shows no outlines).
  void cell(std::string_view table, std::string_view row, Param p, double x, double y,
            bool outlined = true) {
    auto cell = d_.makeGroup(g_);
    // The cell carries its own address as text, so the tap listener and drawCell need nothing but
    // the group.
    cell->fields = {{"table", table}, {"row", row}, {"param", model::keyName(p)}};
    // The outline measures 150 by 80 around a target of 140 by 70, which leaves 5 on each side.
    auto outline = d_.makeLine(cell, {{x - 75, y - 40}, {x + 75, y - 40}});
    outline->append(x + 75, y + 40);
    outline->append(x - 75, y + 40);
    outline->setClosed(true);
    outline->setEdgeTint(0, 0, 0);
    outline->setEdgeThickness(5);
    auto target = d_.makeRoundRect(cell, x, y, 140, 70, 16);
    auto arrow = d_.makeImage(cell, "pics/aline_up.png", engine::Dir::resource, 0, 0);
    arrow->setPosition(x, y);
    cell->refs["outline"] = outline;
    cell->refs["target"] = target;
    cell->refs["arrow"] = arrow;
    // A cell without a live value is drawn as 0, that is, without an arrow.
    const double* live = liveCell(table, row, p);
    // Must follow the three refs above, because drawCell looks the shapes up there and uses them
    // without a check.
    drawCell(cell, live ? *live : 0, outlined);
    std::weak_ptr<engine::Group> weak = cell;
    const bool editable = editable_;
    target->addTapListener([weak, editable, outlined](const engine::TapEvent&) {
      // A read-only cell still returns true and so consumes the tap. The removed() test covers a
      // group that someone still holds after it left the screen.
      auto c = weak.lock();
      if (!editable || !c || c->removed()) return true;
      // The step starts from the value stored on the cell, which drawCell keeps equal to what is
      // shown. The tables are written before the cell is redrawn.
      const double v = nextEffect(c->number("value"));
      setEffect(c->text("table"), c->text("row"), c->text("param"), v);
      drawCell(c, v, outlined);
      return true;
    });
  }

  // Redraws a cell from its value alone and can be called any number of times. The sign picks the
  // colour and direction, the magnitude the size of the arrow.
  static void drawCell(const engine::GroupRef& cell, double v, bool outlined) {
    cell->fields["value"] = v;
    auto p = model::fromKey<Param>(cell->text("param"));
    // An unknown parameter is compared with itself and so never gets an outline.
    const double def = p ? defaultCell(cell->text("table"), cell->text("row"), *p) : v;
    auto outline = std::dynamic_pointer_cast<engine::DisplayObject>(cell->refs["outline"]);
    auto target = std::dynamic_pointer_cast<engine::DisplayObject>(cell->refs["target"]);
    auto arrow = std::dynamic_pointer_cast<engine::DisplayObject>(cell->refs["arrow"]);
    // The comparison can be exact: the steps are exact in binary, so tapping round to a default
    // that is one of them makes the outline disappear.
    outline->setShown(outlined && v != def);
    if (v == 0)
      target->setFillTint(0, 0, 0, 0.01);
    else if (v < 0)
      target->setFillTint(1, 0, 0, 0.35);
    else
      target->setFillTint(0, 0, 0, 0.3);
    const double m = std::abs(v);
    arrow->setWidth(100 * m);
    // The added 0.25 keeps small arrows from becoming too flat. A value of 0.25 gives 25 by 25,
    // one of -0.5 gives 50 by 37.5 turned upside down, and 1 gives 100 by 62.5.
    arrow->setHeight(v == 0 ? 0 : 50 * (m + 0.25));
    arrow->setShown(v != 0);
    arrow->setRotation(v < 0 ? 180 : 0);
  }

  engine::Display& d_;
  common::PanelGroup g_;
  bool editable_;
};

// How far the corner controls keep from the screen's edges: clear of the background's
// corner radius of 50 along the diagonal.
constexpr double CORNER_CLEAR = 20;

void exitIcon(engine::Display& d, const common::PanelGroup& group, const std::string& file) {
  auto exit = d.makeImage(group, file, engine::Dir::resource, 105, 105);
  // 37.5 in from the corner: it passes the corner by 15 and so clears the column headings.
  exit->setPosition(common::WIDTH + WEXTRA - 37.5 - modWid, 37.5 - HEXTRA + modWid);
  // Never past the screen's edge, nor into the background's rounded corner.
  common::keepInside(exit, CORNER_CLEAR);
  group->refs["exit"] = exit;
  std::weak_ptr<engine::Image> weak = exit;
  exit->addTapListener([weak](const engine::TapEvent&) {
    QV.pressButton(weak.lock());
    // Closing has nothing to store, since each tap on a cell has already written its value.
    removePmodel();
    return true;
  });
}

// Lays the view out from top to bottom with y as a running cursor, so a change to one step moves
// everything below it. The cells read the live tables while they are built.
void buildEditor(bool editable) {
  engine::Display* dp = QV.display();
  if (!dp) return;
  engine::Display& d = *dp;
  auto group = openFrame(d, "skin");
  if (!group) return;
  group->fields["view"] = "editor";
  group->fields["editable"] = editable;
  Builder b(d, group, editable);
  const Spacing s = spacing();
  const double w = FULLWID / 6;
  const double L = halfW - 0.5 * FULLWID + w / 2;

  // Starts 50 below the real top edge, which lies HEXTRA above 0.
  double y = 50 - HEXTRA;
  b.heading(std::string(Vocabulary::priorityExplain[0]), halfW + s.e, y,
            Vocabulary::priorityExplain, editable);
  y += s.a;
  auto headings = [&](const char* first, double len) {
    b.text(first, L, y, 38, true, engine::Align::center, 0, w - 10);
    for (size_t j = 0; j < COLUMNS.size(); ++j)
      b.text(std::string(Vocabulary::label(COLUMNS[j])), L + static_cast<double>(j + 1) * w, y, 38,
             true, engine::Align::center, 0, w - 10);
    b.verticals(L, w, COLUMNS.size(), y, len);
  };
  // The 600 reach from the column headings to the lower edge of the seventh row at the tall pitch:
  // 7 * 80 plus half a band of 40. More products would need a longer line.
  headings("Priority", 80 * 7 + 40);
  int n = 0;
  for (Product p : model::all<Product>()) {
    y += s.d;
    b.rowLabel(n++, y, upper(model::keyName(p)), L, w);
    for (size_t j = 0; j < COLUMNS.size(); ++j)
      b.cell("prio", model::keyName(p), COLUMNS[j], L + static_cast<double>(j + 1) * w, y);
  }
  y += s.g;
  b.divider(y);
  y += s.g;
  b.heading(std::string(Vocabulary::taxExplain[0]), halfW + s.e, y, Vocabulary::taxExplain,
            editable);
  b.taxTable(y + (HEXTRA > WEXTRA ? 80 : 60));

  // The icon differs but the action is the same: both just close the view.
  exitIcon(d, group, editable ? "pics/correctCircle.png" : "common/pics/exit.png");
  if (common::device.isSimulator) {
    auto pause = d.makeImage(group, "common/pics/pause_icon.png", engine::Dir::resource, 105, 105);
    pause->setPosition(common::CORNERS[0][0] + 52.5, common::CORNERS[0][1] + 52.5);
    group->refs["pause"] = pause;
    pause->addTapListener([](const engine::TapEvent&) { return prioritiesModelVert(); });
  }
  if (editable) {
    // A pill: the corners meet in the middle of each end.
    engine::ButtonOptions o =
        common::roundedButton(150 - WEXTRA + modWid, 52.5 - HEXTRA + modWid, 300, 105, "Defaults",
                              common::labelFontR, 48, {{0.8, 0.8, 0.8, 1}, {0.8, 0.8, 0.8, 0.5}});
    o.cornerRadius = 52.5;
    o.stroke = {{0.3, 0.3, 0.3, 1}, {0.65, 0.65, 0.65, 1}};
    o.edgeThickness = 2;
    o.labelTint = {{0.3, 0.3, 0.3, 1}, {1, 1, 1, 0.3}};
    o.whenReleased = [](const engine::ButtonEvent& e) {
      QV.pressButton(e.target);
      // The order matters: the reset must come before the rebuild, because the new cells take
      // their values from the live tables and would otherwise show the old effects.
      removePmodel();
      resetEffects();
      buildEditor(true);
      return true;
    };
    auto defaults = engine::Button::create(d, group, o);
    common::keepInside(defaults, CORNER_CLEAR);
    group->refs["defaults"] = defaults;
  }
}

} // namespace

double nextEffect(double value) {
  // 1 is replaced by -2, below every step, so the search finds -1 and the cycle starts again.
  const double r = value == 1 ? -2 : value;
  // Returns the first step above r: 0.25 gives 0.5, 0.3 also gives 0.5, and 1.5 finds none and is
  // returned unchanged. Seven passes cover the table; the modulo keeps the remaining ones in
  // range, and they only repeat earlier comparisons.
  for (size_t i = 0; i < 10; ++i)
    if (STEPS[i % STEPS.size()] > r) return STEPS[i % STEPS.size()];
  return value;
}

bool setEffect(std::string_view table, std::string_view row, std::string_view param, double value) {
  auto p = model::fromKey<Param>(param);
  double* live = p ? liveCell(table, row, *p) : nullptr;
  // Nothing has been written yet at this point, so a failed call leaves both the live table and
  // the settings as they were. The value itself is not limited to the steps.
  if (!live) return false;
  *live = value;
  storeOverride(table, row, *p, value);
  return true;
}

// Goes through setEffect, so the settings afterwards hold the defaults as explicit entries. It
// walks all parameters and kinds, not just those in COLUMNS and TAXROWS, so values without a cell
// are reset too.
void resetEffects() {
  for (Product k : model::all<Product>())
    for (Param p : model::all<Param>())
      setEffect("prio", model::keyName(k), model::keyName(p), Vocabulary::priorityEffectsDef[k][p]);
  for (TaxKind k : model::all<TaxKind>())
    for (Param p : model::all<Param>())
      setEffect("tax", model::keyName(k), model::keyName(p), Vocabulary::taxEffectsDef[k][p]);
}

bool prioritiesModel(const engine::TapEvent* event) {
  bool editable = true;
  if (event) {
    // An event without a target opens the view read-only.
    editable = event->target && event->target->flag("action");
    if (event->target) QV.pressButton(event->target);
  }
  buildEditor(editable);
  return true;
}

bool prioritiesModelVert(const engine::TapEvent*) {
  engine::Display* dp = QV.display();
  if (!dp) return true;
  engine::Display& d = *dp;
  auto group = openFrame(d, "skin");
  if (!group) return true;
  group->fields["view"] = "transposed";
  // Not editable, so taps change nothing. The priority cells below also drop their outlines, while
  // the tax table keeps them.
  Builder b(d, group, false);
  const Spacing s = spacing();

  double y = 50 - HEXTRA;
  b.text(std::string(Vocabulary::priorityExplain[0]), halfW, y, 52);
  y += s.a;
  // Eight columns here: the label and seven products.
  double w = FULLWID / 8;
  double L = halfW - 0.5 * FULLWID + w / 2;
  b.text("Effect", L, y, 38, true, engine::Align::center, 0, w - 10);
  const auto products = model::all<Product>();
  for (size_t j = 0; j < products.size(); ++j) {
    const std::string_view name = Vocabulary::prodNames[products[j]];
    // Only the first word of a product's name fits the narrow column. Without a space find gives
    // npos and the whole name is used.
    b.text(std::string(name.substr(0, name.find(' '))), L + static_cast<double>(j + 1) * w, y, 38,
           true, engine::Align::center, 0, w - 10);
  }
  // Five rows and half a pitch more, which ends the lines near the lower edge of the last row.
  b.verticals(L, w, products.size(), y, 5.5 * s.d);
  int n = 0;
  for (Param p : COLUMNS) {
    y += s.d;
    b.rowLabel(n++, y, upper(model::keyName(p)), L, w);
    for (size_t j = 0; j < products.size(); ++j)
      b.cell("prio", model::keyName(products[j]), p, L + static_cast<double>(j + 1) * w, y, false);
  }
  y += s.g;
  b.divider(y);
  y += s.g + 100;
  auto head = b.text(std::string(Vocabulary::taxExplain[0]), halfW, y, 52);
  // The same rule as in heading(), worked out here because the text beside the icon is placed from
  // this x too.
  const double ix = std::max(halfW + s.e, halfW + head->textSize().x / 2 + 50);
  b.helpIcon(ix, y, {Vocabulary::taxExplain[0], Vocabulary::taxExplain[1], ""}, false);
  const double boxW = 0.2 * FULLWID;
  // The range is a tenth of TAXRATE either way: a rate of 0.2 would give 18% and 22%. The x is the
  // middle of the box, so its left edge is 100 right of the icon's centre.
  auto range = b.text("Tax rate change will be between " + str(100 * (TAXRATE - 0.1 * TAXRATE)) +
                          "% and " + str(100 * (TAXRATE + 0.1 * TAXRATE)) + "%",
                      ix + 100 + boxW / 2, y, 32, false, engine::Align::left, boxW);
  // Wrapped to three lines it would reach the column headings below.
  const double headingsTop = y + (HEXTRA > WEXTRA ? 80 : 60) - 30;
  // Moves the text up by just the overlap. On a tall screen the limit is y + 50: a height of 120
  // reaches y + 60 and moves up by 10, while a height of 90 stays.
  range->setY(y - std::max(0.0, y + range->height() / 2 - headingsTop));

  // This offset must match the one in headingsTop, or the text above is fitted against the wrong
  // line.
  b.taxTable(y + (HEXTRA > WEXTRA ? 80 : 60));
  exitIcon(d, group, "common/pics/exit.png");
  return true;
}

} // namespace views
