// One country's decade step: priorities by strategy and warnings, budget shares, effects,
// production growth, the limits, and the calculate action.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/model/cycle/calculations.h"
#include "game/model/cycle/utils_calculate.h"
#include "tests/game/model/cycle/cycle_fixture.h"

namespace {

using namespace cycletest;
// The numbers are positions in BB's per-country arrays, which the tests index directly. The other
// two countries appear below as plain 3 and 4.
constexpr int ALHAMBRA = 0, LAUCATAN = 1, SINHASA = 2;

// Reads back the rates that a step stored, in the order middle, top, corporate, tariffs, the same
// order that rates(...) takes.
TaxRates taxesOf(int c) { return BB.taxChoices[static_cast<size_t>(c)]; }

TEST(StepPriorities, KnowledgeInDecadeOneTakesItsMajorPairAndRates) {
  Cycle g(0, Strategy::knowledge);
  // With every indicator at 5 no early warning arises, so the strategy alone decides the pair and
  // the rates.
  Cycle::setAll(5);
  g.calculate(SINHASA);
  const auto pair = BB.choices[SINHASA].get(1);
  ASSERT_TRUE(pair);
  EXPECT_EQ((*pair)[0], Product::science);
  EXPECT_EQ((*pair)[1], Product::education);
  EXPECT_EQ(BB.countries[SINHASA].prio[0], Product::science);
  EXPECT_EQ(BB.countries[SINHASA].prio[1], Product::education);
  EXPECT_EQ(taxesOf(SINHASA), rates(10, 35, 30, 5));
}

TEST(StepPriorities, FirstEarlyWarningInModelOrderPicksTheFix) {
  Cycle g(0, Strategy::knowledge);
  Cycle::setAll(5);
  // Both indicators stand at the same 6.5, so their size cannot settle which fix wins, only their
  // place in the model's order. The fix replaces the knowledge strategy's rates of 10/35/30/5 as
  // well as its leading products.
  Cycle::setEcon(SINHASA, 1, {{Econ::gap, 6.5}, {Econ::deficit, 6.5}});
  g.calculate(SINHASA);
  const auto& order = calculations::lastStep(SINHASA).order;
  EXPECT_EQ(order[0], Product::manufacturing);
  EXPECT_EQ(order[1], Product::science);
  EXPECT_EQ(taxesOf(SINHASA), rates(10, 30, 40, 25));
}

// The switch changes the pair recorded under choices, while prio still holds the strategy's own
// pair. Code that reads one cannot stand in for the other.
TEST(StepPriorities, TestSwitchLeadsAlhambraWithArtsThenSecurity) {
  Cycle g(0, Strategy::knowledge);
  Cycle::setAll(5);
  TESTSTRAT = true;
  g.calculate(ALHAMBRA);
  const auto pair = BB.choices[ALHAMBRA].get(1);
  ASSERT_TRUE(pair);
  EXPECT_EQ((*pair)[0], Product::humanities);
  EXPECT_EQ((*pair)[1], Product::security);
  EXPECT_EQ(BB.countries[ALHAMBRA].prio[0], Product::science);
  EXPECT_EQ(BB.countries[ALHAMBRA].prio[1], Product::education);
}

TEST(StepPriorities, OrderHoldsEveryProductOnceAndRandomPairDiffers) {
  Cycle g(0, Strategy::random);
  for (int c = 0; c < NUMCOUNTRIES; ++c)
    g.calculate(c);
  for (int c = 0; c < NUMCOUNTRIES; ++c) {
    const auto& order = calculations::lastStep(c).order;
    KeySet<Product> seen;
    for (Product p : order)
      seen.insert(p);
    // The set swallows repeats, so seven distinct entries mean that no product is missing or
    // doubled.
    EXPECT_EQ(seen.size(), 7u);
    EXPECT_NE(order[0], order[1]);
    EXPECT_EQ(taxesOf(c), rates(10, 25, 30, 10));
  }
}

TEST(StepPriorities, TheRestOfTheOrderPicksByDrawAmongTheProductsLeftInTheirOrder) {
  // The pair leads (a repeat or a gap counts once or not at all); each later draw of k picks
  // the k-th of the products still left, in product order.
  using P = Product;
  // The number of usable leaders decides how many draws follow: two different products leave five,
  // a repeat or a single product leaves six, and an empty pair leaves seven.
  const std::array<std::optional<P>, 2> pairs[] = {
      {P::manufacturing, P::security}, {P::security, P::manufacturing},
      {P::healthcare, P::healthcare},  {std::nullopt, P::science},
      {std::nullopt, std::nullopt},    {P::agriculture, P::education},
  };
  Cycle g(0, Strategy::knowledge);
  for (const auto& pair : pairs) {
    BB.countries[LAUCATAN].prio = pair;
    g.draws.clear();
    const auto order = calculations::setPrioOrder(LAUCATAN, false, 2);
    // The expected order is rebuilt from the recorded draws, so the test holds for whatever values
    // the generator gives.
    std::vector<P> want, left;
    for (const auto& p : pair)
      if (p && std::find(want.begin(), want.end(), *p) == want.end()) want.push_back(*p);
    for (P p : all<P>())
      if (std::find(want.begin(), want.end(), p) == want.end()) left.push_back(p);
    // The last product left still costs a draw, from 1..1. Skipping it would shift all later draws
    // of a step.
    ASSERT_EQ(g.draws.size(), left.size());
    for (const auto& d : g.draws) {
      ASSERT_EQ(d.max, static_cast<int64_t>(left.size()));
      // Draws count from 1, so a value of 1 takes the first product left.
      const auto at = left.begin() + static_cast<ptrdiff_t>(d.value) - 1;
      want.push_back(*at);
      // Erasing comes after the copy because it invalidates the iterator. It also shortens the
      // list, so the next draw's maximum is one lower.
      left.erase(at);
    }
    EXPECT_TRUE(std::equal(order.begin(), order.end(), want.begin(), want.end()))
        << (pair[0] ? keyName(*pair[0]) : "none") << ", " << (pair[1] ? keyName(*pair[1]) : "none");
  }
}

TEST(StepShares, AidGiverDrawsItsSharesFromNinetyFivePercent) {
  Cycle g(0, Strategy::knowledge);
  Cycle::setAll(5);
  BB.foreignAid[SINHASA] = ALHAMBRA;
  // Positions below count from this step's first draw, so earlier ones must go.
  g.draws.clear();
  g.calculate(SINHASA);
  // Means 33.25, 23.75, 14.25, 9.5: three draws from 1..66, 1..47, 1..28, 1..18.
  const int64_t want[] = {66, 66, 66, 47, 47, 47, 28, 28, 28, 18, 18, 18};
  ASSERT_GE(g.draws.size(), 12u);
  for (size_t i = 0; i < 12; ++i) {
    EXPECT_EQ(g.draws[i].kind, engine::Draw::Kind::whole) << i;
    EXPECT_EQ(g.draws[i].max, want[i]) << i;
  }
  const auto& step = calculations::lastStep(SINHASA);
  double sum = 0;
  for (double w : step.weights)
    sum += w;
  EXPECT_NEAR(sum, 0.95, 1e-12);
  const auto& o = step.order;
  // The last three products get no draws of their own. As the sum is fixed, each holds a third of
  // what the first four leave: 0.8075 for those would leave 0.1425, or 0.0475 each.
  EXPECT_DOUBLE_EQ(step.weights[o[4]], step.weights[o[5]]);
  EXPECT_DOUBLE_EQ(step.weights[o[5]], step.weights[o[6]]);
}

TEST(StepShares, EachStepDrawsFromTheRangesOfItsOwnPercent) {
  // Steps one after another, with and without aid: each step's ranges follow its own percent.
  struct Case {
    int country;
    bool givesAid;
    std::array<int64_t, 4> ranges;
  };
  // Whole numbers 1..n average (n + 1) / 2, so each maximum is twice the mean less one, rounded
  // up: 35 gives 69, and 33.25 gives 65.5 and so 66.
  const Case cases[] = {
      {SINHASA, true, {66, 47, 28, 18}},   // 95: means 33.25, 23.75, 14.25, 9.5
      {LAUCATAN, false, {69, 49, 29, 19}}, // 100: means 35, 25, 15, 10
      {ALHAMBRA, true, {66, 47, 28, 18}},
      {3, false, {69, 49, 29, 19}},
  };
  Cycle g(0, Strategy::knowledge);
  Cycle::setAll(5);
  for (const Case& t : cases) {
    BB.foreignAid[static_cast<size_t>(t.country)] = t.givesAid ? 4 : NOCOUNTRY;
    g.draws.clear();
    g.calculate(t.country);
    ASSERT_GE(g.draws.size(), 12u);
    // Each share takes three draws in a row from one range, so i / 3 finds the range.
    for (size_t i = 0; i < 12; ++i)
      EXPECT_EQ(g.draws[i].max, t.ranges[i / 3]) << t.country << " " << i;
  }
}

TEST(StepShares, DetailedSpendUsesTheBoxesAndOrdersBySharesStably) {
  Cycle g(0, Strategy::random);
  common::lobal.set("allPriorities", true);
  calculations::Weights w{};
  w[Product::agriculture] = 0.3;
  w[Product::healthcare] = 0.2;
  w[Product::education] = 0.2;
  w[Product::security] = 0.3;
  BB.prioritySelections[LAUCATAN] = w;
  g.calculate(LAUCATAN);
  const auto& step = calculations::lastStep(LAUCATAN);
  EXPECT_EQ(step.weights, w);
  // Equal shares keep the products' standing order, not that of the assignments above: security
  // precedes agriculture at 0.3, healthcare precedes education at 0.2, and the three zero shares
  // come last.
  const calculations::PrioOrder want{
      Product::security,   Product::agriculture, Product::healthcare,   Product::education,
      Product::humanities, Product::science,     Product::manufacturing};
  EXPECT_EQ(step.order, want);
}

// Values start at 20, so a weight of 0.35 adds 20 * 0.35 * 0.75 = 5.25, rounded to 5. The negative
// weight is there to pin how a half rounds below zero.
TEST(StepEffects, ProductionGrowsByRoundedThreeQuartersOfWeightTimesValue) {
  Cycle g;
  calculations::Weights w{};
  w[Product::security] = 0.35;
  w[Product::healthcare] = 0.1;
  w[Product::humanities] = -0.1;
  calculations::multiplyEffects(ALHAMBRA, w, 0.075, rates(10, 10, 10, 10));
  const auto& v = BB.currentValues[ALHAMBRA];
  EXPECT_EQ(v[Product::security], 25);   // round(5.25)
  EXPECT_EQ(v[Product::healthcare], 22); // round(1.5)
  EXPECT_EQ(v[Product::humanities], 19); // round(-1.5) goes up to -1
  EXPECT_EQ(v[Product::science], 20);
  // priceIndex: 0.2 * (0.35 - 0.1) = 0.05, times (1 + 0.075 * -4 * 0.25) for the corporate tax.
  EXPECT_NEAR(BB.deltas[ALHAMBRA][Coef::priceIndex], 0.04625, 1e-15);
  EXPECT_NEAR(BB.tradePrices[ALHAMBRA][Product::security], 1 + 0.2 * 0.04625, 1e-15);
  EXPECT_NEAR(BB.deltas[ALHAMBRA][Coef::militSpend], 0.05 * 0.35, 1e-15);
}

TEST(StepEffects, StartingRatesMultiplyTheWholeAccumulatedDelta) {
  Cycle g;
  calculations::Weights w{};
  w[Product::healthcare] = 1;
  // The delta carried in from earlier is scaled again along with the new part. Scaling only the
  // new 0.2 would give 0.1 + 0.28925 = 0.38925 instead of 0.433875.
  BB.deltas[ALHAMBRA][Coef::execSalaries] = 0.1;
  calculations::multiplyEffects(ALHAMBRA, w, 0.075, rates(10, 10, 10, 10));
  const auto& D = BB.deltas[ALHAMBRA];
  // t = -3 for the top tax and -4 for the corporate tax; 0 for the middle tax and tariffs.
  EXPECT_NEAR(D[Coef::execSalaries], (0.1 + 0.2) * (1 + 0.075 * -3 * -0.5) * (1 + 0.075 * -4 * -1),
              1e-15);
  EXPECT_NEAR(D[Coef::execSalaries], 0.433875, 1e-12);
  EXPECT_NEAR(D[Coef::randPct], 0.1 * 1.05625 * 1.075, 1e-15);
  EXPECT_NEAR(D[Coef::priceIndex], -0.2 * 0.925, 1e-15);
  // Tax rates only multiply, so a delta of zero stays exactly zero and needs no tolerance.
  EXPECT_EQ(D[Coef::workerSalaries], 0);
  EXPECT_EQ(D[Coef::consumerSpend], 0);
}

TEST(StepLimits, BustAndWarningAreRecordedAndTheCountryReportsOnce) {
  Cycle g(0, Strategy::random);
  Cycle::setAll(5);
  // Index 1 is decade 1. One value is past the bust limit and the other only in the warning range,
  // and each key must land in one list only.
  Cycle::setEcon(LAUCATAN, 1, {{Econ::unempl, 11}, {Econ::deficit, 8}});
  g.calculate(LAUCATAN);
  ASSERT_EQ(BB.busted.size(), 1u);
  EXPECT_EQ(BB.busted[0], (CountryKeys{LAUCATAN, {Econ::unempl}}));
  ASSERT_EQ(BB.warnings.size(), 1u);
  EXPECT_EQ(BB.warnings[0], (CountryKeys{LAUCATAN, {Econ::deficit}}));
  EXPECT_TRUE(BB.doneSets[LAUCATAN].calculate);
  // The step appends decade 2 to every history, and a repeated step would show up here as a longer
  // one.
  for (Econ k : all<Econ>())
    EXPECT_EQ(BB.econState[LAUCATAN][k].size(), 2) << keyName(k);

  // A second request in the same decade does nothing at all.
  const auto deltas = BB.deltas[LAUCATAN];
  // The done flag must stop the second request before it draws or adds to the deltas, which
  // accumulate. These copies would expose a second run.
  const double unempl2 = BB.econState[LAUCATAN][Econ::unempl][2];
  g.draws.clear();
  g.calculate(LAUCATAN);
  EXPECT_EQ(g.count("countryDone"), 1);
  EXPECT_TRUE(g.draws.empty());
  EXPECT_EQ(BB.deltas[LAUCATAN], deltas);
  EXPECT_EQ(BB.econState[LAUCATAN][Econ::unempl][2], unempl2);
  EXPECT_EQ(BB.busted.size(), 1u);
}

TEST(StepDraws, OneRandomStepTakesItsDrawsInOrder) {
  Cycle g(0, Strategy::corporate);
  Cycle::setAll(5);
  g.draws.clear();
  g.calculate(ALHAMBRA);
  // 12 for the shares, decade 1 takes the major pair without a draw, 5 for the rest of the
  // order, 1 for the rate, then two uniform draws for each of the six noisy formulas.
  ASSERT_EQ(g.draws.size(), 12u + 5 + 1 + 12);
  EXPECT_EQ(g.draws[12].max, 5);
  EXPECT_EQ(g.draws[16].max, 1);
  EXPECT_EQ(g.draws[17].max, 15);
  for (size_t i = 18; i < g.draws.size(); ++i)
    EXPECT_EQ(g.draws[i].kind, engine::Draw::Kind::uniform);
  const double rate = calculations::lastStep(ALHAMBRA).rate;
  // The draw from 1..15 shifts the rate by between -0.0065 and +0.0075.
  EXPECT_DOUBLE_EQ(rate, TAXRATE + (g.draws[17].value - 7.5) / 1000);
}

TEST(CalculateAction, MasksComputesThenGoesToTheEconomyOnce) {
  Cycle g(1);
  BB.currentPlayer = ALHAMBRA;
  g.ui.calls.clear();
  // This tap names no country, so the current player's is computed.
  model::utils::calculate(engine::Event("tap"));
  const std::vector<std::string> want{"removeCalcOverlay", "openCalcOverlay",
                                      "spinner on",        "spinner off",
                                      "removeCalcOverlay", "showScene balance"};
  EXPECT_EQ(g.ui.calls, want);
  EXPECT_EQ(BB.context, "country");
  EXPECT_EQ(BB.currentPlayer, ALHAMBRA);
  EXPECT_TRUE(BB.doneSets[ALHAMBRA].calculate);

  // Done already: only the overlay comes and goes; later reports take nobody anywhere.
  g.ui.calls.clear();
  model::utils::calculate(engine::Event("tap", {{"country", "Alhambra"}}));
  const std::vector<std::string> again{"removeCalcOverlay", "openCalcOverlay", "spinner on",
                                       "spinner off", "removeCalcOverlay"};
  EXPECT_EQ(g.ui.calls, again);
  g.ui.calls.clear();
  // Gives the simulated countries time to report after the only human is done. Their reports must
  // not move the player to another scene.
  g.tk.rt->advance(1000);
  for (const auto& c : g.ui.calls)
    EXPECT_NE(c, "showScene balance");
}

} // namespace
