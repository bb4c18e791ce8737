// The player's choices as operations that check and then apply: a priority, a tax step, the
// tax choice, foreign aid, a detailed spend and the players of a new game. The board, the
// game runner and the networked records all go through these, so the rules live here.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game/model/blackboard.h"

namespace model::choices {

// Rank 1 sets {priority, none}; rank 2 needs a first priority other than this one, sets the
// second, marks the priorities done and ends the treaties the pair breaks. False, changing
// nothing, for a country that is not one, a rank other than 1 or 2, or a second priority that
// repeats the first or comes before it.
bool choosePriority(int country, int rank, Product priority);

// The tax rate after a step of `delta` (+5 or -5); nullopt when the step is no step of 5 or the
// rate would leave 0..100. The rate is changed only when a value is returned.
std::optional<double> changeTax(int country, TaxKind kind, double delta);

// The tax choice of the turn (kind, "increase" / "decrease" / "noChange") and the taxes done.
// False for an unknown kind or change word.
bool chooseTax(int country, const std::string& kind, const std::string& change);

// The giver's aid for this decade and the recipient's weakest indicator. False when either is
// no country or the giver already gives this decade.
bool setForeignAid(int giver, int recipient);

// A detailed spend: every share a multiple of 0.05, adding up to the budget (1, or 0.95 for a
// giver of foreign aid). False, changing nothing, otherwise.
bool setPrioritySelections(int country, const ByKey<Product, double>& shares);

// The players of a new game: every country not in `humans` becomes simulated, in play order
// and without repeats; numPlayers follows unless remote play is on. Unknown places are ignored.
void setUpPlayers(const std::vector<int>& humans);

} // namespace model::choices
