// The board's calculate action of `utils`: mask and spinner, the country's decade step, then the
// economy scene "balance".
#pragma once

#include "engine/runtime/event.h"

namespace model::utils {

// The country is the event's `country` field (the board copies its target's field into it),
// else currentPlayer. Returns true.
bool calculate(const engine::Event& event);
// One-shot listener of "countryDone" registered by calculate.
bool gotoBalance(const engine::Event& event);
// Forgets a pending return to the economy scene.
void resetCalculateGlobals();

} // namespace model::utils
