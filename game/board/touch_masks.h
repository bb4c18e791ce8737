// The touch masks the screens lay over the board: the latest masked overlay's (APPmask of BB)
// and the board's own while all five countries are simulated at once (APPcover of BB).
#pragma once

#include "engine/runtime/object.h"

namespace board {

struct TouchMasks {
  engine::ObjectRef overlay;     // APPmask
  engine::ObjectRef calculation; // APPcover
};
TouchMasks& touchMasks();

// Binds APPmask and APPcover of BB to the board's slots; the app does it as it composes the
// game, before any screen is shown. A reset of BB empties them.
void bindTouchMasks();

} // namespace board
