// Rebalancing of each product towards its fixed total, surpluses, treaties and trade balances.
#include <gtest/gtest.h>

#include <bit>
#include <limits>

#include "game/model/trade.h"
#include "tests/game/model/model_fixture.h"

using namespace modeltest;
using namespace model::utils;
using model::calculations::balanceTrade;
using model::calculations::calcTradeBalance;

// The tests write production values into BB.currentValues, run balanceTrade and read the results
// back from the same place, then check the surplus and balance functions that build on those
// values. Each value moves by (100 - total) times a weight of 4, 3, 2, 1 or 0 fifteenths by
// ascending rank, so the largest stays put. Hand-worked cases cover the ordinary paths, and a
// separate reference function covers values where rounding or comparison order decides.
TEST(Rebalance, ClosesTwoThirdsOfTheGapByRank) {
  struct Case {
    const char* name;
    std::array<double, 5> before; // in play order
    std::array<double, 5> after;
  };
  // One fifteenth, the unit of the weights. In the "sorted" row the value 15 has place two, so it
  // moves by -10 * 3/15 = -2 and ends at 13.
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
    // A new Model for each case puts the other products back at 20 per country, a total of 100
    // that needs no move.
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
      // The weights add up to 10/15, so a surplus of 10 shrinks by two thirds to 3 1/3.
      EXPECT_NEAR(total, 103 + 1.0 / 3, 1e-9);
    }
  }
}

TEST(Rebalance, RunsOnTheTradeBalanceEvent) {
  Model m;
  // The listener has to be on the bus of this runtime before the event is sent.
  model::calculations::listenTradeBalance(m.tk.rt->bus());
  BB.currentValues[0][Product::agriculture] = 35; // total 115
  m.tk.rt->bus().broadcast(engine::Event("tradeBalance"));
  EXPECT_EQ(BB.currentValues[0][Product::agriculture], 35); // the largest keeps its value
  // The four values of 20 tie above 1 and share the mean of 4, 3, 2 and 1 fifteenths, which is
  // 2.5/15; with a gap of -15 each falls to 17.5.
  EXPECT_NEAR(BB.currentValues[1][Product::agriculture], 20 - 15 * 2.5 / 15, 1e-9);
}

// The rebalancing as first written, sorting country indices: the reference for values where
// the order of comparisons decides the result (NaN, ties, signed zeros, infinities).
std::array<double, 5> rebalancedByIndex(const std::array<double, 5>& value) {
  constexpr size_t N = 5;
  // Added up in play order, because another order could change the last bits of the total and so
  // of every result.
  double total = 0;
  for (size_t c = 0; c < N; ++c)
    total = total + value[c];
  std::array<size_t, N> order{};
  for (size_t i = 0; i < N; ++i) {
    size_t j = i;
    // The strict comparison keeps equal values in play order. A comparison with NaN is false, so a
    // NaN stops the shifting and smaller values behind it stay there.
    for (; j > 0 && value[order[j - 1]] > value[i]; --j)
      order[j] = order[j - 1];
    order[j] = i;
  }
  std::array<double, N> weight{};
  // Each pass handles one run of equal neighbours, from first up to but not including last. N -
  // last is therefore the numerator for the last place of the run: a lone smallest value has last
  // = 1 and gets 4/15.
  for (size_t first = 0; first < N;) {
    const double v = value[order[first]];
    size_t last = first + 1;
    // NaN equals nothing, itself included, so it always forms a run of one; -0.0 and 0.0 compare
    // equal and share a run.
    while (last < N && value[order[last]] == v)
      ++last;
    double w;
    if (v > 1 && last == first + 1) {
      w = static_cast<double>(N - last) / 15;
    } else if (v > 1) {
      double sum = 0;
      // Places count from 1. For the two lowest values tied, first = 0 and last = 2, giving (4/15
      // + 3/15) / 2. Each quotient is rounded before it is added, so merging the divisions could
      // change the bits.
      for (size_t place = first + 1; place <= last; ++place)
        sum = sum + static_cast<double>(N - place) / 15;
      w = sum / static_cast<double>(last - first);
    } else {
      // NaN also ends here, as NaN > 1 is false.
      w = static_cast<double>(N - last) / 15;
    }
    for (size_t i = first; i < last; ++i)
      weight[order[i]] = w;
    first = last;
  }
  std::array<double, N> out = value;
  // A NaN total spoils all five values, even the one with weight 0, since NaN times 0 is NaN.
  for (size_t c = 0; c < N; ++c)
    out[c] = out[c] + (100 - total) * weight[c];
  return out;
}

TEST(Rebalance, OddValuesEndBitForBitAsWithASortOfIndices) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const std::array<double, 5> cases[] = {
      {nan, 10, 20, 30, 40},   {10, nan, 30, nan, 5},    {30, 20, 10, 5, nan},
      {nan, nan, nan, nan, 1}, {-0.0, 0.0, -0.0, 1, 1},  {1, 1, 1, 2, 2},
      {3, 3, 3, 3, 3},         {inf, 10, -inf, 10, 10},  {0.5, -0.0, 0.5, 2, 2},
      {25, 25, 0.9, 0.9, 49},  {1e300, -1e300, 7, 7, 7}, {2, nan, 2, nan, 2},
  };
  for (const auto& before : cases) {
    Model m;
    for (size_t c = 0; c < NUMCOUNTRIES; ++c)
      BB.currentValues[c][Product::science] = before[c];
    balanceTrade();
    const auto want = rebalancedByIndex(before);
    for (size_t c = 0; c < NUMCOUNTRIES; ++c) {
      const double got = BB.currentValues[c][Product::science];
      // Comparing the bits lets equal NaNs match, which == would refuse, and tells -0.0 from 0.0,
      // which == would not.
      EXPECT_EQ(std::bit_cast<uint64_t>(got), std::bit_cast<uint64_t>(want[c]))
          << c << ": " << got << " against " << want[c] << " from " << before[c];
    }
  }
}

TEST(Surplus, TreatiesAverageThePartnersSurpluses) {
  Model m;
  BB.currentValues[0][Product::agriculture] = 26; // surplus 6
  BB.currentValues[1][Product::agriculture] = 18; // surplus -2
  BB.currentValues[0][Product::science] = 23;     // surplus 3, no treaty
  // The treaty is entered on both sides, since each country looks up its own partner. The two then
  // share (6 + -2) / 2 = 2.
  BB.treaties[0][Product::agriculture] = 1;
  BB.treaties[1][Product::agriculture] = 0;
  EXPECT_EQ(tbalCalc(0, Product::agriculture), 6);
  EXPECT_EQ(adjustForTreaty(0, Product::agriculture), 2);
  EXPECT_EQ(adjustForTreaty(1, Product::agriculture), 2);
  EXPECT_EQ(calcTradeBalance(1, Product::agriculture), 2);
  // With prices of 1 the balance is the plain sum of surpluses.
  EXPECT_EQ(calcTradeBalance(0), 5);
  EXPECT_EQ(calcTradeBalance(1), 2);
  // calcTradeBal leaves treaties out: 6 + 3 = 9, against 2 + 3 = 5 from calcTradeBalance.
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

  // An empty population counts as 0 in the subtraction, so the surplus is 17 - 0, and the error is
  // logged.
  BB.populations[2].reset();
  BB.currentValues[2][Product::education] = 17;
  EXPECT_EQ(tbalCalc(2, Product::education), 17); // the whole production counts
  ASSERT_FALSE(m.ui.calls.empty());
  EXPECT_EQ(m.ui.calls.back(), "logglyLog error, no populations for Sinhasa");
}
