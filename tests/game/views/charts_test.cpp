// The chart routines: bar and line charts of one value per country, and indicator histories.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "game/views/charts.h"
#include "tests/game/views/views_fixture.h"

namespace {

using namespace viewkit;
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

struct Charts : ::testing::Test {
  ViewScreen s;
};

// Y grows downwards here, so top is the smaller number: a bar 40 up has top -40 and bottom 0.
struct Bar {
  double x, top, bottom;
};
// The bars of a chart by centre and extent, in its local units (origin on the mid line).
std::vector<Bar> bars(const Json& chart) {
  std::vector<Bar> out;
  for (const Json& r : ofKind(chart, "rect")) {
    const double y = r["y"], h = r["height"];
    out.push_back({r["x"], y - h / 2, y + h / 2});
  }
  return out;
}

TEST_F(Charts, BarChartsMapValuesToClippedBarsInPlayOrder) {
  struct Case {
    std::vector<double> values;
    double maximum;
    std::vector<std::pair<double, double>> expected; // (x, signed height up) of drawn bars
  };
  // The chart is 340 wide and split into six steps of about 56.67. Bars count from 1, so the first
  // is centred at 0.5 * 56.67 - 136 = -107.67.
  const double W = 340.0 / 6;
  auto x = [&](int b) { return (b - 0.5) * W - 136; };
  // A bar's height is value / maximum * 200, cut off at 100 either way: 5 of 50 gives 20, while 30
  // of 50 would give 120 and is drawn as 100. A zero draws no bar, so the expected lists skip its
  // place.
  const Case cases[] = {
      {{25, -25, 30, 0, 5}, 50, {{x(1), 100}, {x(2), -100}, {x(3), 100}, {x(5), 20}}},
      {{0, 1, -1, 2.5, -2.5}, 5, {{x(2), 40}, {x(3), -40}, {x(4), 100}, {x(5), -100}}},
      {{0, 0, 0, 0, 0}, 50, {}},
      // beyond the fifth value nothing is drawn, a missing value draws no bar
      {{NaN, 10, 0, 0, 0, 50, 50}, 50, {{x(2), 40}}},
  };
  // With no current player there is no marker, which the check for no texts at the end of the loop
  // relies on.
  BB.currentPlayer = NOCOUNTRY;
  for (const Case& c : cases) {
    Json chart = s.dump(views::miniGraph(s.d(), c.values, c.maximum, "bar"));
    auto got = bars(chart);
    // Must stop the test on a mismatch, since the loop below uses the same index for both lists.
    ASSERT_EQ(got.size(), c.expected.size()) << c.values[1];
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_NEAR(got[i].x, c.expected[i].first, 1e-9);
      const double h = c.expected[i].second;
      // A bar grows from the mid line at 0. For a positive value its far end is the top, for a
      // negative one the bottom, so the two checks swap ends by sign.
      EXPECT_NEAR(h > 0 ? got[i].top : got[i].bottom, -h, 1e-9);
      EXPECT_NEAR(h > 0 ? got[i].bottom : got[i].top, 0, 1e-9);
    }
    EXPECT_TRUE(ofKind(chart, "text").empty());
  }
  EXPECT_NEAR(x(1), -107.67, 0.01);
  EXPECT_NEAR(x(3), 5.67, 0.01);
  EXPECT_NEAR(x(4), 62.33, 0.01);
  EXPECT_NEAR(x(5), 119, 1e-9);
}

TEST_F(Charts, BarsTakeTheCountryColoursAndTheMarkerDependsOnTheMaximumOnly) {
  BB.currentPlayer = 1; // Laucatan
  Json chart = s.dump(views::miniGraph(s.d(), {25, -25, 30, 0, 5}, 50, "bar"));
  auto stars = ofKind(chart, "text");
  ASSERT_EQ(stars.size(), 1u);
  EXPECT_EQ(stars[0]["text"], "*");
  EXPECT_NEAR(stars[0]["x"].get<double>(), -51, 1e-9);
  // The player's bar runs down from the mid line, yet the star stands above it.
  EXPECT_NEAR(stars[0]["y"].get<double>(), -82, 1e-9);
  EXPECT_EQ(stars[0]["fill"], Json::array({0.44, 0.44, 1, 1}));
  // Index 1 is the second country here because the first value is not zero. A zero before it would
  // draw no rectangle and shift the index.
  EXPECT_EQ(ofKind(chart, "rect")[1]["fill"], Json::array({0.44, 0.44, 1, 1}));

  BB.currentPlayer = 3; // Bucillo, whose bar is 40 up
  chart = s.dump(views::miniGraph(s.d(), {5, 6, 4, 7.5, 2.5}, 5, "bar"));
  stars = ofKind(chart, "text");
  ASSERT_EQ(stars.size(), 1u);
  EXPECT_NEAR(stars[0]["y"].get<double>(), -37, 1e-9);

  // One is the mark for no country, the other an index past the five values; neither may draw a
  // star.
  for (int nobody : {NOCOUNTRY, 7}) {
    BB.currentPlayer = nobody;
    EXPECT_TRUE(ofKind(s.dump(views::miniGraph(s.d(), {1, 2, 3, 4, 5}, 5, "bar")), "text").empty());
  }
}

TEST_F(Charts, LineKindRunsThroughTheFirstTwoValuesUnclipped) {
  struct Case {
    std::vector<double> values;
    double y1, y2;
  };
  // The same scale as the bars but without the cut: 10 of 5 gives 400, drawn at -400 because up is
  // negative. Values that are not finite, and a missing second value, count as 0.
  const Case cases[] = {{{10, -10}, -400, 400},
                        {{10, -10, 3, 3, 3}, -400, 400},
                        {{INF, NaN}, 0, 0},
                        {{2.5}, -100, 0}};
  for (const Case& c : cases) {
    auto lines = ofKind(s.dump(views::miniGraph(s.d(), c.values, 5, "line")), "line");
    // The two axes come first, so the curve is at index 2. It starts at the left edge on the mid
    // line and reaches the two values at the centre and the right edge.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2]["points"], Json::array({{-170, 0}, {0, c.y1}, {170, c.y2}}));
    EXPECT_EQ(lines[2]["edgeThickness"], 5);
  }
}

TEST_F(Charts, AMaximumThatIsNoPositiveNumberDrawsTheAxesOnly) {
  for (double m : {0.0, -5.0, NaN, INF}) {
    // Drops what the pass before logged, so that the count below covers this maximum alone.
    s.lines.clear();
    Json chart = s.dump(views::miniGraph(s.d(), {1, 2, 3, 4, 5}, m, "bar"));
    EXPECT_EQ(ofKind(chart, "line").size(), 2u);
    EXPECT_TRUE(ofKind(chart, "rect").empty());
    EXPECT_EQ(s.lines.size(), 1u);
  }
}

// The points of the graph's line in plot units: X in steps, Y in units from the bottom axis.
std::vector<std::pair<double, double>> plotted(const Json& graph, double w, double h, int steps) {
  std::vector<std::pair<double, double>> out;
  auto lines = ofKind(graph, "line");
  // Without a line the result is empty, and the caller's size check reports it.
  if (lines.empty()) return out;
  // Moves the origin from the graph's centre to its lower left corner. With 400 by 200 and ten
  // steps, the point (-160, -10) becomes (40 / 40, 110 / 20) = (1, 5.5).
  for (const Json& p : lines[0]["points"])
    out.push_back(
        {(p[0].get<double>() + w / 2) / (w / steps), (h / 2 - p[1].get<double>()) / (h / 10)});
  return out;
}

TEST_F(Charts, HistoriesAreClampedStopAtAGapAndAlwaysFitTheWidth) {
  struct Case {
    std::vector<double> values;
    std::vector<std::pair<double, double>> points; // after the start point (0, 5)
  };
  // Values are held between 0 and 10.5, infinities included. A NaN ends the line at the value
  // before it, so the 4 after the gap is not drawn.
  const Case cases[] = {
      {{5, 11, -1, 10.5}, {{1, 5}, {2, 10.5}, {3, 0}, {4, 10.5}}},
      {{3, NaN, 4}, {{1, 3}}},
      {{-INF, INF}, {{1, 0}, {2, 10.5}}},
  };
  views::GraphParams p;
  p.xloc = 500;
  p.yloc = 400;
  p.width = 400;
  p.height = 200;
  for (const Case& c : cases) {
    p.values = c.values;
    Json g = s.dump(views::drawGraph(s.d(), p));
    EXPECT_EQ(g["x"], 500);
    EXPECT_EQ(g["y"], 400);
    auto pts = plotted(g, 400, 200, 10);
    // One more than the values drawn, for the start point at mid height.
    ASSERT_EQ(pts.size(), c.points.size() + 1);
    EXPECT_NEAR(pts[0].first, 0, 1e-9);
    EXPECT_NEAR(pts[0].second, 5, 1e-9);
    for (size_t i = 0; i < c.points.size(); ++i) {
      EXPECT_NEAR(pts[i + 1].first, c.points[i].first, 1e-9);
      EXPECT_NEAR(pts[i + 1].second, c.points[i].second, 1e-9);
    }
  }

  // Eleven values no longer fit ten steps of 40. The step shrinks to 400 / 11, so the last point
  // still lands on the right edge, and there is one more horizontal tick.
  p.values.assign(11, 5);
  Json g = s.dump(views::drawGraph(s.d(), p));
  auto line = ofKind(g, "line")[0]["points"];
  EXPECT_NEAR(line.back()[0].get<double>(), 200, 1e-9); // +w/2
  EXPECT_EQ(ofKind(g, "rect").size(), 3u + 10 + 11);
}

TEST_F(Charts, AnEmptyHistoryDrawsAxesMidLineAndTenTicksEach) {
  views::GraphParams p;
  p.width = 400;
  p.height = 200;
  Json g = s.dump(views::drawGraph(s.d(), p));
  EXPECT_EQ(s.count("no values to plot"), 1);
  EXPECT_TRUE(ofKind(g, "line").empty());
  auto rects = ofKind(g, "rect");
  ASSERT_EQ(rects.size(), 23u);
  // horizontal axis, vertical axis, black mid line
  EXPECT_EQ(rects[0]["x"], -6);
  EXPECT_EQ(rects[0]["y"], 100);
  EXPECT_EQ(rects[0]["width"], 400);
  EXPECT_EQ(rects[1]["x"], -200);
  EXPECT_EQ(rects[1]["height"], 212);
  EXPECT_EQ(rects[2]["fill"], Json::array({0, 0, 0, 1}));
  // vertical ticks left of the axis, horizontal ticks 16 left of each step
  EXPECT_EQ(rects[3]["x"], -216);
  // One tenth of the height above the bottom axis: 100 - 20 = 80. The ten vertical ticks are
  // rectangles 3 to 12, the last at the top edge, -100.
  EXPECT_EQ(rects[3]["y"], 80);
  EXPECT_EQ(rects[12]["y"], -100);
  // The first step is at -200 + 40 = -160, and 16 to the left of it is -176. The tenth gives 200 -
  // 16 = 184.
  EXPECT_EQ(rects[13]["x"], -176);
  EXPECT_EQ(rects[13]["y"], 110);
  EXPECT_EQ(rects[22]["x"], 184);
}

} // namespace
