// The priority and tax pickers: the current player's first and second priority, and the tax
// change of the decade, chosen without cards.
#pragma once

#include "engine/display/input.h"

namespace views {

// Each opens its picker in the slot pmodel and returns true; the event is not used. A confirmed
// choice sets the step in doneSets and sends "priotaxSet" {country, value} on the bus.
bool priorities(const engine::TapEvent* event = nullptr);
bool taxes(const engine::TapEvent* event = nullptr);

} // namespace views
