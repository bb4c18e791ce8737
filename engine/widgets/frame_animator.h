// A step function run once a frame on the runtime's timers until it says it is done.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/runtime/runtime.h"

namespace engine {

class FrameAnimator {
public:
  static constexpr int64_t FRAME_MS = 1000 / Runtime::FPS;

  explicit FrameAnimator(Runtime& rt) : rt_(rt) {}
  ~FrameAnimator() { stop(); }
  FrameAnimator(const FrameAnimator&) = delete;
  FrameAnimator& operator=(const FrameAnimator&) = delete;

  // Replaces a running animation. step(elapsedMs since start) returns false when done.
  void start(std::function<bool(int64_t elapsedMs)> step) {
    stop();
    step_ = std::move(step);
    startedAt_ = rt_.now();
    timer_ = rt_.callLater(
        FRAME_MS,
        [this](const TimerEvent& e) {
          auto step = step_; // the step may stop or restart this animator
          if (!step(e.time - startedAt_) && timer_ == e.id) stop();
        },
        0);
  }
  void stop() {
    if (timer_) rt_.timers().cancel(timer_);
    timer_ = 0;
    step_ = nullptr;
  }
  bool running() const { return timer_ != 0; }

private:
  Runtime& rt_;
  std::function<bool(int64_t)> step_;
  TimerId timer_ = 0;
  int64_t startedAt_ = 0;
};

} // namespace engine
