// Real-time loop.
#include "engine/runtime/frame_loop.h"

#include <algorithm>

namespace engine {

int idleWaitMs(Runtime& rt, bool redrawPending) {
  constexpr int frameMs = 1000 / Runtime::FPS;
  if (rt.busy() || redrawPending) return frameMs;
  int64_t wait = 1000;
  if (auto due = rt.timers().nextDue()) wait = std::min<int64_t>(wait, *due - rt.now());
  // A timer 40 ms away gives 40; one overdue by 5 gives -5, raised to 0.
  return static_cast<int>(std::clamp<int64_t>(wait, 0, 1000));
}

void runFrameLoop(Runtime& rt, FramePlatform& platform) {
  constexpr int64_t frameMs = 1000 / Runtime::FPS;
  int64_t nextFrame = rt.now();
  while (!rt.quitRequested()) {
    if (!platform.pollInput()) break;
    const int64_t now = rt.now();
    if (now >= nextFrame) {
      rt.tick();
      if (platform.needsRedraw()) platform.present();
      // Counted from this frame's start, so a late frame is not followed by a burst of catch-up
      // ticks.
      nextFrame = now + frameMs;
    }
    if (rt.quitRequested()) break;
    int wait = idleWaitMs(rt, platform.needsRedraw());
    // An overdue timer gives 0, but ticks wait for nextFrame; sleeping until then keeps the loop
    // from spinning.
    wait = static_cast<int>(std::max<int64_t>(std::max<int64_t>(wait, nextFrame - rt.now()), 0));
    platform.waitInput(wait);
  }
  rt.lifecycle().dispatch(AppEvent::exit);
}

} // namespace engine
