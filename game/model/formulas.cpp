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

// Every formula below is written term by term in the order the model states it, so that the
// double results match it bit for bit (the build also forbids fused multiply-add).
struct Country {
  explicit Country(int c)
      : E(BB.econState[static_cast<size_t>(c)]), D(BB.deltas[static_cast<size_t>(c)]),
        R(BB.changedState[static_cast<size_t>(c)]) {
    assert(isCountry(c) && "a formula needs one of the five countries");
  }
  const ByKey<Econ, History>& E;
  const ByKey<Coef, double>& D;
  ChangedState& R;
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

double noise() { return droppedDeviate(); }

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

double calcPriceIndex(int /*d*/, int c) {
  Country k(c);
  const auto& D = k.D;
  const double v = D[Coef::priceIndex] +
                   (D[Coef::workerSalaries] + 1.5 * D[Coef::execSalaries] + D[Coef::intRate]) / 2 -
                   (D[Coef::govtSpend] + D[Coef::consumerSpend]);
  k.R.set(Coef::priceIndex, v - D[Coef::priceIndex]);
  return v;
}

double calcProfit(int d, int c) {
  Country k(c);
  const auto& D = k.D;
  const auto& E = k.E;
  const double N = noise();
  const double s = d >= 3 ? E[Econ::consumerSpend][d - 1] : E[Econ::consumerSpend][d];
  const double v = E[Econ::profit][d] +
                   (D[Coef::priceIndex] + 0.02 * (E[Econ::consumerSpend][d] - s)) -
                   (D[Coef::taxCorp] + D[Coef::execSalaries] + D[Coef::workerSalaries] +
                    D[Coef::intRate] + D[Coef::randPct]) /
                       5 +
                   adjustExec(D[Coef::execSalaries]) + 2 * N - productivityHit(c);
  k.R.set(Econ::profit, v - E[Econ::profit][d]);
  return v;
}

double calcUnempl(int d, int c) {
  Country k(c);
  const auto& D = k.D;
  const auto& E = k.E;
  const double N = noise();
  const double v =
      E[Econ::unempl][d] + (D[Coef::workerSalaries] + D[Coef::priceIndex]) / 2 -
      (D[Coef::govtSpend] + D[Coef::educSpend] + D[Coef::randPct] + D[Coef::militSpend]) / 4 -
      0.3 * k.R.get(Econ::profit) + 2 * N + productivityHit(c);
  k.R.set(Econ::unempl, v - E[Econ::unempl][d]);
  return v;
}

double calcDeficit(int d, int c) {
  Country k(c);
  const auto& D = k.D;
  const auto& E = k.E;
  const double N = noise();
  const double v = E[Econ::deficit][d] +
                   (D[Coef::govtSpend] + D[Coef::educSpend] + D[Coef::militSpend]) / 3 -
                   (D[Coef::taxTop] + D[Coef::taxMid] + D[Coef::taxCorp] + D[Coef::taxInvest]) / 4 -
                   0.4 * k.R.get(Econ::profit) + 2 * N;
  k.R.set(Econ::deficit, v - E[Econ::deficit][d]);
  return v;
}

double calcCol(int d, int c) {
  Country k(c);
  const auto& D = k.D;
  const auto& E = k.E;
  const double N = noise();
  const double v = E[Econ::col][d] + D[Coef::priceIndex] - D[Coef::workerSalaries] + 2 * N;
  k.R.set(Econ::col, v - E[Econ::col][d]);
  return v;
}

double calcCspend(int d, int c) {
  Country k(c);
  const auto& D = k.D;
  const auto& E = k.E;
  const double N = noise();
  const double v = E[Econ::consumerSpend][d] +
                   (D[Coef::workerSalaries] + D[Coef::educSpend] / 4.8) + 2 * N -
                   (D[Coef::taxMid] + D[Coef::priceIndex]) / 2 - k.R.get(Econ::unempl) -
                   0.5 * productivityHit(c);
  k.R.set(Econ::consumerSpend, v - E[Econ::consumerSpend][d]);
  return v;
}

double calcGDP(int d, int c) {
  Country k(c);
  const auto& D = k.D;
  const auto& E = k.E;
  const double v =
      E[Econ::GDP][d] + (E[Econ::consumerSpend][d] - 5 + D[Coef::randPct] + D[Coef::govtSpend] +
                         D[Coef::educSpend] + D[Coef::militSpend]) /
                            5;
  k.R.set(Econ::GDP, v - E[Econ::GDP][d]);
  return v;
}

double calcGap(int d, int c) {
  Country k(c);
  const auto& D = k.D;
  const auto& E = k.E;
  const double N = noise();
  const double vTop = getVarianceDef(c, TaxKind::taxTop);
  const double vCorp = getVarianceDef(c, TaxKind::taxCorp);
  const double vMid = getVarianceDef(c, TaxKind::taxMid);
  const double v = E[Econ::gap][d] +
                   (D[Coef::execSalaries] / 1.5 * (1 - vTop * 5 / 100) +
                    2 * D[Coef::execSalaries] / 3 * (1 - vCorp * 5 / 100)) /
                       2 -
                   (D[Coef::workerSalaries] + D[Coef::educSpend]) / 2.5 * (1 - vMid * 5 / 100) +
                   2 * N;
  k.R.set(Econ::gap, v - E[Econ::gap][d]);
  return v;
}

void calcIndicators(int d, int c) {
  auto& E = BB.econState[static_cast<size_t>(c)];
  BB.deltas[static_cast<size_t>(c)][Coef::priceIndex] = calcPriceIndex(d, c);
  E[Econ::profit].set(d + 1, calcProfit(d, c));
  E[Econ::unempl].set(d + 1, calcUnempl(d, c));
  E[Econ::deficit].set(d + 1, calcDeficit(d, c));
  E[Econ::col].set(d + 1, calcCol(d, c));
  E[Econ::consumerSpend].set(d + 1, calcCspend(d, c));
  E[Econ::GDP].set(d + 1, calcGDP(d, c));
  E[Econ::gap].set(d + 1, calcGap(d, c));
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
