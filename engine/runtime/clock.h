// Clocks: one interface for monotonic milliseconds and wall-clock seconds.
#pragma once

#include <cstdint>

namespace engine {

class Clock {
public:
  virtual ~Clock() = default;
  // Monotonic milliseconds since the clock was created.
  virtual int64_t nowMs() const = 0;
  // Wall-clock time in whole seconds since the Unix epoch.
  virtual int64_t wallSeconds() const = 0;
  // A fine-grained reading that only serves to mix into seeds; never used for game timing.
  virtual uint64_t fineTicks() const = 0;
};

class SystemClock final : public Clock {
public:
  SystemClock();
  int64_t nowMs() const override;
  int64_t wallSeconds() const override;
  uint64_t fineTicks() const override;

private:
  int64_t startNs_;
};

// Moves only when told: tests and headless runs step it.
class VirtualClock final : public Clock {
public:
  explicit VirtualClock(int64_t wallSecondsAtZero = 1700000000) : wallBase_(wallSecondsAtZero) {}
  int64_t nowMs() const override { return now_; }
  int64_t wallSeconds() const override { return wallBase_ + now_ / 1000; }
  uint64_t fineTicks() const override { return static_cast<uint64_t>(now_) * 1000003u + ticks_++; }
  void set(int64_t ms) { now_ = ms; }
  void advance(int64_t ms) { now_ += ms; }
  void setWallBase(int64_t seconds) { wallBase_ = seconds; }

private:
  int64_t now_ = 0;
  int64_t wallBase_;
  mutable uint64_t ticks_ = 0;
};

} // namespace engine
