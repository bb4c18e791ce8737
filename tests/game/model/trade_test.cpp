// Rebalancing of each product towards its fixed total, surpluses, treaties and trade balances.
#include <gtest/gtest.h>

#include "game/model/trade.h"
#include "tests/game/model/model_fixture.h"

using namespace modeltest;
using namespace model::utils;
using model::calculations::balanceTrade;
using model::calculations::calcTradeBalance;

TEST(Rebalance, ClosesTwoThirdsOfTheGapByRank) {
  struct Case {
    const char* name;
    std::array<double, 5> before; // in play order
    std::array<double, 5> after;
  };
  const double f = 1.0 / 15;
  const Case cases[] = {
      {"at the total", {20, 20, 20, 20, 20}, {20, 20, 20, 20, 20}},
      // total 110, gap -10: weights 4, 3, 2, 1, 0 fifteenths by ascending place
      {"sorted", {10, 15, 20, 25, 40}, {10 - 40 * f, 13, 20 - 20 * f, 25 - 10 * f, 40}},
      {"play order differs from rank",
       {40, 10, 25, 15, 20},
       {40, 10 - 40 * f, 25 - 10 * f, 13, 20 - 20 * f}},
      // total 108: the two 18s share 4/15 and 3/15
      {"tie above 1",
       {18, 30, 18, 22, 20},
       {18 - 8 * 3.5 * f, 30, 18 - 8 * 3.5 * f, 22 - 8 * f, 20 - 16 * f}},
      // total 91, gap 9: two values of 0.5 both take the weight of their last place, 3/15
      {"tie at or below 1", {20, 0.5, 30, 0.5, 40}, {20 + 18 * f, 2.3, 30 + 9 * f, 2.3, 40}},
      // below the total the smallest values gain the most
      {"short of the total",
       {5, 10, 15, 20, 30},
       {5 + 80 * f, 10 + 60 * f, 15 + 40 * f, 20 + 20 * f, 30}},
  };
  for (const Case& t : cases) {
    Model m;
    for (size_t c = 0; c < NUMCOUNTRIES; ++c)
      BB.currentValues[c][Product::healthcare] = t.before[c];
    balanceTrade();
    double total = 0;
    for (size_t c = 0; c < NUMCOUNTRIES; ++c) {
      EXPECT_NEAR(BB.currentValues[c][Product::healthcare], t.after[c], 1e-9) << t.name << " " << c;
      total += BB.currentValues[c][Product::healthcare];
      // the other products stood at 20 each and stay there
      EXPECT_EQ(BB.currentValues[c][Product::security], 20) << t.name;
    }
    if (std::string(t.name) == "sorted") {
      EXPECT_NEAR(total, 103 + 1.0 / 3, 1e-9);
    }
  }
}

TEST(Rebalance, RunsOnTheTradeBalanceEvent) {
  Model m;
  model::calculations::listenTradeBalance(m.tk.rt->bus());
  BB.currentValues[0][Product::agriculture] = 35; // total 115
  m.tk.rt->bus().broadcast(engine::Event("tradeBalance"));
  EXPECT_EQ(BB.currentValues[0][Product::agriculture], 35); // the largest keeps its value
  EXPECT_NEAR(BB.currentValues[1][Product::agriculture], 20 - 15 * 2.5 / 15, 1e-9);
}

TEST(Surplus, TreatiesAverageThePartnersSurpluses) {
  Model m;
  BB.currentValues[0][Product::agriculture] = 26; // surplus 6
  BB.currentValues[1][Product::agriculture] = 18; // surplus -2
  BB.currentValues[0][Product::science] = 23;     // surplus 3, no treaty
  BB.treaties[0][Product::agriculture] = 1;
  BB.treaties[1][Product::agriculture] = 0;
  EXPECT_EQ(tbalCalc(0, Product::agriculture), 6);
  EXPECT_EQ(adjustForTreaty(0, Product::agriculture), 2);
  EXPECT_EQ(adjustForTreaty(1, Product::agriculture), 2);
  EXPECT_EQ(calcTradeBalance(1, Product::agriculture), 2);
  // With prices of 1 the balance is the plain sum of surpluses.
  EXPECT_EQ(calcTradeBalance(0), 5);
  EXPECT_EQ(calcTradeBalance(1), 2);
  EXPECT_EQ(calcTradeBal(0), 9);
  EXPECT_EQ(calcTradeBal(1), -2);
  // Prices weight each product.
  BB.tradePrices[0][Product::agriculture] = 1.5;
  EXPECT_EQ(calcTradeBalance(0), 1.5 * 2 + 3);
  EXPECT_EQ(calcTradeBal(0), 1.5 * 6 + 3);
}

TEST(Surplus, MissingArgumentsGiveZeroAndWithoutAPopulationTheWholeProductionCounts) {
  Model m;
  EXPECT_EQ(tbalCalc(NOCOUNTRY, Product::education), 0);
  EXPECT_EQ(tbalCalc(2, std::nullopt), 0);
  EXPECT_EQ(adjustForTreaty(NOCOUNTRY, Product::education), 0);
  EXPECT_EQ(calcTradeBalance(), 0);
  EXPECT_EQ(calcTradeBalance(NOCOUNTRY, Product::education), 0);

  BB.populations[2].reset();
  BB.currentValues[2][Product::education] = 17;
  EXPECT_EQ(tbalCalc(2, Product::education), 17); // the whole production counts
  ASSERT_FALSE(m.ui.calls.empty());
  EXPECT_EQ(m.ui.calls.back(), "logglyLog error, no populations for Sinhasa");
}
