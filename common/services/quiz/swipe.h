// Page swipes of the topic grid: a sideways swipe turns to the previous or next page.
#pragma once

#include "engine/display/input.h"

// Turns the grid's page when a touch ends at least 5 % of the content height to the right
// (previous page) or left (next page) of where it began; the turn follows 50 ms later, under
// the busy indicator. A shorter move is left unhandled (false).
bool onSceneTouch(const engine::TouchEvent& event);
// Turns the page by dir and switches the busy indicator off. Returns true.
bool delayReturn(int dir);
