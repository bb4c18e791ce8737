// The price index and the seven indicator formulas against hand-computed values, their helpers,
// and the draws the formulas and the bell-shaped number take.
#include <gtest/gtest.h>

#include <vector>

#include "game/model/draws.h"
#include "tests/game/model/model_fixture.h"

using namespace modeltest;
using namespace model::utils;

namespace {

struct Draws {
  explicit Draws(engine::Runtime& rt) : rt(rt) {
    rt.random().setObserver([this](const engine::Draw& d) { seen.push_back(d); });
  }
  ~Draws() { rt.random().setObserver({}); }
  size_t uniforms() const {
    size_t n = 0;
    for (const auto& d : seen)
      n += d.kind == engine::Draw::Kind::uniform;
    return n;
  }
  engine::Runtime& rt;
  std::vector<engine::Draw> seen;
};

// Country c at decade 3 with every indicator at 5 but spending (5 then 6), a few deltas moved,
// and taxes whose variance scales only the first gap term (taxTop 35: by 0.9).
void decadeThree(int c) {
  Model::setAll(5);
  Model::setEcon(c, 2, {{Econ::consumerSpend, 5}});
  Model::setEcon(c, 3,
                 {{Econ::profit, 5},
                  {Econ::unempl, 5},
                  {Econ::deficit, 5},
                  {Econ::col, 5},
                  {Econ::consumerSpend, 6},
                  {Econ::GDP, 5},
                  {Econ::gap, 5}});
  auto& D = BB.deltas[c];
  D[Coef::priceIndex] = 0.1;
  D[Coef::workerSalaries] = 0.2;
  D[Coef::execSalaries] = -0.8;
  D[Coef::consumerSpend] = 0.1;
  D[Coef::educSpend] = 0.05;
  D[Coef::militSpend] = 0.05;
  D[Coef::randPct] = 0.1;
  BB.taxChoices[c][TaxKind::taxTop] = 35;
  BB.taxChoices[c][TaxKind::taxCorp] = 30;
  BB.taxChoices[c][TaxKind::taxMid] = 10;
}

} // namespace

TEST(Formulas, WithAllDeltasZeroOnlyGDPMovesInDecadesOneAndTwo) {
  struct Case {
    int d;
    double spendBefore; // consumer spending at d - 1 (decade 2 only)
    double profit, unempl, deficit, col, spend, gdp, gap;
    double gdpNext;
  };
  // GDP moves by (spending - 5) / 5; in decade 2 a change of spending in decade 1 still gives
  // profits nothing.
  const Case cases[] = {
      {1, 0, 5.2, 4.4, 5.9, 4.1, 4.5, 5.0, 5.5, 4.9},
      {2, 4.6, 5.3, 4.4, 5.9, 4.1, 5.4, 4.8, 5.5, 4.88},
  };
  for (const Case& t : cases) {
    Model m;
    const int c = 2;
    if (t.d == 2) Model::setEcon(c, 1, {{Econ::consumerSpend, t.spendBefore}});
    Model::setEcon(c, t.d,
                   {{Econ::profit, t.profit},
                    {Econ::unempl, t.unempl},
                    {Econ::deficit, t.deficit},
                    {Econ::col, t.col},
                    {Econ::consumerSpend, t.spend},
                    {Econ::GDP, t.gdp},
                    {Econ::gap, t.gap}});
    calcIndicators(t.d, c);
    const auto& E = BB.econState[c];
    const int n = t.d + 1;
    EXPECT_EQ(E[Econ::profit][n], t.profit) << t.d;
    EXPECT_EQ(E[Econ::unempl][n], t.unempl) << t.d;
    EXPECT_EQ(E[Econ::deficit][n], t.deficit) << t.d;
    EXPECT_EQ(E[Econ::col][n], t.col) << t.d;
    EXPECT_EQ(E[Econ::consumerSpend][n], t.spend) << t.d;
    EXPECT_NEAR(E[Econ::GDP][n], t.gdpNext, 1e-12) << t.d;
    EXPECT_EQ(E[Econ::gap][n], t.gap) << t.d;
    EXPECT_EQ(BB.deltas[c][Coef::priceIndex], 0);
  }
}

TEST(Formulas, OneStepFromDecadeThreeMatchesTheHandCalculation) {
  Model m;
  const int c = 1, d = 3;
  decadeThree(c);
  auto& D = BB.deltas[c];

  Draws draws(*m.tk.rt);
  calcIndicators(d, c);
  // Two uniform draws for the silent noise of every formula except the price index and GDP.
  EXPECT_EQ(draws.seen.size(), 12u);
  EXPECT_EQ(draws.uniforms(), 12u);

  // By hand: price index 0.1 + (0.2 - 1.2) / 2 - 0.1 = -0.5; productivity hit 0.33 * -0.2;
  // executive correction (10 * -0.8 / 8)^3 / 10 = -0.1.
  const auto& E = BB.econState[c];
  EXPECT_NEAR(D[Coef::priceIndex], -0.5, 1e-12);
  EXPECT_NEAR(BB.changedState[c].get(Coef::priceIndex), -0.6, 1e-12);
  EXPECT_NEAR(E[Econ::profit][4], 4.586, 1e-12);
  EXPECT_NEAR(BB.changedState[c].get(Econ::profit), -0.414, 1e-12);
  EXPECT_NEAR(E[Econ::unempl][4], 4.8582, 1e-12);
  EXPECT_NEAR(BB.changedState[c].get(Econ::unempl), -0.1418, 1e-12);
  EXPECT_NEAR(E[Econ::deficit][4], 5 + 0.1 / 3 + 0.1656, 1e-12);
  EXPECT_NEAR(E[Econ::col][4], 4.3, 1e-12);
  EXPECT_NEAR(E[Econ::consumerSpend][4], 6 + 0.2 + 0.05 / 4.8 + 0.25 + 0.1418 + 0.033, 1e-12);
  EXPECT_NEAR(E[Econ::GDP][4], 5.24, 1e-12);
  EXPECT_NEAR(BB.changedState[c].get(Econ::GDP), 0.24, 1e-12);
  EXPECT_NEAR(E[Econ::gap][4], 5 + (-0.48 - 1.6 / 3) / 2 - 0.1, 1e-12);
  // The other countries are untouched.
  EXPECT_EQ(BB.econState[0][Econ::profit].size(), 1);
}

TEST(Formulas, EachFormulaCalledAloneGivesTheStepsValueAndDraws) {
  Model m;
  const int c = 4, d = 3;
  decadeThree(c);
  auto& D = BB.deltas[c];

  // The same hand values as the whole step, each formula taking its own pair of draws.
  Draws draws(*m.tk.rt);
  struct Case {
    const char* name;
    double (*formula)(int, int);
    double expected;
    size_t draws; // uniform draws so far
  };
  const Case cases[] = {
      {"price index", calcPriceIndex, -0.5, 0},
      {"profit", calcProfit, 4.586, 2},
      {"unemployment", calcUnempl, 4.8582, 4},
      {"deficit", calcDeficit, 5 + 0.1 / 3 + 0.1656, 6},
      {"cost of living", calcCol, 4.3, 8},
      {"spending", calcCspend, 6 + 0.2 + 0.05 / 4.8 + 0.25 + 0.1418 + 0.033, 10},
      {"GDP", calcGDP, 5.24, 10},
      {"gap", calcGap, 5 + (-0.48 - 1.6 / 3) / 2 - 0.1, 12},
  };
  for (const Case& t : cases) {
    const double v = t.formula(d, c);
    if (t.formula == calcPriceIndex) D[Coef::priceIndex] = v;
    EXPECT_NEAR(v, t.expected, 1e-12) << t.name;
    EXPECT_EQ(draws.uniforms(), t.draws) << t.name;
  }
  EXPECT_EQ(draws.seen.size(), 12u);
  // None of them writes the history; the step does.
  EXPECT_EQ(BB.econState[c][Econ::profit].size(), 3);
}

TEST(Formulas, TheProductivityHitAndTheExecutiveCorrectionFollowTheirThresholds) {
  Model m;
  struct Hit {
    double worker, unions, expected;
  };
  const Hit hits[] = {
      {-1, 0, 1},       // above 0.6: taken whole
      {-0.5, 0, 0.165}, // else a third of it
      {-0.6, 0, 0.198}, // 0.6 itself is not above
      {0.2, 0, -0.066}, // a raise gives a negative hit
      {-0.3, 0.5, 0.8}, // union rate counts up
  };
  for (const Hit& h : hits) {
    BB.deltas[0][Coef::workerSalaries] = h.worker;
    BB.deltas[0][Coef::unionRate] = h.unions;
    EXPECT_NEAR(productivityHit(0), h.expected, 1e-12) << h.worker << " " << h.unions;
  }
  struct Exec {
    double sal, expected;
  };
  const Exec execs[] = {{0.3, 0}, {0, 0}, {-0.8, -0.1}, {-1.6, -0.8}, {-0.4, -0.0125}};
  for (const Exec& e : execs)
    EXPECT_NEAR(adjustExec(e.sal), e.expected, 1e-12) << e.sal;
}

TEST(Formulas, TaxVarianceIsTheDistanceFromTheReferenceInFives) {
  Model m;
  BB.taxChoices[3] = rates(0, 40, 10, 25);
  EXPECT_EQ(getVarianceDef(3, TaxKind::taxMid), -2);
  EXPECT_EQ(getVarianceDef(3, TaxKind::taxTop), 3);
  EXPECT_EQ(getVarianceDef(3, TaxKind::taxCorp), -4);
  EXPECT_EQ(getVarianceDef(3, TaxKind::tariffs), 3);
}

TEST(Draws, NormalValueDrawsThreeTimesFromItsRange) {
  Model m(std::nullopt);
  struct Case {
    std::optional<double> mean;
    int64_t range;
  };
  const Case cases[] = {
      {7.5, 14},   {0.5, 1}, {0.2, 1},  {std::nullopt, 10},
      {33.25, 66}, {35, 69}, {200, 399}}; // sums of the last go past the small ones kept worked out
  for (const Case& t : cases) {
    for (int rep = 0; rep < 20; ++rep) {
      Draws draws(*m.tk.rt);
      const double v = getNormalVal(t.mean);
      ASSERT_EQ(draws.seen.size(), 3u);
      int64_t sum = 0;
      for (const auto& d : draws.seen) {
        ASSERT_EQ(d.kind, engine::Draw::Kind::whole);
        ASSERT_EQ(d.max, t.range) << t.mean.value_or(-1);
        sum += static_cast<int64_t>(d.value);
      }
      EXPECT_EQ(v, rnd(static_cast<double>(sum) / 3, 1));
      if (t.range == 1) {
        EXPECT_EQ(v, 1);
      }
    }
  }
  // Sums of three give thirds, rounded to one place.
  EXPECT_EQ(rnd(20.0 / 3, 1), 6.7);
}

TEST(Draws, TheModelsDrawIsQvRandomOnTheSameGenerator) {
  // Bounds of every kind, the ones under 1 included, in turn from the model's draw and from
  // QV.random on two generators of one seed: the same numbers, the same draws recorded (none
  // for a bound under 1), the generators in step.
  Model m(std::nullopt);
  const int64_t bounds[] = {7, 1, 0, -3, 15, 3, 100, int64_t{1} << 40, 2};
  auto run = [&m, &bounds](bool model) {
    m.tk.rt->random().seed(99);
    Draws draws(*m.tk.rt);
    std::vector<int64_t> got;
    for (int rep = 0; rep < 3; ++rep)
      for (int64_t b : bounds)
        got.push_back(model ? draw(b) : QV.random(b));
    got.push_back(static_cast<int64_t>(m.tk.rt->random().raw()));
    return std::make_pair(got, draws.seen.size());
  };
  const auto viaModel = run(true);
  const auto viaQv = run(false);
  EXPECT_EQ(viaModel.first, viaQv.first);
  EXPECT_EQ(viaModel.second, viaQv.second);
  EXPECT_EQ(viaQv.second, 3u * 7u); // no draw for 0 and -3
  EXPECT_EQ(viaModel.first[2], 1);
  EXPECT_EQ(viaModel.first[3], 1);
}

TEST(Draws, NoiseIsSilentButTakesTwoUniformDraws) {
  Model m;
  Draws draws(*m.tk.rt);
  EXPECT_EQ(getNormalDVal(), 0);
  EXPECT_EQ(getNormalDVal(2.0), 0);
  EXPECT_EQ(draws.uniforms(), 4u);
  EXPECT_EQ(draws.seen.size(), 4u);
}

TEST(Draws, SlideRangeIsTwicePctOfTheCentre) {
  EXPECT_NEAR(getSlideRange(10), 4, 1e-12);
  EXPECT_NEAR(getSlideRange(10, 0.1), 2, 1e-12);
  EXPECT_EQ(getSlideRange(0), 0);
}
