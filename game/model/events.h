// The names of the bus events the model and the screens send and hear, in one place, and one
// builder per event that gives it its fields.
#pragma once

#include <string>

#include "engine/runtime/event.h"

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
// {target}: a country went bust.
inline constexpr char bustedCountry[] = "bustedCountry";
// {country}: a player's calculate tap; handed to utils::calculate, not sent on the bus.
inline constexpr char calculate[] = "calculate";
// {country, value}: a picker set a step of the country's turn (between the screens).
inline constexpr char priotaxSet[] = "priotaxSet";
// {result}: the server's list of this player's games (between the screens).
inline constexpr char myGames[] = "myGames";

} // namespace model::eventNames

namespace model::events {

inline engine::Event resetGame() {
  return engine::Event(eventNames::resetGame, {{"action", "reset"}});
}
inline engine::Event calculateDecade(const std::string& country) {
  return engine::Event(eventNames::calculateDecade, {{"country", country}});
}
inline engine::Event countryDone(const std::string& value, const std::string& country) {
  return engine::Event(eventNames::countryDone, {{"value", value}, {"country", country}});
}
inline engine::Event doneSimulation() { return engine::Event(eventNames::doneSimulation); }
inline engine::Event gameOver() { return engine::Event(eventNames::gameOver); }
inline engine::Event hideSettings() {
  return engine::Event(eventNames::hideSettings, {{"action", true}});
}
inline engine::Event calculate(const std::string& country) {
  return engine::Event(eventNames::calculate, {{"country", country}});
}
inline engine::Event priotaxSet(const std::string& country, const std::string& value) {
  return engine::Event(eventNames::priotaxSet, {{"country", country}, {"value", value}});
}
inline engine::Event myGames(const engine::Json& result) {
  return engine::Event(eventNames::myGames, {{"result", result}});
}

} // namespace model::events
