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

inline void Timers::release(uint32_t slot) {
  Timer& t = slots_[slot];
  t.live = false;
  t.fn = nullptr;
  t.plain = nullptr;
  ++t.generation;
  free_.push_back(slot);
  --liveCount_;
}

inline uint32_t Timers::takeSlot() {
  if (!free_.empty()) {
    const uint32_t slot = free_.back();
    free_.pop_back();
    return slot;
  }
  slots_.emplace_back();
  return static_cast<uint32_t>(slots_.size() - 1);
}

inline TimerId Timers::start(uint32_t slot, int64_t delayMs, int iterations) {
  Timer& t = slots_[slot];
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

TimerId Timers::callLater(int64_t delayMs, Callback fn, int iterations) {
  // A repeating timer of 0 ms would fire without end inside one advance.
  if (delayMs < 0) delayMs = 0;
  if (iterations != 1 && delayMs == 0) delayMs = 1;
  const uint32_t slot = takeSlot();
  slots_[slot].fn = std::move(fn);
  return start(slot, delayMs, iterations);
}

TimerId Timers::callLater(int64_t delayMs, PlainCallback fn, void* context) {
  const uint32_t slot = takeSlot();
  slots_[slot].plain = fn;
  slots_[slot].context = context;
  return start(slot, delayMs < 0 ? 0 : delayMs, 1);
}

bool Timers::cancel(TimerId id) {
  if (!find(id)) return false;
  release(slotOf(id));
  // Its queue entry stays until it reaches the head.
  ++stale_;
  return true;
}

void Timers::dropStaleHead() const {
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
    // The head is a live timer's own entry: dropCancelledHead saw to that.
    Timer& t = slots_[slotOf(e.id)];
    ++t.count;
    const bool last = t.remaining > 0 && t.count >= t.remaining;
    TimerEvent ev{e.id, t.count, e.due};
    auto arrive = [&] {
      if (beforeEach) (*beforeEach)(e.due);
      ev.time = clock_.nowMs();
    };
    // The callback runs from its own copy (taken over, for a last firing): it may start
    // timers that reuse the slot or grow the table.
    if (t.plain) {
      const PlainCallback plain = t.plain;
      void* const context = t.context;
      release(slotOf(e.id)); // always one-shot
      arrive();
      errors_.guard("timer", [&] { plain(context, ev); });
    } else {
      Callback fn = last ? std::move(t.fn) : t.fn;
      // Rescheduled before it runs, so a callback that cancels itself cancels the next firing.
      if (last)
        release(slotOf(e.id));
      else
        queue_.push({e.due + t.delay, t.seq, e.id});
      arrive();
      errors_.guard("timer", [&] { fn(ev); });
    }
    ++fired;
  }
  return fired;
}

} // namespace engine
