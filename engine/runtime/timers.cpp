// Timer scheduling.
#include "engine/runtime/timers.h"

#include "engine/runtime/clock.h"

namespace engine {

namespace {
uint32_t slotOf(TimerId id) { return static_cast<uint32_t>(id & 0xffffffffu) - 1; }
uint32_t generationOf(TimerId id) { return static_cast<uint32_t>(id >> 32); }
} // namespace

const Timers::Timer* Timers::find(TimerId id) const {
  if (id == 0) return nullptr;
  uint32_t slot = slotOf(id);
  if (slot >= slots_.size()) return nullptr;
  const Timer& t = slots_[slot];
  return t.live && t.generation == generationOf(id) ? &t : nullptr;
}

void Timers::release(uint32_t slot) {
  Timer& t = slots_[slot];
  t.live = false;
  t.fn = nullptr;
  ++t.generation;
  free_.push_back(slot);
  --liveCount_;
}

TimerId Timers::callLater(int64_t delayMs, Callback fn, int iterations) {
  // A repeating timer of 0 ms would fire without end inside one advance.
  if (delayMs < 0) delayMs = 0;
  if (iterations != 1 && delayMs == 0) delayMs = 1;
  uint32_t slot;
  if (!free_.empty()) {
    slot = free_.back();
    free_.pop_back();
  } else {
    slot = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  Timer& t = slots_[slot];
  t.fn = std::move(fn);
  t.delay = delayMs;
  t.remaining = iterations;
  t.count = 0;
  t.seq = nextSeq_++;
  t.live = true;
  ++liveCount_;
  TimerId id = (static_cast<uint64_t>(t.generation) << 32) | (slot + 1);
  queue_.push({clock_.nowMs() + delayMs, t.seq, id});
  return id;
}

bool Timers::cancel(TimerId id) {
  if (!find(id)) return false;
  release(slotOf(id));
  // Its queue entry stays until it reaches the head.
  ++stale_;
  return true;
}

void Timers::dropCancelledHead() const {
  // Only a cancel leaves an entry without its timer; most runs never cancel one.
  while (stale_ > 0 && !queue_.empty() && !find(queue_.top().id)) {
    queue_.pop();
    --stale_;
  }
}

std::optional<int64_t> Timers::nextDue() const {
  dropCancelledHead();
  if (queue_.empty()) return std::nullopt;
  return queue_.top().due;
}

int Timers::fireDue(int64_t until) { return fire(until, nullptr); }

int Timers::fireDue(int64_t until, const std::function<void(int64_t)>& beforeEach) {
  return fire(until, beforeEach ? &beforeEach : nullptr);
}

int Timers::fire(int64_t until, const std::function<void(int64_t)>* beforeEach) {
  int fired = 0;
  for (;;) {
    dropCancelledHead();
    if (queue_.empty() || queue_.top().due > until) break;
    Entry e = queue_.top();
    queue_.pop();
    Timer& t = *find(e.id);
    ++t.count;
    const bool last = t.remaining > 0 && t.count >= t.remaining;
    TimerEvent ev{e.id, t.count, e.due};
    // Reschedule before running, so a callback that cancels itself cancels the next firing.
    // The callback runs from its own copy (taken over, for a last firing): it may start
    // timers that reuse the slot or grow the table.
    Callback fn = last ? std::move(t.fn) : t.fn;
    if (last)
      release(slotOf(e.id));
    else
      queue_.push({e.due + t.delay, t.seq, e.id});
    if (beforeEach) (*beforeEach)(e.due);
    ev.time = clock_.nowMs();
    errors_.guard("timer", [&] { fn(ev); });
    ++fired;
  }
  return fired;
}

} // namespace engine
