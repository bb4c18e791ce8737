// The decade close's end-of-game logic: the competitive winner, the summary, "gameOver".
#pragma once

#include <utility>

#include "game/model/blackboard.h"

namespace model::calculations {

// {value, country}; the country is NOCOUNTRY ("none") with 0 when none qualifies.
struct Winner {
  double value = 0;
  int country = NOCOUNTRY;
  friend bool operator==(const Winner&, const Winner&) = default;
};
// The winner under the setting winMetric, and the fixed second result {{0, "none"}}.
std::pair<Winner, Winner> findWinners();

// The summary up to its busted list: the competitive winner under winMetric, the goal leaders'
// lines, then a "There is no winner for " line for each goal without leaders.
std::string winnerLines();

// Relabels the next-decade button and, at the end of the game, opens the overlays, shows and
// keeps the summary and dispatches "gameOver" 1500 ms later.
void showEndDecade();

// Whether the summary has been shown in the current game (cleared by every "resetGame").
bool summaryShown();
// Registers the "resetGame" listener that clears it, replacing an earlier registration.
void loadEndGame();
// Forgets the summary flag and the listener.
void resetEndGameGlobals();

} // namespace model::calculations
