// The price index and the seven indicator formulas, with their helpers and random draws.
#include <array>
#include <cassert>
#include <cmath>

#include "common/core/qv.h"
#include "common/core/settings.h"
#include "engine/runtime/runtime.h"
#include "game/model/app_utils.h"
#include "game/model/draws.h"

namespace model::utils {

namespace {

// What the formulas of one country step read: the country's tables at decade d, and its
// productivity hit, which no formula of the step changes (the step writes only the price-index
// delta and the indicators after d), so it is worked out once.
struct Country {
  Country(int c, int decade, bool drawsNoise = true)
      : E(BB.econState[static_cast<size_t>(c)]), D(BB.deltas[static_cast<size_t>(c)]),
        R(BB.changedState[static_cast<size_t>(c)]), c(c), d(decade), hit(productivityHit(c)),
        drawsNoise(drawsNoise) {
    assert(isCountry(c) && "a formula needs one of the five countries");
  }
  // Indicator k at d.
  double now(Econ k) const { return E[k][d]; }

  const ByKey<Econ, History>& E;
  const ByKey<Coef, double>& D;
  ChangedState& R;
  int c;
  int d;
  double hit;
  bool drawsNoise; // false once the step has drawn every formula's noise ahead
};

// The pair of a Box-Muller deviate is drawn and dropped: the draws keep every later draw of the
// game where it has always been. Inline, as six formulas of every country step take one.
inline double droppedDeviate() {
  if (engine::Runtime* rt = QV.runtime()) {
    rt->random().uniform();
    rt->random().uniform();
  }
  return 0;
}

// The noise of one formula (always 0).
double noise(const Country& k) { return k.drawsNoise ? droppedDeviate() : 0; }

// The six formulas of a step that take a noise draw, two uniform draws each.
constexpr size_t STEP_NOISE_DRAWS = 12;

} // namespace

int decade() { return static_cast<int>(common::lobal.decade()); }

double adjustExec(double s) {
  if (s > 0) return 0;
  return std::pow(10 * s / MULTIP, 3) / 10;
}

double productivityHit(int c) {
  assert(isCountry(c) && "productivityHit needs one of the five countries");
  const auto& D = BB.deltas[static_cast<size_t>(c)];
  const double x = D[Coef::unionRate] - D[Coef::workerSalaries];
  return x > 0.6 ? x : 0.33 * x;
}

double getVarianceDef(int c, TaxKind item) {
  return (BB.taxChoices[static_cast<size_t>(c)][item] - Blackboard::taxDefaults[item]) / 5;
}

namespace {

// Every formula below is written term by term in the order the model states it, so that the
// double results match it bit for bit (the build also forbids fused multiply-add). Each reads
// the indicators at d and writes its change into changedState; calcIndicators runs them in the
// model's order on one Country.

[[gnu::always_inline]] inline double priceIndexOf(const Country& k) {
  const auto& D = k.D;
  const double v = D[Coef::priceIndex] +
                   (D[Coef::workerSalaries] + 1.5 * D[Coef::execSalaries] + D[Coef::intRate]) / 2 -
                   (D[Coef::govtSpend] + D[Coef::consumerSpend]);
  k.R.set(Coef::priceIndex, v - D[Coef::priceIndex]);
  return v;
}

[[gnu::always_inline]] inline double profitOf(const Country& k) {
  const auto& D = k.D;
  const double N = noise(k);
  const double now = k.now(Econ::profit);
  const double spend = k.now(Econ::consumerSpend);
  const double s = k.d >= 3 ? k.E[Econ::consumerSpend][k.d - 1] : spend;
  const double v = now + (D[Coef::priceIndex] + 0.02 * (spend - s)) -
                   (D[Coef::taxCorp] + D[Coef::execSalaries] + D[Coef::workerSalaries] +
                    D[Coef::intRate] + D[Coef::randPct]) /
                       5 +
                   adjustExec(D[Coef::execSalaries]) + 2 * N - k.hit;
  k.R.set(Econ::profit, v - now);
  return v;
}

[[gnu::always_inline]] inline double unemplOf(const Country& k) {
  const auto& D = k.D;
  const double N = noise(k);
  const double now = k.now(Econ::unempl);
  const double v =
      now + (D[Coef::workerSalaries] + D[Coef::priceIndex]) / 2 -
      (D[Coef::govtSpend] + D[Coef::educSpend] + D[Coef::randPct] + D[Coef::militSpend]) / 4 -
      0.3 * k.R.get(Econ::profit) + 2 * N + k.hit;
  k.R.set(Econ::unempl, v - now);
  return v;
}

[[gnu::always_inline]] inline double deficitOf(const Country& k) {
  const auto& D = k.D;
  const double N = noise(k);
  const double now = k.now(Econ::deficit);
  const double v = now + (D[Coef::govtSpend] + D[Coef::educSpend] + D[Coef::militSpend]) / 3 -
                   (D[Coef::taxTop] + D[Coef::taxMid] + D[Coef::taxCorp] + D[Coef::taxInvest]) / 4 -
                   0.4 * k.R.get(Econ::profit) + 2 * N;
  k.R.set(Econ::deficit, v - now);
  return v;
}

[[gnu::always_inline]] inline double colOf(const Country& k) {
  const auto& D = k.D;
  const double N = noise(k);
  const double now = k.now(Econ::col);
  const double v = now + D[Coef::priceIndex] - D[Coef::workerSalaries] + 2 * N;
  k.R.set(Econ::col, v - now);
  return v;
}

[[gnu::always_inline]] inline double cspendOf(const Country& k) {
  const auto& D = k.D;
  const double N = noise(k);
  const double now = k.now(Econ::consumerSpend);
  const double v = now + (D[Coef::workerSalaries] + D[Coef::educSpend] / 4.8) + 2 * N -
                   (D[Coef::taxMid] + D[Coef::priceIndex]) / 2 - k.R.get(Econ::unempl) -
                   0.5 * k.hit;
  k.R.set(Econ::consumerSpend, v - now);
  return v;
}

[[gnu::always_inline]] inline double gdpOf(const Country& k) {
  const auto& D = k.D;
  const double now = k.now(Econ::GDP);
  const double v = now + (k.now(Econ::consumerSpend) - 5 + D[Coef::randPct] + D[Coef::govtSpend] +
                          D[Coef::educSpend] + D[Coef::militSpend]) /
                             5;
  k.R.set(Econ::GDP, v - now);
  return v;
}

[[gnu::always_inline]] inline double gapOf(const Country& k) {
  const auto& D = k.D;
  const double N = noise(k);
  const double vTop = getVarianceDef(k.c, TaxKind::taxTop);
  const double vCorp = getVarianceDef(k.c, TaxKind::taxCorp);
  const double vMid = getVarianceDef(k.c, TaxKind::taxMid);
  const double now = k.now(Econ::gap);
  const double v = now +
                   (D[Coef::execSalaries] / 1.5 * (1 - vTop * 5 / 100) +
                    2 * D[Coef::execSalaries] / 3 * (1 - vCorp * 5 / 100)) /
                       2 -
                   (D[Coef::workerSalaries] + D[Coef::educSpend]) / 2.5 * (1 - vMid * 5 / 100) +
                   2 * N;
  k.R.set(Econ::gap, v - now);
  return v;
}

} // namespace

double calcPriceIndex(int d, int c) { return priceIndexOf(Country(c, d)); }
double calcProfit(int d, int c) { return profitOf(Country(c, d)); }
double calcUnempl(int d, int c) { return unemplOf(Country(c, d)); }
double calcDeficit(int d, int c) { return deficitOf(Country(c, d)); }
double calcCol(int d, int c) { return colOf(Country(c, d)); }
double calcCspend(int d, int c) { return cspendOf(Country(c, d)); }
double calcGDP(int d, int c) { return gdpOf(Country(c, d)); }
double calcGap(int d, int c) { return gapOf(Country(c, d)); }

void calcIndicators(int d, int c) {
  // Each formula reads the indicators at d (and d - 1) and the step writes them at d + 1, so no
  // write changes what a later formula reads: a write at decade 1 or before comes only from a
  // d below 1, whose reads are NaN either way.
  // The formulas draw nothing but their dropped noise, so the step's noise is drawn in one go
  // ahead of them: the same draws in the same order.
  if (engine::Runtime* rt = QV.runtime()) rt->random().skip(STEP_NOISE_DRAWS);
  const Country k(c, d, false);
  auto& E = BB.econState[static_cast<size_t>(c)];
  BB.deltas[static_cast<size_t>(c)][Coef::priceIndex] = priceIndexOf(k);
  E[Econ::profit].set(d + 1, profitOf(k));
  E[Econ::unempl].set(d + 1, unemplOf(k));
  E[Econ::deficit].set(d + 1, deficitOf(k));
  E[Econ::col].set(d + 1, colOf(k));
  E[Econ::consumerSpend].set(d + 1, cspendOf(k));
  E[Econ::GDP].set(d + 1, gdpOf(k));
  E[Econ::gap].set(d + 1, gapOf(k));
}

int64_t normalRange(std::optional<double> mean) {
  double m = mean ? 2 * *mean - 1 : 10;
  if (m == 0) m = 1;
  double k = std::ceil(m);
  if (!(k >= 1)) k = 1; // a mean under 0.5 (or none that reads as a number)
  if (k > 1e15) k = 1e15;
  return static_cast<int64_t>(k);
}

double getNormalVal(std::optional<double> mean) { return normalOfRange(normalRange(mean)); }

double getNormalDVal(std::optional<double> /*sd*/) { return droppedDeviate(); }

double getSlideRange(double center, double pct) { return (1 + pct) * center - (1 - pct) * center; }

} // namespace model::utils
