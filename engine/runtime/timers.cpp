// Timer scheduling.
#include "engine/runtime/timers.h"

#include "engine/runtime/clock.h"

namespace engine {

TimerId Timers::performWithDelay(int64_t delayMs, Callback fn, int iterations) {
  // A repeating timer of 0 ms would fire without end inside one advance.
  if (delayMs < 0) delayMs = 0;
  if (iterations != 1 && delayMs == 0) delayMs = 1;
  TimerId id = nextId_++;
  uint64_t seq = nextSeq_++;
  live_.emplace(id, Timer{std::move(fn), delayMs, iterations, 0, seq});
  queue_.push({clock_.nowMs() + delayMs, seq, id});
  return id;
}

bool Timers::cancel(TimerId id) { return live_.erase(id) != 0; }

void Timers::dropCancelledHead() const {
  while (!queue_.empty() && live_.count(queue_.top().id) == 0) queue_.pop();
}

std::optional<int64_t> Timers::nextDue() const {
  dropCancelledHead();
  if (queue_.empty()) return std::nullopt;
  return queue_.top().due;
}

int Timers::fireDue(int64_t until, const std::function<void(int64_t)>& beforeEach) {
  int fired = 0;
  for (;;) {
    dropCancelledHead();
    if (queue_.empty() || queue_.top().due > until) break;
    Entry e = queue_.top();
    queue_.pop();
    auto it = live_.find(e.id);
    Timer& t = it->second;
    ++t.count;
    bool last = t.remaining > 0 && t.count >= t.remaining;
    // Reschedule before running, so a callback that cancels itself cancels the next firing.
    Callback fn = last ? std::move(t.fn) : t.fn;
    TimerEvent ev{e.id, t.count, e.due};
    if (last) {
      live_.erase(it);
    } else {
      queue_.push({e.due + t.delay, t.seq, e.id});
    }
    if (beforeEach) beforeEach(e.due);
    ev.time = clock_.nowMs();
    errors_.guard("timer", [&] { fn(ev); });
    ++fired;
  }
  return fired;
}

} // namespace engine
