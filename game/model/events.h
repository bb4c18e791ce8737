// The names of the bus events the model sends and hears, in one place.
#pragma once

namespace model::eventNames {

// {action}: "reset" starts a new game; every model module clears its part.
inline constexpr char resetGame[] = "resetGame";
// {country}: one country's decade step.
inline constexpr char calculateDecade[] = "calculateDecade";
// {value, country}: a country's step (or another task of it) is done.
inline constexpr char countryDone[] = "countryDone";
// Every simulated country of the decade has reported.
inline constexpr char doneSimulation[] = "doneSimulation";
// Sent 1500 ms after the end-of-game summary.
inline constexpr char gameOver[] = "gameOver";
// Rebalances the trade of every country.
inline constexpr char tradeBalance[] = "tradeBalance";
// {action}: hides the settings overlay.
inline constexpr char hideSettings[] = "hideSettings";
// A country went bust.
inline constexpr char bustedCountry[] = "bustedCountry";

} // namespace model::eventNames
