// The decade step of one country: priority weights and order, the tax-change rate, the effect
// tables, production and trade prices, then the seven indicators and the limits.
#pragma once

#include <array>
#include <functional>
#include <optional>

#include "engine/runtime/event.h"
#include "engine/runtime/event_bus.h"
#include "game/model/blackboard.h"

namespace model {
// The strategy test switch: the board sets it at every show; the model reads it.
extern bool TESTSTRAT;
// The economy scene shows only the current country's economy view (set by the board).
extern bool ECONONLY;
} // namespace model

namespace model::calculations {

using Weights = ByKey<Product, double>;
using PrioOrder = std::array<Product, COUNT<Product>>;

// Listener of "calculateDecade" {country}. Returns true.
bool calcOneCountry(const engine::Event& event);
// The same for a country by place (what the listener does once it has the country).
void calcOneCountry(int country);

// The shares of the ranks 1 to 7 for cpct percent of the budget (PCTAVAIL when absent).
std::array<double, 7> setDistribution(std::optional<double> cpct = std::nullopt);
// The seven products, first and second priority first.
PrioOrder setPrioOrder(int country, bool issim);
// The same at decade index d.
PrioOrder setPrioOrder(int country, bool issim, int d);
// Adds the decade's priority and tax effects to the country's deltas and grows its production
// and trade prices. Nothing when the country is already computed this decade.
const ByKey<Coef, double>& multiplyEffects(int country, const Weights& weights, double rate,
                                           const TaxRates& taxChoices);
// Computes index d + 1 of the country's indicators, tests the limits, flags it done and
// dispatches "countryDone". Without a country: all five in countryNames order.
void calcAll(int country = NOCOUNTRY);
void calcAll(int country, int d);

// What the latest step of a country used, for traces and tests.
struct StepRecord {
  Weights weights{};
  PrioOrder order{};
  double rate = 0;
};
const StepRecord& lastStep(int country);

// Called when calcAll has computed a country, just before its "countryDone" (traces).
void setStepObserver(std::function<void(int country)> fn);

// Registers calcOneCountry on "calculateDecade" of the bus of QV's runtime, replacing an
// earlier registration.
void loadCalculations();
// Forgets the step records, the observer and the listeners, and switches TESTSTRAT and
// ECONONLY off.
void resetCalculationsGlobals();

} // namespace model::calculations
