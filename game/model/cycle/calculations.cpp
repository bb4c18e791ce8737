// The decade step of one country, heard on "calculateDecade".
#include "game/model/cycle/calculations.h"

#include <cmath>
#include <limits>

#include "common/core/device.h"
#include "common/core/qv.h"
#include "common/core/settings.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/same_text.h"
#include "game/model/app_utils.h"
#include "game/model/draws.h"
#include "game/model/events.h"

using common::device;
using common::lobal;

namespace model {
bool TESTSTRAT = false;
// Set by the board when it accepts a card or the calculate button: the economy scene then shows
// only the country's economy view.
bool ECONONLY = false;
} // namespace model

namespace model::calculations {

namespace {

struct Module {
  PerCountry<StepRecord> steps{};
  // Built once per country name and reused: the per-decade path allocates no event.
  PerCountry<engine::Event> doneEvents;
  PerCountry<std::string> doneNames; // the name each cached event carries
  std::function<void(int)> stepObserver;
  engine::Subscription onCalculate, onReset;
  // Whether a developer device shows console lines with debugging off; read at load and at
  // every reset, so the per-decade path need not look it up in the settings each time.
  bool rhv = false;
};
Module M;

bool consoleOn() { return common::DEBUG || device.isHTML5 || M.rhv; }

bool isNPC(int country) {
  for (int c : BB.NPCs)
    if (c == country) return true;
  return false;
}

Product productAt(int64_t place) { return static_cast<Product>(place - 1); }

// Detailed spend: the products by share, highest first; of equal shares the earlier product.
PrioOrder orderByShare(const Weights& w) {
  PrioOrder out{};
  size_t n = 0;
  for (Product p : all<Product>()) {
    size_t at = n;
    for (size_t i = 0; i < n; ++i)
      if (w[out[i]] < w[p]) {
        at = i;
        break;
      }
    for (size_t i = n; i > at; --i)
      out[i] = out[i - 1];
    out[at] = p;
    ++n;
  }
  return out;
}

void dispatchDone(int country) {
  if (M.stepObserver) M.stepObserver(country);
  engine::Runtime* rt = QV.runtime();
  if (!rt) return;
  const size_t ci = static_cast<size_t>(country);
  engine::Event& e = M.doneEvents[ci];
  const std::string& name = BB.countryName(country);
  if (e.name.empty() || !engine::sameText(M.doneNames[ci], name)) {
    e = events::countryDone("calculate", name);
    M.doneNames[ci] = name;
  }
  rt->bus().broadcast(e);
}

} // namespace

const StepRecord& lastStep(int country) { return M.steps[static_cast<size_t>(country)]; }

void setStepObserver(std::function<void(int)> fn) { M.stepObserver = std::move(fn); }

std::array<double, 7> setDistribution(std::optional<double> cpct) {
  const double p = cpct ? *cpct : BB.PCTAVAIL;
  // The ranges of the four draws depend on p alone, which is mostly the last step's p again.
  static double rangesOf = std::numeric_limits<double>::quiet_NaN();
  static std::array<int64_t, 4> ranges{};
  if (!(p == rangesOf)) {
    for (size_t i = 0; i < 4; ++i)
      ranges[i] = utils::normalRange(p * PRIODIST[i]);
    rangesOf = p;
  }
  std::array<double, 7> shares{};
  double sum = 0;
  for (size_t i = 0; i < 4; ++i) {
    shares[i] = utils::normalOfRange(ranges[i]) / 100; // getNormalVal(p * PRIODIST[i])
    sum += shares[i];
  }
  const double rest = (p / 100 - sum) / 3;
  for (size_t i = 4; i < 7; ++i)
    shares[i] = rest;
  if (consoleOn()) {
    std::string line = "percents: ";
    for (size_t i = 0; i < shares.size(); ++i)
      line += (i ? ", " : "") + str(shares[i]);
    QV.console(line);
  }
  return shares;
}

PrioOrder setPrioOrder(int country, bool issim) {
  return setPrioOrder(country, issim, utils::decade());
}

namespace {

// setPrioOrder with the early warning's set already looked up (used only when issim).
PrioOrder prioOrderWarned(int country, bool issim, int d, EconSet warned) {
  const size_t ci = static_cast<size_t>(country);
  std::array<std::optional<Product>, 2> pair{};
  if (issim) {
    const Strategy strategy = BB.npcPriorities[ci].value_or(Strategy::random);
    if (auto first = warned.first()) {
      const EconFix& fix = Blackboard::econFixes[*first];
      pair = {fix.first, fix.second};
      BB.taxChoices[ci] = fix.taxes;
    } else if (strategy == Strategy::random) {
      BB.taxChoices[ci] = Blackboard::strategies[Strategy::random].taxes;
      const Product first = productAt(utils::draw(7));
      Product second = first;
      while (second == first)
        second = productAt(utils::draw(7));
      pair = {first, second};
    } else {
      const StrategyDef& s = Blackboard::strategies[strategy];
      BB.taxChoices[ci] = s.taxes;
      if (d <= 1 || utils::draw(3) == 1)
        pair = s.major;
      else if (utils::draw(3) == 1)
        pair = {s.minor, s.major[1]};
      else
        pair = {s.major[0], s.minor};
    }
    BB.countries[ci].prio = pair;
  } else {
    pair = BB.countries[ci].prio;
  }

  // The products not yet placed, in product order, one byte each from the lowest: taking one
  // out closes the gap, as erasing from a list would.
  uint64_t rest = 0;
  for (size_t i = 0; i < COUNT<Product>; ++i)
    rest |= uint64_t{i} << (8 * i);
  auto take = [&rest](size_t at) {
    const unsigned shift = static_cast<unsigned>(8 * at);
    const uint64_t below = rest & ((uint64_t{1} << shift) - 1);
    const auto p = static_cast<Product>((rest >> shift) & 0xff);
    rest = below | (rest >> shift >> 8 << shift);
    return p;
  };
  PrioOrder order{};
  size_t n = 0;
  auto lead = [&](std::optional<Product> p) {
    if (!p) return;
    // Its place among those left: one less for each product before it already placed.
    size_t at = static_cast<size_t>(*p);
    for (size_t i = 0; i < n; ++i) {
      if (order[i] == *p) return;
      if (order[i] < *p) --at;
    }
    order[n++] = take(at);
  };
  if (TESTSTRAT && issim && BB.countryName(country) == "Alhambra") {
    lead(Product::humanities);
    lead(Product::security);
  } else {
    lead(pair[0]);
    lead(pair[1]);
  }
  // The rest in random order: each pick takes a place among those still left.
  for (size_t left = order.size() - n; left > 0; --left)
    order[n++] = take(static_cast<size_t>(utils::draw(static_cast<int64_t>(left)) - 1));
  return order;
}

} // namespace

PrioOrder setPrioOrder(int country, bool issim, int d) {
  return prioOrderWarned(country, issim, d,
                         issim ? utils::isBusted(country, true, d).warned : EconSet{});
}

const ByKey<Coef, double>& multiplyEffects(int country, const Weights& weights, double rate,
                                           const TaxRates& taxChoices) {
  const size_t ci = static_cast<size_t>(country);
  auto& D = BB.deltas[ci];
  if (BB.doneSets[ci].calculate) return D;
  // Local copies: writes into the deltas could otherwise alias every table read below.
  const Weights w = weights;
  const auto& effects = BB.priorityEffects;
  const auto& taxEffects = BB.taxEffects;
  // Each parameter sums its product terms in product order, then its tax terms in tax order,
  // exactly as one parameter at a time would; running the parameters side by side only saves
  // the loop work.
  constexpr size_t NP = COUNT<Param>;
  static constexpr std::array<Coef, NP> coefs = [] {
    std::array<Coef, NP> c{};
    for (size_t j = 0; j < NP; ++j)
      c[j] = coefOf(static_cast<Param>(j));
    return c;
  }();
  std::array<double, NP> x{};
#pragma GCC unroll 5
  for (size_t j = 0; j < NP; ++j)
    x[j] = D[coefs[j]];
  for (size_t i = 0; i < COUNT<Product>; ++i) {
    const Product p = static_cast<Product>(i);
    const double wp = w[p];
#pragma GCC unroll 5
    for (size_t j = 0; j < NP; ++j)
      x[j] += ECONSHIFT * (wp * effects[p][static_cast<Param>(j)]);
  }
  for (TaxKind k : Blackboard::taxOptions) {
    // The tax step of this decade; a kind at its reference rate (t = 0) changes nothing.
    const double tk = (taxChoices[k] - Blackboard::taxDefaults[k]) / 5;
    if (tk == 0) continue;
#pragma GCC unroll 5
    for (size_t j = 0; j < NP; ++j)
      x[j] += rate * tk * x[j] * taxEffects[k][static_cast<Param>(j)];
  }
#pragma GCC unroll 5
  for (size_t j = 0; j < NP; ++j)
    D[coefs[j]] = x[j];
  const double priceMod = PRICE2TRADE * D[Coef::priceIndex];
  auto& values = BB.currentValues[ci];
  auto& prices = BB.tradePrices[ci];
  D[Coef::educSpend] += PRIOSHIFT * w[Product::education];
  D[Coef::militSpend] += PRIOSHIFT * w[Product::security];
#pragma GCC unroll 7
  for (size_t i = 0; i < COUNT<Product>; ++i) {
    const Product p = static_cast<Product>(i);
    // Weight times value first: (15 * 0.05 * -0.1) * 20 lands just below -1.5 in doubles and
    // would round to -2, where the step means round(-1.5) = -1.
    values[p] += common::roundHalfUp(15 * PRIOSHIFT * (w[p] * values[p]));
    prices[p] += priceMod * prices[p];
  }
  return D;
}

void calcAll(int country) { calcAll(country, utils::decade()); }

namespace {

// calcAll of one country; `limits` is its check at d when the caller has it already.
void finishCountry(int c, int d, const utils::BustResult* limits) {
  const size_t ci = static_cast<size_t>(c);
  utils::calcIndicators(d, c);
  const utils::BustResult r = limits ? *limits : utils::isBusted(c, false, d);
  if (!r.busted.empty()) BB.busted.push_back({c, r.busted});
  if (!r.warned.empty()) BB.warnings.push_back({c, r.warned});
  BB.doneSets[ci].calculate = true;
  dispatchDone(c);
}

} // namespace

void calcAll(int country, int d) {
  if (isCountry(country)) {
    finishCountry(country, d, nullptr);
  } else {
    for (int c = 0; c < NUMCOUNTRIES; ++c)
      finishCountry(c, d, nullptr);
  }
}

void calcOneCountry(int country) {
  if (!isCountry(country)) return;
  const size_t ci = static_cast<size_t>(country);
  if (BB.doneSets[ci].calculate) return;
  StepRecord& step = M.steps[ci];
  step.weights.fill(0);

  const int d = utils::decade();
  // The step writes the indicators at d + 1 only, so one look at those of d serves both the
  // early warning before it and the limits after it.
  const utils::BothLimits limits = utils::checkBothLimits(country, d);
  const auto& selection = BB.prioritySelections[ci];
  if (selection && lobal.allPriorities()) {
    step.weights = *selection;
    step.order = orderByShare(step.weights);
  } else {
    const double pct = BB.foreignAid[ci] != NOCOUNTRY ? BB.PCTAVAIL - 5 : BB.PCTAVAIL;
    const auto shares = setDistribution(pct);
    const bool sim = isNPC(country);
    step.order = prioOrderWarned(country, sim, d, sim ? limits.earlyWarned : EconSet{});
    for (size_t i = 0; i < step.order.size(); ++i)
      step.weights[step.order[i]] = shares[i];
  }
  BB.choices[ci].set(d, {step.order[0], step.order[1]});
  step.rate = TAXRATE + (static_cast<double>(utils::draw(15)) - 7.5) / 1000;
  multiplyEffects(country, step.weights, step.rate, BB.taxChoices[ci]);
  finishCountry(country, d, &limits.normal);
}

bool calcOneCountry(const engine::Event& event) {
  // The coordinator's events carry the country's place beside its name.
  if (event.index >= 0) {
    calcOneCountry(event.index);
    return true;
  }
  // The name read in place: Event::text would copy it on every step.
  const auto it = event.fields.find("country");
  const bool named = it != event.fields.end() && it->is_string();
  calcOneCountry(BB.countryIndex(named ? std::string_view(it->get_ref<const std::string&>())
                                       : std::string_view()));
  return true;
}

void resetCalculationsGlobals() {
  M = Module{};
  TESTSTRAT = false;
  ECONONLY = false;
}

void loadCalculations() {
  engine::Runtime* rt = QV.runtime();
  M = Module{};
  M.rhv = lobal.isRHV();
  if (!rt) return;
  M.onCalculate = rt->bus().subscribe(eventNames::calculateDecade,
                                      [](const engine::Event& e) { return calcOneCountry(e); });
  M.onReset = rt->bus().subscribe(eventNames::resetGame, [](const engine::Event&) {
    M.rhv = lobal.isRHV();
    return false;
  });
}

} // namespace model::calculations
