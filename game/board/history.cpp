// The priorities history overlay with its vertical drag.
#include "game/board/history.h"

#include <algorithm>

#include "common/metrics.h"
#include "common/qv.h"
#include "game/model/blackboard.h"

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
  o.font = font.empty() ? labelFontR : font;
  return d.makeText(parent, o);
}

int historyRows() { return std::clamp(BB.MAXCYCLES, 1, 99); }

double historyRowHeight() { return std::max(0.9 * FULLHGT / historyRows(), 0.1 * FULLHGT); }

engine::GroupRef showPriorities(engine::Display& d, const engine::GroupRef& view) {
  constexpr double B = 150;
  const double rows = historyRows(), h = historyRowHeight(), w = 0.9 * FULLWID / 5;
  engine::GroupRef g = d.makeGroup(view);
  g->setPosition(halfW, halfH);
  auto swallow = [](const engine::TapEvent&) { return true; };
  auto back = d.makeRoundRect(g, 0, 0, FULLWID, FULLHGT, 50);
  back->setFillTint(0, 0, 0);
  back->addTapListener(swallow);
  auto text = [&](const std::string& s, double x, double y, double size, double pivotX) {
    auto t = boardText(d, g, s, x, y, size, 0,
                       pivotX == 0 ? engine::Align::left : engine::Align::center);
    t->setPivotX(pivotX);
    return t;
  };
  auto line = [&](double y, double width, double grey) {
    auto l = d.makeLine(g, {{-0.45 * FULLWID, y}, {0.45 * FULLWID, y}});
    l->setEdgeThickness(width);
    l->setEdgeTint(grey, grey, grey);
  };
  text("Priorities Selected", 0, TOPEDGE - halfH + 50, 60, 0.5)->setFillTint(0.8, 0.8, 0.8);
  auto table = d.makeRoundRect(g, 0, 0, FULLWID, rows * h, 50);
  table->setPivot(0.5, 0);
  table->setFillTint(0, 0, 0);
  table->addTapListener(swallow);
  const double top = -0.4 * FULLHGT;
  for (int i = 1; i <= NUMCOUNTRIES; ++i)
    text(BB.countryNames[static_cast<size_t>(i - 1)], (i - 3) * w, top, 52, 0.5);
  line(top + h / 2, 8, 0.8);
  for (int dec = 1; dec <= static_cast<int>(rows); ++dec) {
    const double y = top + dec * h;
    for (int i = 1; i <= NUMCOUNTRIES; ++i) {
      const auto pair = BB.choices[static_cast<size_t>(i - 1)].get(dec);
      if (!pair) continue;
      text(std::string(model::keyName((*pair)[0])) + "\n" + std::string(model::keyName((*pair)[1])),
           (i - 3) * w - w / 3.5, y, 44, 0);
    }
    text(std::to_string(dec), -0.45 * FULLWID, y, 38, 0);
    line(y + h / 2, 5, 0.8);
  }
  auto exit = d.makeImage(g, "common/pics/exit.png", engine::Dir::resource, 0.7 * B, 0.7 * B);
  exit->setPosition(CORNERS[1][0] - 0.35 * B - halfW, CORNERS[1][1] + 0.35 * B - halfH);
  std::weak_ptr<engine::Group> weak = g;
  exit->addTapListener([weak](const engine::TapEvent& e) {
    QV.pressButton(e.target);
    if (auto o = weak.lock()) o->discard();
    return true;
  });
  // Dragged up and back down within its range; it never comes lower than where it opened.
  auto startY = std::make_shared<double>(0);
  g->addTouchListener([weak, startY, &d](const engine::TouchEvent& e) {
    auto o = weak.lock();
    if (!o) return true;
    if (e.phase == engine::Phase::began) {
      d.holdTouch(o, e.id);
      *startY = o->y();
      return true;
    }
    const double lowest = 1.5 * FULLHGT - o->height();
    o->setY(std::clamp(*startY + (e.y - e.downY), std::min(lowest, halfH), halfH));
    if (e.phase == engine::Phase::ended || e.phase == engine::Phase::cancelled)
      d.holdTouch(nullptr, e.id);
    return true;
  });
  return g;
}

} // namespace board
