// A headless runtime over a fresh temporary folder, and a bounded wait on real time.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include "engine/runtime/runtime.h"
#include "tests/testkit/runtime.h"

using testkit::freshTempDir;
using testkit::headlessRuntimeIn;

// Frames on the virtual clock while real time passes, until done() or the limit; the real
// network does not move with the virtual clock, so both bounds are needed.
inline bool runFramesUntil(engine::Runtime& rt, const std::function<bool()>& done,
                           int realLimitMs = 8000) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 20000 && !done(); ++i) {
    rt.advance(1000 / engine::Runtime::FPS + 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds(realLimitMs)) break;
  }
  return done();
}
