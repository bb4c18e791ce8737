// The two chart routines of the economy views.
#include "game/views/charts.h"

#include <algorithm>
#include <cmath>

#include "common/core/metrics.h"
#include "common/ui/qv.h"
#include "game/model/blackboard.h"

namespace views {

namespace {

// Draws two kinds of chart from plain numbers, each returned as a group of shapes around its own
// centre, with y growing downwards. miniGraph makes a small fixed-size chart, with bars in the
// players' colours or a three-point line, and leaves its placing to the caller. drawGraph scales a
// history to the wanted size and places its group itself. Both still return their axes when there
// is nothing to plot.
constexpr double CHARTW = 340, HALFW = CHARTW / 2, HALFH = 100, BARW = CHARTW / 6,
                 BARLEFT = CHARTW / 2.5;

engine::GroupRef unplacedGroup(engine::Display& d) {
  return std::make_shared<engine::Group>(d.context());
}

engine::ShapeRef bar(engine::Display& d, const engine::GroupRef& g, double x, double y, double w,
                     double h, const engine::Color& fill = {1, 1, 1, 1}) {
  auto r = d.makeRect(g, x, y, w, h);
  r->setFillTint(fill);
  return r;
}

} // namespace

engine::GroupRef miniGraph(engine::Display& d, const std::vector<double>& values, double maximum,
                           const std::string& kind) {
  auto g = unplacedGroup(d);
  auto axes = d.makeLine(g, {{-HALFW, -HALFH}, {-HALFW, HALFH}, {HALFW, HALFH}});
  axes->setEdgeThickness(8);
  auto mid = d.makeLine(g, {{-HALFW, 0}, {HALFW, 0}});
  mid->setEdgeThickness(4);
  mid->setEdgeTint(0.8, 0.8, 0.8);
  // Written as a negation so that NaN is caught along with zero, negative and infinite maxima; the
  // division in height needs a positive finite one.
  if (!(std::isfinite(maximum) && maximum > 0)) {
    QV.console("miniGraph: no chart for the maximum " + str(maximum));
    return g;
  }
  const size_t n = std::min(values.size(), static_cast<size_t>(NUMCOUNTRIES));
  const auto height = [&](double v) { return v / maximum * 2 * HALFH; };
  if (kind == "bar") {
    for (size_t b = 0; b < n; ++b) {
      const double x = (static_cast<double>(b) + 0.5) * BARW - BARLEFT;
      const model::RGB& c = model::BB.pcolors[b];
      const double v = values[b];
      if (!std::isnan(v)) {
        // Bars grow from the middle line, so the clamp keeps them inside the frame. With maximum
        // 50, a value of 10 gives h = 40, centred at y = -20, and -10 gives the same bar below the
        // line. NaN draws no bar.
        const double h = std::clamp(height(v), -HALFH, HALFH);
        if (h != 0) bar(d, g, x, -h / 2, BARW, std::abs(h), {c[0], c[1], c[2], 1});
      }
      if (static_cast<int>(b) == model::BB.currentPlayer) {
        auto star = d.makeText(g, {.text = "*",
                                   .x = x,
                                   .y = -(maximum + 32),
                                   .font = common::labelFontB,
                                   .fontSize = 60,
                                   .align = engine::Align::center});
        star->setFillTint(c[0], c[1], c[2]);
      }
    }
  } else {
    const auto at = [&](size_t i) {
      return i < n && std::isfinite(values[i]) ? height(values[i]) : 0.0;
    };
    // The line starts at zero on the left, and only the first two values are used. A missing or
    // non-finite one lies on the middle line.
    auto line = d.makeLine(g, {{-HALFW, 0}, {0, -at(0)}, {HALFW, -at(1)}});
    line->setEdgeThickness(5);
    line->setEdgeTint(1, 1, 0);
  }
  return g;
}

engine::GroupRef drawGraph(engine::Display& d, const GraphParams& p) {
  const double w = p.width.value_or(common::WIDTH / 2), h = p.height.value_or(common::HEIGHT / 2);
  const int maxy = std::max(1, p.maxy);
  // A longer history still fits: every value keeps a step of its own inside the width.
  const int steps = std::max({1, p.maxx, static_cast<int>(p.values.size())});
  auto g = unplacedGroup(d);
  g->setPosition(p.xloc.value_or(common::WIDTH / 2), p.yloc.value_or(common::HEIGHT / 2));
  if (p.values.empty()) QV.console("no values to plot");

  bar(d, g, -6, h / 2, w, 12);
  bar(d, g, -w / 2, 0, 12, h + 12);
  bar(d, g, 0, 0, w, 3, {0, 0, 0, 1});
  const double stepW = w / steps, unitH = h / maxy;
  for (int i = 1; i <= maxy; ++i)
    bar(d, g, -w / 2 - 16, h / 2 - i * unitH, 20, 10);
  for (int i = 1; i <= steps; ++i)
    bar(d, g, -w / 2 - 16 + i * stepW, h / 2 + 10, 10, 20);

  const auto point = [&](double X, double Y) {
    // Turns chart units into group positions: (0, 0) is the bottom left corner, and X = steps, Y =
    // maxy the top right.
    return engine::Point{-w / 2 + X * stepW, h / 2 - Y * unitH};
  };
  const engine::Point start = p.start.value_or(engine::Point{0, maxy / 2.0});
  std::vector<engine::Point> pts{point(start.x, start.y)};
  for (size_t i = 0; i < p.values.size(); ++i) {
    const double v = p.values[i];
    // The first NaN ends the line, even if valid values follow. Value i is drawn at step i + 1,
    // since step 0 belongs to the start point.
    if (std::isnan(v)) break;
    pts.push_back(point(static_cast<double>(i + 1), std::clamp(v, 0.0, 10.5)));
  }
  // The start point alone makes no line.
  if (pts.size() > 1) {
    auto line = d.makeLine(g, pts);
    line->setEdgeThickness(8);
    line->setEdgeTint(p.color[0], p.color[1], p.color[2]);
  }
  return g;
}

} // namespace views
