// Trade surpluses, balances and the rebalancing of each product towards its fixed total.
#include "game/model/trade.h"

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
  for (Product p : all<Product>()) {
    std::array<double, N> value{};
    double total = 0;
    for (size_t c = 0; c < N; ++c) {
      value[c] = BB.currentValues[c][p];
      total = total + value[c];
    }
    // Countries by ascending value; equal values keep play order.
    std::array<size_t, N> order{};
    for (size_t i = 0; i < N; ++i) {
      size_t j = i;
      for (; j > 0 && value[order[j - 1]] > value[i]; --j)
        order[j] = order[j - 1];
      order[j] = i;
    }
    // Place i (from 1) earns (5 - i) / 15. Equal values above 1 share the mean weight of their
    // places; equal values of 1 or less each end with the weight of their last place.
    std::array<double, N> weight{};
    for (size_t first = 0; first < N;) {
      const double v = value[order[first]];
      size_t last = first + 1; // one past the group of equal values
      while (last < N && value[order[last]] == v)
        ++last;
      double w;
      if (v > 1 && last == first + 1) {
        // A place of its own: (0 + (N - place) / 15) / 1 is that same quotient, exactly.
        w = static_cast<double>(N - last) / 15;
      } else if (v > 1) {
        double sum = 0;
        for (size_t place = first + 1; place <= last; ++place)
          sum = sum + static_cast<double>(N - place) / 15;
        w = sum / static_cast<double>(last - first);
      } else {
        w = static_cast<double>(N - last) / 15;
      }
      for (size_t i = first; i < last; ++i)
        weight[order[i]] = w;
      first = last;
    }
    const double gap = TRADETOTAL - total;
    for (size_t c = 0; c < N; ++c) {
      double& cv = BB.currentValues[c][p];
      cv = cv + gap * weight[c];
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
