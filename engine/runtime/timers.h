// One-shot and repeating timers, fired in due-time order, ties in creation order.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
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
  TimerId callLater(int64_t delayMs, Callback fn, int iterations = 1);
  // A one-shot timer that calls fn(context, event): no callback object is built, moved or
  // destroyed for it, so starting and firing it allocate nothing. The context must stay
  // valid until the timer fires or is cancelled.
  using PlainCallback = void (*)(void* context, const TimerEvent&);
  TimerId callLater(int64_t delayMs, PlainCallback fn, void* context);
  // Harmless for an unknown, fired or already cancelled id.
  bool cancel(TimerId id);
  bool pending(TimerId id) const { return find(id) != nullptr; }
  size_t size() const { return liveCount_; }
  std::optional<int64_t> nextDue() const;

  // Fires every timer due at or before `until`, in order; beforeEach(due) runs just before
  // each one (the virtual clock uses it to read the timer's own due time). Returns the count.
  int fireDue(int64_t until);
  int fireDue(int64_t until, const std::function<void(int64_t)>& beforeEach);

private:
  // Timers live in reusable slots; an id carries its slot and the slot's generation, so a
  // stale id never reaches a newer timer.
  struct Timer {
    Callback fn;
    PlainCallback plain = nullptr; // instead of fn, with its context
    void* context = nullptr;
    int64_t delay = 0;
    int remaining = 0; // 0 or below: forever
    int count = 0;
    uint64_t seq = 0;
    uint32_t generation = 0;
    bool live = false;
  };
  struct Entry {
    int64_t due;
    uint64_t seq;
    TimerId id;
    bool operator>(const Entry& o) const { return due != o.due ? due > o.due : seq > o.seq; }
  };

  int fire(int64_t until, const std::function<void(int64_t)>* beforeEach);
  void dropCancelledHead() const {
    // Only a cancel leaves an entry without its timer; most runs never cancel one.
    if (stale_ > 0) dropStaleHead();
  }
  void dropStaleHead() const;
  const Timer* find(TimerId id) const;
  Timer* find(TimerId id) { return const_cast<Timer*>(std::as_const(*this).find(id)); }
  void release(uint32_t slot);
  uint32_t takeSlot();
  TimerId start(uint32_t slot, int64_t delayMs, int iterations);

  const Clock& clock_;
  ErrorHook& errors_;
  uint64_t nextSeq_ = 1;
  std::vector<Timer> slots_;
  std::vector<uint32_t> free_;
  size_t liveCount_ = 0;
  // Queue entries whose timer was cancelled: they are dropped when they reach the head.
  mutable size_t stale_ = 0;
  // A binary heap, earliest first. One timer at a time is the usual case, and a heap of one
  // needs no sifting: push and pop skip the heap calls then.
  class Queue {
  public:
    bool empty() const { return heap_.empty(); }
    const Entry& top() const { return heap_.front(); }
    void push(const Entry& e) {
      heap_.push_back(e);
      if (heap_.size() > 1) std::push_heap(heap_.begin(), heap_.end(), std::greater<Entry>());
    }
    void pop() {
      if (heap_.size() > 1) std::pop_heap(heap_.begin(), heap_.end(), std::greater<Entry>());
      heap_.pop_back();
    }

  private:
    std::vector<Entry> heap_;
  };
  mutable Queue queue_;
};

} // namespace engine
