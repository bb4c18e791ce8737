// The priorities history overlay: the two top priorities of every country in every decade.
#pragma once

#include "engine/display/display.h"

namespace board {

// Opens the overlay in `view` (the current scene's view) and returns its group.
engine::GroupRef showPriorities(engine::Display& display, const engine::GroupRef& view);

// The decades the overlay lists: MAXCYCLES held to 1..99.
int historyRows();
// The row height: 0.9 of the screen height over the rows, at least a tenth of it.
double historyRowHeight();

} // namespace board
