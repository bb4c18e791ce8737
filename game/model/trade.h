// World trade of the model module `calculations`: the fixed-total rebalancing and the
// treaty-adjusted trade balance.
#pragma once

#include <optional>

#include "engine/runtime/event_bus.h"
#include "game/model/keys.h"

namespace model::calculations {

// The fixed total of one product over the five countries.
inline constexpr double TRADETOTAL = 100;

// Moves every product's values two thirds of the way back to the total of 100.
void balanceTrade();
// With a product: the treaty-adjusted surplus of it; with a country only: the treaty-adjusted
// trade balance; with neither: 0.
double calcTradeBalance(int country = NOCOUNTRY, std::optional<Product> prod = std::nullopt);
// Registers balanceTrade as the listener of "tradeBalance" (it ignores the event).
engine::ListenerId listenTradeBalance(engine::EventBus& bus);

} // namespace model::calculations
