// The product trade screen: surpluses, unscaled bars, the trade-balance box and the title colours.
#include <gtest/gtest.h>

#include "common/core/metrics.h"
#include "common/core/settings.h"
#include "game/views/trade_screen.h"
#include "tests/game/views/views_fixture.h"

namespace {

using namespace viewkit;

struct TradeScreen : ::testing::Test {
  void SetUp() override {
    s.d().scenes().registerScene("product_menu", views::makeTradeScreenScene);
    for (auto& p : BB.populations)
      p = 20;
    for (auto& cv : BB.currentValues)
      cv.fill(20);
  }
  void visit() {
    s.go("home");
    s.advance(100);
    s.go("product_menu");
    s.advance(100);
  }
  Json view() { return s.dump(s.d().scenes().scene("product_menu")->view()); }
  // A trade balance of b for the country: one product's surplus at price 1, the others 0.
  static void balance(int c, double b) {
    BB.tradePrices[static_cast<size_t>(c)].fill(1);
    BB.currentValues[static_cast<size_t>(c)][Product::education] = 20 + b;
  }
  ViewScreen s;
};

TEST_F(TradeScreen, HeadingsCarryThePlayersSurplusAndBarsAreNotRescaled) {
  BB.currentPlayer = 0;
  BB.currentValues[0][Product::agriculture] = 50;
  visit();
  Json v = view();
  EXPECT_TRUE(hasText(v, "Agriculture 30"));
  EXPECT_EQ(BB.prodVals["Alhambra"]["agriculture"]["1"], 30);
  EXPECT_TRUE(BB.prodAdjVals.contains("Alhambra"));
  // The agriculture chart's first bar is clipped at 100 units.
  bool clipped = false;
  for (const Json& r : ofKind(v, "rect"))
    clipped |= r["height"] == 100 && r["fill"] == Json::array({1, 1, 1, 1}) &&
               r["width"].get<double>() < 57;
  EXPECT_TRUE(clipped);
}

TEST_F(TradeScreen, TheBoxShowsTheRoundedBalanceInTheColourOfItsSign) {
  struct Case {
    double balance;
    std::string text;
    Json textColour, boxColour;
  };
  const Case cases[] = {
      {-0.04, "Trade balance\n0 million", {0, 0, 0, 1}, {0.5, 0.5, 0.5, 1}},
      {-3.27, "Trade balance\n-3.3 million", {0.9, 0.2, 0.2, 1}, {0.25, 0.15, 0.15, 1}},
      {12, "Trade balance\n12 million", {0, 0, 0, 1}, {0.5, 0.5, 0.5, 1}},
  };
  BB.currentPlayer = 0;
  for (const Case& c : cases) {
    balance(0, c.balance);
    visit();
    Json v = view();
    Json t = textNode(v, c.text);
    ASSERT_FALSE(t.is_null()) << c.text;
    EXPECT_EQ(t["fill"], c.textColour);
    for (const Json& r : ofKind(v, "roundedRect"))
      if (r["width"] == 0.22 * common::WIDTH) {
        EXPECT_EQ(r["fill"], c.boxColour);
      }
  }
  // The first visit of the decade stored the balance; later visits keep it.
  ASSERT_TRUE(BB.countries[0].balance);
  EXPECT_NEAR(*BB.countries[0].balance, -0.04, 1e-9);
}

TEST_F(TradeScreen, TheTitleIsWhiteOnADarkPlayerColourAndBlackOnALightOne) {
  struct Case {
    int player;
    std::string title;
    Json colour;
  };
  const Case cases[] = {
      {1, "Laucatan Trade Surplus", {1, 1, 1, 1}},
      {0, "Alhambra Trade Surplus", {0, 0, 0, 1}},
      {2, "Sinhasa Trade Surplus", {0, 0, 0, 1}},
      {NOCOUNTRY, "Global Trade Balance", {0, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    BB.currentPlayer = c.player;
    visit();
    Json t = textNode(view(), c.title);
    ASSERT_FALSE(t.is_null()) << c.title;
    EXPECT_EQ(t["fill"], c.colour) << c.title;
  }
  // Without a player no balance is computed: the box is hidden, the headings carry names alone.
  EXPECT_FALSE(s.showing("Trade balance\n0 million"));
  EXPECT_TRUE(hasText(view(), "Agriculture"));
}

} // namespace
