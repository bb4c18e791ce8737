// The model's side of the board's "Start Decade": the new decade's state and the catastrophe roll.
#pragma once

#include <cstdint>
#include <optional>

#include "game/model/blackboard.h"

namespace model {

struct DecadeStart {
  bool hadWarnings = false;         // the closing decade left warnings (the board's hasWarninged)
  std::optional<int64_t> roll;      // the catastrophe roll 1..100, when one was made
  const CardRecord* card = nullptr; // the catastrophe drawn and applied, if any
  double size = 0;                  // its size p
};

// Clears the decade's aid, weakest indicators, step flags, busts, warnings and turn lists,
// restores populations and PCTAVAIL, moves the decade on, and from WHENCATAS on rolls for a
// catastrophe (probability catasProb, 0.5 when unset), drawing one of the CATASTROPHE cards
// uniformly and applying it.
DecadeStart startDecade();

// Whether a roll of 1..100 draws a catastrophe: below 100 * prob + 0.1, so prob counts to the
// whole percent.
bool catastropheStrikes(int64_t roll, double prob);

// The catastrophe roll alone, at the current decade.
DecadeStart catastropheRoll();

} // namespace model
