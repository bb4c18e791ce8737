// The priorities history overlay: a fixed header over the decades, which scroll.
#include "game/board/history.h"

#include <algorithm>

#include "common/core/metrics.h"
#include "common/ui/qv.h"
#include "engine/widgets/scroll_view.h"
#include "game/model/blackboard.h"

using model::BB;

using namespace common::layout;

namespace board {

engine::TextRef boardText(engine::Display& d, const engine::GroupRef& parent,
                          const std::string& text, double x, double y, double size, double wrap,
                          engine::Align align, const std::string& font) {
  engine::TextOptions o;
  o.text = text;
  o.x = x;
  o.y = y;
  o.width = wrap;
  o.fontSize = size;
  o.align = align;
  o.font = font.empty() ? common::labelFontR : font;
  return d.makeText(parent, o);
}

int historyRows() { return std::clamp(BB.MAXCYCLES, 1, 99); }

double historyRowHeight() { return std::max(0.9 * FULLHGT / historyRows(), 0.1 * FULLHGT); }

engine::GroupRef showPriorities(engine::Display& d, const engine::GroupRef& view) {
  constexpr double B = 150; // the overlay's own button size, larger than the board's
  const double rows = historyRows(), h = historyRowHeight(), w = 0.9 * FULLWID / 5;
  engine::GroupRef g = d.makeGroup(view);
  g->setPosition(common::halfW, halfH);
  auto swallow = [](const engine::TapEvent&) { return true; };
  auto back = d.makeRoundRect(g, 0, 0, FULLWID, FULLHGT, 50);
  back->setFillTint(0, 0, 0);
  back->addTapListener(swallow);
  auto text = [&](const engine::GroupRef& in, const std::string& s, double x, double y, double size,
                  double pivotX) {
    auto t = boardText(d, in, s, x, y, size, 0,
                       pivotX == 0 ? engine::Align::left : engine::Align::center);
    t->setPivotX(pivotX);
    return t;
  };
  auto line = [&](const engine::GroupRef& in, double x, double y, double width, double grey) {
    auto l = d.makeLine(in, {{x - 0.45 * FULLWID, y}, {x + 0.45 * FULLWID, y}});
    l->setEdgeThickness(width);
    l->setEdgeTint(grey, grey, grey);
  };
  // The title, the country names and their line stay put; the decades scroll beneath them,
  // so that every row can be reached however many there are and however short the screen.
  text(g, "Priorities Selected", 0, common::TOPEDGE - halfH + 50, 60, 0.5)
      ->setFillTint(0.8, 0.8, 0.8);
  const double top = -0.4 * FULLHGT;
  for (int i = 1; i <= NUMCOUNTRIES; ++i)
    text(g, BB.countryNames[static_cast<size_t>(i - 1)], (i - 3) * w, top, 52, 0.5);
  line(g, 0, top + h / 2, 8, 0.8);
  const double viewTop = top + h / 2 + 4, viewBottom = common::BOTEDGE - halfH;
  engine::ScrollViewOptions o;
  o.left = -0.5 * FULLWID;
  o.top = viewTop;
  o.width = FULLWID;
  o.height = std::max(1.0, viewBottom - viewTop);
  // Down to the last row's line (top + rows h + h/2 on the overlay) with 20 to spare.
  o.scrollHeight = top + rows * h + h / 2 - viewTop + 20;
  auto list = engine::ScrollView::create(d, g, o);
  g->refs["rows"] = list;
  const engine::GroupRef& rowsIn = list->content();
  // Positions of the rows in the list: x from the list's left edge, y from its top.
  const double dx = 0.5 * FULLWID, dy = -viewTop;
  auto table = d.makeRoundRect(rowsIn, dx, dy, FULLWID, rows * h, 50);
  table->setPivot(0.5, 0);
  table->setFillTint(0, 0, 0);
  table->addTapListener(swallow);
  for (int dec = 1; dec <= static_cast<int>(rows); ++dec) {
    const double y = top + dec * h + dy;
    for (int i = 1; i <= NUMCOUNTRIES; ++i) {
      const auto pair = BB.choices[static_cast<size_t>(i - 1)].get(dec);
      if (!pair) continue;
      text(rowsIn,
           std::string(model::keyName((*pair)[0])) + "\n" + std::string(model::keyName((*pair)[1])),
           (i - 3) * w - w / 3.5 + dx, y, 44, 0);
    }
    text(rowsIn, std::to_string(dec), -0.45 * FULLWID + dx, y, 38, 0);
    line(rowsIn, dx, y + h / 2, 5, 0.8);
  }
  list->refresh();
  auto exit = d.makeImage(g, "common/pics/exit.png", engine::Dir::resource, 0.7 * B, 0.7 * B);
  exit->setPosition(common::CORNERS[1][0] - 0.35 * B - common::halfW,
                    common::CORNERS[1][1] + 0.35 * B - halfH);
  std::weak_ptr<engine::Group> weak = g;
  exit->addTapListener([weak](const engine::TapEvent& e) {
    QV.pressButton(e.target);
    if (auto o = weak.lock()) o->discard();
    return true;
  });
  // Touches on the header go no further than the overlay.
  g->addTouchListener([](const engine::TouchEvent&) { return true; });
  return g;
}

} // namespace board
