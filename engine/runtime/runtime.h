// The runtime core in one place: clock, timers, transitions, bus, lifecycle, random,
// folders and system information, stepped in real time or on a virtual clock.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/runtime/clock.h"
#include "engine/runtime/errors.h"
#include "engine/runtime/event_bus.h"
#include "engine/runtime/files.h"
#include "engine/runtime/lifecycle.h"
#include "engine/runtime/random.h"
#include "engine/runtime/system_info.h"
#include "engine/runtime/timers.h"
#include "engine/runtime/transitions.h"

namespace engine {

class Runtime {
public:
  static constexpr int FPS = 30;

  // A runtime on the system clock (a window is open) or on a virtual one (tests, headless).
  static std::unique_ptr<Runtime> realtime(Folders folders, SystemInfo info);
  static std::unique_ptr<Runtime> headless(Folders folders, SystemInfo info);

  Clock& clock() { return *clock_; }
  VirtualClock* virtualClock() { return virtual_; }
  int64_t now() const { return clock_->nowMs(); }

  ErrorHook& errors() { return errors_; }
  Timers& timers() { return timers_; }
  Transitions& transitions() { return transitions_; }
  EventBus& bus() { return bus_; }
  Lifecycle& lifecycle() { return lifecycle_; }
  Random& random() { return random_; }
  Folders& folders() { return folders_; }
  SystemInfo& system() { return system_; }

  // Shorthands for the engine calls every module makes.
  TimerId callLater(int64_t ms, Timers::Callback fn, int iterations = 1) {
    return timers_.callLater(ms, std::move(fn), iterations);
  }
  TimerId callLater(int64_t ms, Timers::PlainCallback fn, void* context) {
    return timers_.callLater(ms, fn, context);
  }
  TransitionId startAnimation(const std::shared_ptr<Animatable>& target, TransitionParams p) {
    return transitions_.to(target, std::move(p), now());
  }

  // Work polled once a frame (network completions). The pump returns true while it still
  // has work in flight, which keeps the loop from sleeping long.
  using Pump = std::function<bool()>;
  uint64_t addPump(Pump pump);
  void removePump(uint64_t id);

  // One frame at the clock's current reading: pumps, due timers, transitions, then the
  // "frameTick" bus event.
  void tick();
  // Whether the next frame has work to do whatever the input (animation, frame listeners,
  // requests in flight). An idle loop may sleep until the next timer or input.
  bool busy() const;

  // Headless: moves the virtual clock by ms, firing each timer at its own due time and a
  // frame every 1000/FPS ms of the span.
  void advance(int64_t ms);
  int64_t frames() const { return frames_; }

  void quit() { quit_ = true; }
  bool quitRequested() const { return quit_; }
  // The window was asked to close: the handler decides (it may ask first), else the app quits.
  void requestEnd() {
    if (endRequest_)
      errors_.guard("end request", [this] { endRequest_(); });
    else
      quit();
  }
  void setEndRequestHandler(std::function<void()> fn) { endRequest_ = std::move(fn); }

private:
  Runtime(std::unique_ptr<Clock> clock, VirtualClock* virt, Folders folders, SystemInfo info);
  bool runPumps();

  std::unique_ptr<Clock> clock_;
  VirtualClock* virtual_;
  ErrorHook errors_;
  Timers timers_;
  Transitions transitions_;
  EventBus bus_;
  Lifecycle lifecycle_;
  Random random_;
  Folders folders_;
  SystemInfo system_;
  std::vector<std::pair<uint64_t, Pump>> pumps_;
  uint64_t nextPump_ = 1;
  bool pumpsBusy_ = false;
  int64_t frames_ = 0;
  bool quit_ = false;
  std::function<void()> endRequest_;
};

} // namespace engine
