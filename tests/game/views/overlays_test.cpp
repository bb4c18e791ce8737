// The global trade balance overlay and the economies overlay of the decade close.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "common/core/metrics.h"
#include "common/core/settings.h"
#include "common/ui/panels/panel_util.h"
#include "game/views/overlays.h"
#include "tests/game/views/views_fixture.h"

using namespace common::layout;
using common::lobal;

namespace {

using namespace viewkit;
// Stands for a missing score: the country given it must rank last and print no number.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Signed bar heights (up positive) of a chart, by bar from the left; 0 where none is drawn.
std::vector<double> barHeights(const Json& chart) {
  std::vector<double> out(5, 0);
  const double W = 340.0 / 6;
  for (const Json& r : ofKind(chart, "rect")) {
    const double x = r["x"], y = r["y"], h = r["height"];
    // Bars stand W (about 56.67) apart and bar b is centred at -136 + (b + 0.5) * W, so x =
    // -107.67 gives 0 and x = 119 gives 4. Rounding absorbs floating-point error. The result
    // indexes the five slots directly, so a chart passed in must hold no rect besides its five
    // bars.
    const int b = static_cast<int>(std::lround((x + 136) / W - 0.5));
    // Display y grows downwards from the mid line at 0, so a bar centred above the line has a
    // negative y and counts as positive.
    out[static_cast<size_t>(b)] = y < 0 ? h : -h;
  }
  return out;
}
// The charts of an overlay, in slot order: its groups that hold a mid line.
std::vector<Json> charts(const Json& overlay) {
  std::vector<Json> out;
  // Only direct children are candidates, but ofKind searches the whole subtree of each, so a line
  // or an image nested deeper still decides. The order of the children becomes the chart index the
  // tests use.
  for (const Json& c : overlay["children"])
    if (c["kind"] == "group" && !ofKind(c, "line").empty() && ofKind(c, "image").empty())
      out.push_back(c);
  return out;
}

// Each test gets a new ViewScreen, whose constructor resets the game state before SetUp runs. With
// no current player the headings carry product names alone, and a test that needs the player's
// figures sets one itself.
struct TradeOverlay : ::testing::Test {
  ViewScreen s;
  void SetUp() override { BB.currentPlayer = NOCOUNTRY; }
  // Every country's population 20 and its surplus of a product as given.
  static void surpluses(Product p, std::initializer_list<double> v) {
    int c = 0;
    for (double x : v) {
      // A surplus is the value less the population, so -10 is stored as a value of 10 against 20.
      // The index advances only in the next statement, so both writes reach the same country.
      // Other products keep their values.
      BB.populations[static_cast<size_t>(c)] = 20;
      BB.currentValues[static_cast<size_t>(c++)][p] = 20 + x;
    }
  }
  Json overlay() { return s.dump(views::tbGroup); }
  // The ranking rows top first: (name text, score text, score colour).
  std::vector<std::tuple<std::string, std::string, Json>> rows() { return rankingRows(overlay()); }
};

// A chart draws 4 units of height per point of surplus, so 25 points fill the half height of 100.
// A largest surplus of 40 shrinks its whole chart by 25 / 40: -10 becomes -6.25 points and a bar
// of -25. The second chart peaks at exactly 25, which is not beyond the limit, so 10 stays 40
// high.
TEST_F(TradeOverlay, ScalesTheLargestSurplusToTheHalfHeightOnlyWhenItIsBeyond25) {
  surpluses(Product::security, {40, -10, 0, 5, 20});
  surpluses(Product::healthcare, {25, -25, 10, 0, 0});
  views::setTradeBal();
  auto c = charts(overlay());
  ASSERT_EQ(c.size(), 7u);
  const std::vector<double> scaled{100, -25, 0, 12.5, 50}; // 25, -6.25, 0, 3.125, 12.5 of 50
  const std::vector<double> unscaled{100, -100, 40, 0, 0};
  // Walks the length of the first list, so the second must be at least as long. The tolerance
  // covers error from the scaling and from reading heights back out of the dump.
  auto near = [](const std::vector<double>& a, const std::vector<double>& b) {
    for (size_t i = 0; i < a.size(); ++i)
      if (std::abs(a[i] - b[i]) > 1e-9) return false;
    return true;
  };
  EXPECT_TRUE(near(barHeights(c[0]), scaled));
  EXPECT_TRUE(near(barHeights(c[1]), unscaled));
  EXPECT_DOUBLE_EQ(c[0]["x"].get<double>(), 0.5 * WIDTH - 0.3 * common::FULLWID + 10);
  EXPECT_DOUBLE_EQ(c[0]["y"].get<double>(), 0.5 * common::HEIGHT - 0.32 * FULLHGT + 100);
}

// The values belong to Alhambra, Laucatan, Sinhasa, Bucillo and Xingha in that order. GDP ranks
// the highest first and deficit the lowest first, while Laucatan stays above Sinhasa at 7 each
// either way. In the third case Xingha has the best GDP, 9, but is busted and drops to the bottom.
TEST_F(TradeOverlay, RanksByTheVictoryConditionWithTiesInPlayOrderAndBustedLast) {
  struct Case {
    std::string metric;
    std::vector<double> gdpOrDeficit;
    // Index of the one busted country, or NOCOUNTRY when none is.
    int busted;
    std::vector<std::string> order;
  };
  const Case cases[] = {
      {"GDP", {4, 7, 7, 2, 9}, NOCOUNTRY, {"Xingha", "Laucatan", "Sinhasa", "Alhambra", "Bucillo"}},
      {"deficit",
       {4, 7, 7, 2, 9},
       NOCOUNTRY,
       {"Bucillo", "Alhambra", "Laucatan", "Sinhasa", "Xingha"}},
      {"GDP", {4, 7, 7, 2, 9}, 4, {"Laucatan", "Sinhasa", "Alhambra", "Bucillo", "Xingha"}},
  };
  for (const Case& c : cases) {
    ViewScreen::setTwo(5, 5);
    const Econ k = c.metric == "GDP" ? Econ::GDP : Econ::deficit;
    ViewScreen::setLatest(k, {c.gdpOrDeficit[0], c.gdpOrDeficit[1], c.gdpOrDeficit[2],
                              c.gdpOrDeficit[3], c.gdpOrDeficit[4]});
    // The blackboard outlives a pass of the loop, so a bust from one case would otherwise carry
    // over to the next.
    BB.busted.clear();
    if (c.busted != NOCOUNTRY) BB.busted.push_back({c.busted, {k}});
    lobal.set("winMetric", c.metric);
    views::setTradeBal();
    auto r = rows();
    // rankingRows returns five entries even when texts are missing, leaving their strings empty,
    // so indexing is fine and a missing row shows up as a wrong name.
    for (size_t i = 0; i < 5; ++i)
      EXPECT_EQ(std::get<0>(r[i]), c.order[i] + ": ") << c.metric << " row " << i + 1;
  }
  EXPECT_TRUE(hasText(overlay(), "Lowest Deficit") || hasText(overlay(), "Highest GDP"));
}

// The order comes from the unrounded scores: 0.04, 0, -0.04, -0.5, then the missing one. The first
// three all print 0, so only their order and colour tell them apart.
TEST_F(TradeOverlay, NegativeScoresPrintRedZeroWhiteAndMissingNothing) {
  ViewScreen::setTwo(5, 5);
  ViewScreen::setLatest(Econ::profit, {-0.5, 0, 0.04, -0.04, NaN});
  lobal.set("winMetric", "profit");
  views::setTradeBal();
  EXPECT_TRUE(hasText(overlay(), "Vicotry Condition"));
  EXPECT_TRUE(hasText(overlay(), "Highest Corporate Profits"));
  auto r = rows();
  const Json white = {1, 1, 1, 1}, red = {1, 0, 0, 1};
  // 0, 0.04 and -0.04 all round to 0; -0.04 still counts as below zero.
  EXPECT_EQ(r[0], std::make_tuple(std::string("Sinhasa: "), std::string("0"), white));
  EXPECT_EQ(r[1], std::make_tuple(std::string("Laucatan: "), std::string("0"), white));
  EXPECT_EQ(r[2], std::make_tuple(std::string("Bucillo: "), std::string("0"), red));
  EXPECT_EQ(r[3], std::make_tuple(std::string("Alhambra: "), std::string("-0.5"), red));
  EXPECT_EQ(std::get<0>(r[4]), "Xingha: ");
  EXPECT_EQ(std::get<1>(r[4]), "");
}

// The heading rounds 2.25 to one decimal, while the record keeps the full value under country,
// product and decade.
TEST_F(TradeOverlay, HeadingsCarryThePlayersSurplusWhichIsRecorded) {
  surpluses(Product::education, {2.25, 0, 0, 0, 0});
  lobal.set("decade", 3);
  BB.currentPlayer = 0;
  views::setTradeBal();
  EXPECT_TRUE(hasText(overlay(), "Global Trade Balance Year 3"));
  EXPECT_TRUE(hasText(overlay(), "Education 2.3"));
  EXPECT_EQ(BB.prodVals["Alhambra"]["education"]["3"], 2.25);

  BB.currentPlayer = NOCOUNTRY;
  // Empties the record left by the first half, so anything found afterwards would come from the
  // build without a player.
  BB.prodVals = Json::object();
  views::setTradeBal();
  EXPECT_TRUE(hasText(overlay(), "Education"));
  EXPECT_TRUE(BB.prodVals.empty());
}

TEST_F(TradeOverlay, BuildingTwiceLeavesOneOverlayAndOneMaskAndItsExitClosesBoth) {
  views::setTradeBal();
  auto first = views::tbGroup;
  views::setTradeBal();
  EXPECT_FALSE(stands(first));
  auto view = s.d().scenes().scene("home")->view();
  // The first overlay must be gone from the scene, not merely hidden under the second.
  EXPECT_EQ(view->childCount(), 1u);
  auto mask = common::asDisplay(BB.APPmask);
  ASSERT_TRUE(mask);
  // The mask is a child of the overlay, which is why closing the overlay takes the mask with it.
  EXPECT_EQ(mask->parent(), views::tbGroup);
  s.d().tapAt(WIDTH + common::WEXTRA - 52.5 - modWid, 52.5 - common::HEXTRA + modWid);
  EXPECT_FALSE(stands(views::tbGroup));
  EXPECT_TRUE(mask->removed());
}

// Puts every indicator at 5, the neutral level, so each chart starts flat and no goal has a
// leader. A test then moves only the indicators it is about.
struct EconomiesOverlay : ::testing::Test {
  ViewScreen s;
  void SetUp() override {
    BB.currentPlayer = NOCOUNTRY;
    ViewScreen::setTwo(5, 5);
  }
  Json overlay() { return s.dump(views::econGroup); }
  // The line under a goal's name in the "Leaders" box.
  std::string leaderOf(const std::string& goal) {
    Json o = overlay();
    Json head = textNode(o, goal);
    if (head.is_null()) return "?";
    const double y = head["y"].get<double>() + 0.15 * FULLHGT / 2.5;
    for (const Json& t : ofKind(o, "text"))
      if (std::abs(t["y"].get<double>() - y) < 1e-9) return t["text"];
    return "?";
  }
};

// Unemployment deviates by 4, 1, 0, -1 and -2, so the largest, 4, fills the half height of 100 at
// 25 per point. The gap deviates by at most 2.5 either way, which gives 40 per point.
TEST_F(EconomiesOverlay, DeviationsFromFiveAreScaledToFitTheChart) {
  ViewScreen::setLatest(Econ::unempl, {9, 6, 5, 4, 3});
  ViewScreen::setLatest(Econ::gap, {5, 6, 4, 7.5, 2.5});
  views::showEconomies();
  auto c = charts(overlay());
  ASSERT_EQ(c.size(), 7u);
  const std::vector<double> unempl{100, 25, 0, -25, -50}, gap{0, 40, -40, 100, -100};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_NEAR(barHeights(c[0])[i], unempl[i], 1e-9);
    EXPECT_NEAR(barHeights(c[1])[i], gap[i], 1e-9);
  }
  EXPECT_DOUBLE_EQ(c[0]["x"].get<double>(), 0.5 * WIDTH + 0.3 * common::FULLWID);
  EXPECT_DOUBLE_EQ(c[6]["x"].get<double>(), 0.5 * WIDTH);
  for (const char* t : {"Economies Year 1", "Leaders", "Up is good", "Down is good", "Unemployment",
                        "Budget Deficit", "Gross Domestic Product"})
    EXPECT_TRUE(hasText(overlay(), t)) << t;
}

// 5.7 + 5.7 - 10 gives 1.4 for both leaders and 0 for the others. Their line has 21 characters and
// prints whole. Four names run too long, so the text is cut after 25 characters and the score is
// put back: "Alhambra, Laucatan, Sinha...1.4".
TEST_F(EconomiesOverlay, LeadersNameEveryTiedCountryAndShortenLongLines) {
  // Industry: profit + GDP - 10; Laucatan and Xingha lead with 1.4.
  ViewScreen::setLatest(Econ::profit, {5, 5.7, 5, 5, 5.7});
  ViewScreen::setLatest(Econ::GDP, {5, 5.7, 5, 5, 5.7});
  views::showEconomies();
  EXPECT_EQ(leaderOf("Industry"), "Laucatan, Xingha: 1.4");
  EXPECT_EQ(leaderOf("Economic Fairness"), "none");
  EXPECT_EQ(leaderOf("Standard of Living"), "none");

  const std::string four = views::leaderLine({0, 1, 2, 3}, 1.4);
  EXPECT_EQ(four,
            std::string("Alhambra, Laucatan, Sinhasa, Bucillo: 1.4").substr(0, 25) + "...1.4");
  EXPECT_EQ(views::leaderLine({}, 0), "none");
}

TEST_F(EconomiesOverlay, EveryCountryBustedShowsNoneForEachGoal) {
  for (int c = 0; c < NUMCOUNTRIES; ++c)
    BB.busted.push_back({c, {Econ::deficit}});
  // With these profits all five would tie for Industry at 9 + 5 - 10 = 4, so "none" can only come
  // from their being busted.
  ViewScreen::setLatest(Econ::profit, {9, 9, 9, 9, 9});
  views::showEconomies();
  for (const char* g : {"Economic Fairness", "Industry", "Standard of Living"})
    EXPECT_EQ(leaderOf(g), "none") << g;
}

TEST_F(EconomiesOverlay, BarGraphsAlertComesOncePerInstallation) {
  auto bargraphs = [] {
    int n = 0;
    // The comparison adds 1 for each queued alert with this heading; alerts about other things do
    // not count.
    for (const auto& a : QV.alertQueue())
      n += a.head == "Bar graphs";
    return n;
  };
  views::showEconomies();
  views::showEconomies();
  EXPECT_EQ(bargraphs(), 1);
  ASSERT_TRUE(saveDefaults());
  // Clears the settings in memory, so what loadDefaults brings back comes from the saved file.
  lobal.replace(Json::object());
  loadDefaults(common::settingsPath().parent_path());
  QV.removeAlert();
  views::showEconomies();
  EXPECT_EQ(bargraphs(), 1);
}

TEST_F(EconomiesOverlay, StopsTouchesAndClosesByItsExit) {
  int reached = 0;
  // Added to the scene before the overlay opens, so it lies underneath and counts any tap the
  // overlay lets through.
  auto board = s.d().makeRect(s.d().scenes().scene("home")->view(), common::halfW, common::halfH,
                              WIDTH, common::HEIGHT);
  board->addTapListener([&](const engine::TapEvent&) { return ++reached, true; });
  lobal.set("barGraphsExplained", true);
  views::showEconomies();
  s.d().tapAt(common::halfW, common::halfH + 0.48 * FULLHGT);
  EXPECT_EQ(reached, 0);
  s.d().tapAt(WIDTH + common::WEXTRA - 52.5 - modWid, 52.5 - common::HEXTRA + modWid);
  EXPECT_FALSE(stands(views::econGroup));
}

} // namespace
