// One-shot and repeating timers, fired in due-time order, ties in creation order.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <queue>
#include <unordered_map>
#include <vector>

#include "engine/runtime/errors.h"

namespace engine {

class Clock;

using TimerId = uint64_t;

struct TimerEvent {
  TimerId id;
  int count;    // 1 on the first firing
  int64_t time; // the clock reading while it fires
};

class Timers {
public:
  using Callback = std::function<void(const TimerEvent&)>;

  Timers(const Clock& clock, ErrorHook& errors) : clock_(clock), errors_(errors) {}

  // iterations: 1 fires once; N fires N times; 0 or below repeats until cancelled.
  TimerId performWithDelay(int64_t delayMs, Callback fn, int iterations = 1);
  // Harmless for an unknown, fired or already cancelled id.
  bool cancel(TimerId id);
  bool pending(TimerId id) const { return live_.count(id) != 0; }
  size_t size() const { return live_.size(); }
  std::optional<int64_t> nextDue() const;

  // Fires every timer due at or before `until`, in order; beforeEach(due) runs just before
  // each one (the virtual clock uses it to read the timer's own due time). Returns the count.
  int fireDue(int64_t until, const std::function<void(int64_t)>& beforeEach = {});

private:
  struct Timer {
    Callback fn;
    int64_t delay;
    int remaining; // 0 or below: forever
    int count = 0;
    uint64_t seq;
  };
  struct Entry {
    int64_t due;
    uint64_t seq;
    TimerId id;
    bool operator>(const Entry& o) const { return due != o.due ? due > o.due : seq > o.seq; }
  };

  void dropCancelledHead() const;

  const Clock& clock_;
  ErrorHook& errors_;
  TimerId nextId_ = 1;
  uint64_t nextSeq_ = 1;
  std::unordered_map<TimerId, Timer> live_;
  mutable std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> queue_;
};

} // namespace engine
