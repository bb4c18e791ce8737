// Trade surpluses, balances and the rebalancing of each product towards its fixed total.
#include "game/model/trade.h"

#include <array>

#include "common/core/qv.h"
#include "game/model/app_utils.h"
#include "game/model/events.h"
#include "game/model/model_ui.h"

namespace model {

namespace utils {

double tbalCalc(int country, std::optional<Product> item) {
  if (!isCountry(country) || !item) return 0;
  const size_t c = static_cast<size_t>(country);
  const double value = BB.currentValues[c][*item];
  if (!BB.populations[c]) {
    const std::string line = "error, no populations for " + BB.countryName(country);
    if (BB.ui)
      BB.ui->logglyLog(line);
    else
      QV.console(line);
    return value;
  }
  return value - *BB.populations[c];
}

double adjustForTreaty(int country, std::optional<Product> item) {
  if (!isCountry(country) || !item) return 0;
  const double s = tbalCalc(country, item);
  const int partner = BB.treaties[static_cast<size_t>(country)][*item];
  if (isCountry(partner)) return (s + tbalCalc(partner, item)) / 2;
  return s;
}

double calcTradeBal(int country) {
  if (!isCountry(country)) return 0;
  const size_t c = static_cast<size_t>(country);
  // Before the first reset there is no population; the surplus is then the whole production,
  // as tbalCalc counts it.
  const double pop = BB.populations[c].value_or(0);
  double sum = 0;
  for (Product p : all<Product>())
    sum = sum + BB.tradePrices[c][p] * (BB.currentValues[c][p] - pop);
  return sum;
}

} // namespace utils

namespace calculations {

void balanceTrade() {
  constexpr size_t N = NUMCOUNTRIES;
  // The weight of the last of `last` places (from 1): (N - last) / 15, worked out once.
  static constexpr std::array<double, N + 1> placeWeight = [] {
    std::array<double, N + 1> w{};
    for (size_t last = 0; last <= N; ++last)
      w[last] = static_cast<double>(N - last) / 15;
    return w;
  }();
  struct Entry {
    double value;
    double* cell; // where the value stands in BB.currentValues
  };
  for (Product p : all<Product>()) {
    double total = 0;
    // Countries by ascending value; equal values keep play order. The values travel with their
    // countries, but the comparisons are the ones of a sort by index, in the same order, so
    // that a NaN leaves the same order as ever.
    std::array<Entry, N> sorted; // each place is written before it is read
    // Unrolled over the five countries, the sort keeps its places in registers.
#pragma GCC unroll 5
    for (size_t i = 0; i < N; ++i) {
      double& cell = BB.currentValues[i][p];
      const Entry e{cell, &cell};
      total = total + e.value;
      size_t j = i;
      for (; j > 0 && sorted[j - 1].value > e.value; --j)
        sorted[j] = sorted[j - 1];
      sorted[j] = e;
    }
    const double gap = TRADETOTAL - total;
    auto move = [&](size_t place, double w) {
      double& cv = *sorted[place].cell;
      cv = cv + gap * w;
    };
    // Usually no two values are equal: place i (from 1) then earns (5 - i) / 15.
    bool distinct = true;
#pragma GCC unroll 5
    for (size_t i = 1; i < N; ++i)
      distinct = distinct && sorted[i - 1].value < sorted[i].value;
    if (distinct) {
#pragma GCC unroll 5
      for (size_t i = 0; i < N; ++i)
        move(i, placeWeight[i + 1]);
      continue;
    }
    // Equal values above 1 share the mean weight of their places; equal values of 1 or less
    // each end with the weight of their last place.
    for (size_t first = 0; first < N;) {
      const double v = sorted[first].value;
      size_t last = first + 1; // one past the group of equal values
      while (last < N && sorted[last].value == v)
        ++last;
      double w;
      if (v > 1 && last > first + 1) {
        double sum = 0;
        for (size_t place = first + 1; place <= last; ++place)
          sum = sum + placeWeight[place];
        w = sum / static_cast<double>(last - first);
      } else {
        // A place of its own (where (0 + (N - place) / 15) / 1 is that same quotient, exactly),
        // or a group at or below 1: the weight of the last place.
        w = placeWeight[last];
      }
      for (size_t i = first; i < last; ++i)
        move(i, w);
      first = last;
    }
  }
}

double calcTradeBalance(int country, std::optional<Product> prod) {
  if (prod) return utils::adjustForTreaty(country, prod);
  if (!isCountry(country)) return 0;
  const size_t c = static_cast<size_t>(country);
  double sum = 0;
  for (Product p : all<Product>())
    sum = sum + BB.tradePrices[c][p] * utils::adjustForTreaty(country, p);
  return sum;
}

engine::ListenerId listenTradeBalance(engine::EventBus& bus) {
  return bus.listenFor(eventNames::tradeBalance, [](const engine::Event&) {
    balanceTrade();
    return true;
  });
}

} // namespace calculations

} // namespace model
