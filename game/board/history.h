// The priorities history overlay: the two top priorities of every country in every decade.
#pragma once

#include <string>

#include "engine/display/display.h"

namespace board {

// A text of the board's screens: at (x, y) in `parent`, wrapped to `wrap` when above 0.
engine::TextRef boardText(engine::Display& d, const engine::GroupRef& parent,
                          const std::string& text, double x, double y, double size, double wrap = 0,
                          engine::Align align = engine::Align::center,
                          const std::string& font = "");

// Opens the overlay in `view` (the current scene's view) and returns its group.
engine::GroupRef showPriorities(engine::Display& display, const engine::GroupRef& view);

// The decades the overlay lists: MAXCYCLES held to 1..99.
int historyRows();
// The row height: 0.9 of the screen height over the rows, at least a tenth of it.
double historyRowHeight();

} // namespace board
