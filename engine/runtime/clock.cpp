// System clock readings.
#include "engine/runtime/clock.h"

#include <chrono>

namespace engine {

namespace {
// Elapsed time comes from the steady clock and wall time from the system clock, so setting the
// system's date does not move nowMs().
int64_t steadyNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
} // namespace

SystemClock::SystemClock() : startNs_(steadyNs()) {}

// Rounds down to whole milliseconds: 1999999 ns after the start reads as 1.
int64_t SystemClock::nowMs() const { return (steadyNs() - startNs_) / 1000000; }

int64_t SystemClock::wallSeconds() const {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

uint64_t SystemClock::fineTicks() const { return static_cast<uint64_t>(steadyNs()); }

} // namespace engine
