// The game's 18 tour steps `WTscenes`, their offsets scaled once per run by the aspect ratio.
#pragma once

#include <vector>

#include "common/ui/walkthrough.h"

namespace board {

// The steps; the first call scales them for the screen of that moment.
const std::vector<WalkthroughStep>& wtScenes();
// Registers them with the tour engine as "WTscenes".
void registerWTscenes();
// Forgets the scaled steps, so the next call scales them again (tests).
void resetWTscenes();

} // namespace board
