// The real-time frame loop: 30 frames a second while something moves, asleep otherwise.
#pragma once

#include "engine/runtime/runtime.h"

namespace engine {

// What the loop needs of the window side; the SDL backend implements it.
class FramePlatform {
public:
  virtual ~FramePlatform() = default;
  // Handles all pending input, one event at a time; false when the app should quit.
  virtual bool pollInput() = 0;
  // Whether the picture is out of date.
  virtual bool needsRedraw() const = 0;
  virtual void present() = 0;
  // Sleeps until input arrives or timeoutMs passes.
  virtual void waitInput(int timeoutMs) = 0;
};

// How long an idle loop may sleep: until the next timer, at most a second; a frame when
// the runtime is busy or a redraw is pending.
int idleWaitMs(Runtime& rt, bool redrawPending);

// Runs until the platform or the runtime asks to quit. Dispatches AppEvent::exit at the end.
void runFrameLoop(Runtime& rt, FramePlatform& platform);

} // namespace engine
