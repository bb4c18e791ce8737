// Runtime stepping.
#include "engine/runtime/runtime.h"

#include <algorithm>

#include "engine/runtime/stop_signals.h"

namespace engine {

Runtime::Runtime(std::unique_ptr<Clock> clock, VirtualClock* virt, Folders folders, SystemInfo info)
    : clock_(std::move(clock)), virtual_(virt), timers_(*clock_, errors_), transitions_(errors_),
      bus_(errors_), lifecycle_(errors_), folders_(std::move(folders)), system_(std::move(info)) {}

std::unique_ptr<Runtime> Runtime::realtime(Folders folders, SystemInfo info) {
  return std::unique_ptr<Runtime>(
      new Runtime(std::make_unique<SystemClock>(), nullptr, std::move(folders), std::move(info)));
}

std::unique_ptr<Runtime> Runtime::headless(Folders folders, SystemInfo info) {
  auto clock = std::make_unique<VirtualClock>();
  VirtualClock* raw = clock.get();
  return std::unique_ptr<Runtime>(
      new Runtime(std::move(clock), raw, std::move(folders), std::move(info)));
}

uint64_t Runtime::addPump(Pump pump) {
  uint64_t id = nextPump_++;
  pumps_.emplace_back(id, std::move(pump));
  return id;
}

void Runtime::removePump(uint64_t id) {
  std::erase_if(pumps_, [&](const auto& p) { return p.first == id; });
}

bool Runtime::runPumps() {
  bool busy = false;
  // A pump may add or remove pumps. The list stays in id order, so the next one to run is the
  // first with a higher id than the last: nothing is skipped and nothing removed runs.
  for (uint64_t last = 0;;) {
    auto next = std::upper_bound(pumps_.begin(), pumps_.end(), last,
                                 [](uint64_t id, const auto& p) { return id < p.first; });
    if (next == pumps_.end()) break;
    last = next->first;
    auto pump = next->second; // it may remove itself
    errors_.guard("network", [&] { busy = pump() || busy; });
  }
  return busy;
}

void Runtime::tick() {
  const int64_t t = now();
  pumpsBusy_ = runPumps();
  timers_.fireDue(t);
  transitions_.update(t);
  if (bus_.listenerCount("frameTick") > 0) {
    Event e("frameTick", Json{{"time", t}, {"frame", frames_}});
    bus_.broadcast(e);
  }
  ++frames_;
}

bool Runtime::busy() const {
  return transitions_.active() || pumpsBusy_ || bus_.listenerCount("frameTick") > 0;
}

void Runtime::advance(int64_t ms) {
  if (!virtual_) return;
  const int64_t target = virtual_->nowMs() + std::max<int64_t>(ms, 0);
  auto setClock = [this](int64_t due) {
    if (due > virtual_->nowMs()) virtual_->set(due);
  };
  for (;;) {
    // Frames fall on whole multiples of 1000/FPS ms of virtual time.
    int64_t nextFrame = ((frames_ + 1) * 1000 + FPS - 1) / FPS;
    if (nextFrame <= virtual_->nowMs()) nextFrame = virtual_->nowMs() + 1;
    if (nextFrame > target) break;
    // A stop signal ends a long wait at the frame it arrives in.
    if (stopSignal() != 0) return;
    timers_.fireDue(nextFrame, setClock);
    virtual_->set(nextFrame);
    tick();
  }
  timers_.fireDue(target, setClock);
  virtual_->set(target);
}

} // namespace engine
