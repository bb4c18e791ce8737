// The decade coordinator: chains the simulated countries after the human players, applies
// foreign aid, and closes the decade when all five are done.
#pragma once

#include <functional>

#include <cstdint>

#include <nlohmann/json.hpp>

#include "engine/runtime/event.h"

namespace model::turns {

// Listener of "countryDone" {value, country}. Returns true.
bool MenuSetDone(const engine::Event& event);
// Listener of "resetGame" {action}: the decade on "reset", the simulated countries, and the
// end of every timer this coordinator started for the game that is being left.
void MenuRestart(const engine::Event& event);
// Listeners of "hideSettings" and "bustedCountry": the coordinator has no control or mark to
// change. Return true.
bool MenuhideSettings(const engine::Event& event);
bool MenuSetBusted(const engine::Event& event);

// Which rules close a decade: the board's, or those of the country choice scene (no foreign
// aid, no renewed busts, no decade close of the model, no "doneSimulation" or "gameOver"; its
// own summary at the last decade). The decade screen shown last chooses.
enum class Rules { board, choice };
void useRules(Rules rules);
Rules rules();

// The choice rules' state: a decade started in the scene and not closed yet; the summary given
// in this game (cleared by every "resetGame" with action "reset").
void setStartNext(bool on);
bool startNext();
bool summarized();

// Decade closes so far, under either rules.
uint64_t closes();

// The store game services' listener of game events: an alert with what the event carries.
void gameListener(const nlohmann::json& event);

// Timers this coordinator has started that have not fired yet.
size_t pendingTimers();

// Called after the decade close's balanceTrade and showEndDecade (traces).
void setCloseObserver(std::function<void()> fn);

// Registers the model's cycle listeners on the bus of QV's runtime, in start-up order: the
// decade step ("calculateDecade"), the end-of-game reset of the summary flag, then the
// coordinator's four. Replaces an earlier registration.
void loadTurns();
// Forgets the coordinator's timers, observer and listeners, registering none.
void resetTurnsGlobals();

} // namespace model::turns
