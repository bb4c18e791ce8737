// Transition stepping and the easing curves.
#include "engine/runtime/transitions.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace easing {
// Animates numeric properties along easing curves. A transition is queued with its start time,
// reads its start values at the first update that reaches it, and is then written on each update
// until its duration has passed. Targets are held weakly, so a transition does not keep its object
// alive. Callbacks may change the list, so entries are looked up again by id.
double linear(double t, double d, double b, double c) { return c * t / d + b; }
double speedUp(double t, double d, double b, double c) {
  t /= d;
  return c * t * t + b;
}
double slowDown(double t, double d, double b, double c) {
  t /= d;
  return -c * t * (t - 2) + b;
}
double speedUpSlowDown(double t, double d, double b, double c) {
  // Time counts in half durations: with d 400, t 100 becomes 0.5 and gives b + c/8. The halves
  // meet at b + c/2.
  t /= d / 2;
  if (t < 1) return c / 2 * t * t + b;
  t -= 1;
  return -c / 2 * (t * (t - 2) - 1) + b;
}
double speedUpCubic(double t, double d, double b, double c) {
  t /= d;
  return c * t * t * t + b;
}
double slowDownCubic(double t, double d, double b, double c) {
  t = t / d - 1;
  return c * (t * t * t + 1) + b;
}
double speedUpSteep(double t, double d, double b, double c) {
  // At t = 0 the power is still 1/1024, so the exact start is returned instead.
  return t == 0 ? b : c * std::pow(2.0, 10 * (t / d - 1)) + b;
}
double slowDownSteep(double t, double d, double b, double c) {
  return t == d ? b + c : c * (-std::pow(2.0, -10 * t / d) + 1) + b;
}
double speedUpSlowDownSteep(double t, double d, double b, double c) {
  if (t == 0) return b;
  if (t == d) return b + c;
  t /= d / 2;
  if (t < 1) return c / 2 * std::pow(2.0, 10 * (t - 1)) + b;
  return c / 2 * (-std::pow(2.0, -10 * (t - 1)) + 2) + b;
}
double slowDownOvershoot(double t, double d, double b, double c) {
  // With this s the curve peaks about 10% of c past the end value, then settles on b + c.
  const double s = 1.70158;
  t = t / d - 1;
  return c * (t * t * ((s + 1) * t + s) + 1) + b;
}
} // namespace easing

TransitionId Transitions::to(const std::shared_ptr<Animatable>& target, TransitionParams params,
                             int64_t now) {
  if (!target) return 0;
  TransitionId id = nextId_++;
  if (params.time < 0) params.time = 0;
  if (params.delay < 0) params.delay = 0;
  Running r{id, target, target.get(), std::move(params), now, false, 0, {}, {}};
  r.startAt = now + r.params.delay;
  list_.push_back(std::move(r));
  return id;
}

bool Transitions::cancel(TransitionId id) {
  auto it = std::find_if(list_.begin(), list_.end(), [&](const Running& r) { return r.id == id; });
  if (it == list_.end()) return false;
  list_.erase(it);
  return true;
}

int Transitions::cancelTarget(const Animatable* target) {
  // Compares addresses only, so a target already destroyed can still be matched.
  auto n = std::erase_if(list_, [&](const Running& r) { return r.raw == target; });
  return static_cast<int>(n);
}

void Transitions::update(int64_t now) {
  // Callbacks may start or cancel transitions; work on the ids present now.
  std::vector<TransitionId> ids;
  ids.reserve(list_.size());
  for (auto& r : list_)
    ids.push_back(r.id);

  for (TransitionId id : ids) {
    auto it =
        std::find_if(list_.begin(), list_.end(), [&](const Running& r) { return r.id == id; });
    if (it == list_.end()) continue;
    // The lock keeps the target alive through the callbacks below.
    auto target = it->target.lock();
    if (!target || !target->animAlive()) {
      list_.erase(it);
      continue;
    }
    if (now < it->startAt) continue;
    if (!it->started) {
      it->started = true;
      it->begin.clear();
      it->change.clear();
      for (auto& [prop, value] : it->params.to) {
        double current = target->animGet(prop);
        double end = it->params.delta ? current + value : value;
        // With x at 100 and a given 20, begin is 20 and change 80; with delta too, begin is 120
        // and change -20.
        if (it->params.from) {
          // Jump to the given values and come back to the current ones.
          target->animSet(prop, end);
          it->begin.push_back(end);
          it->change.push_back(current - end);
        } else {
          it->begin.push_back(current);
          it->change.push_back(end - current);
        }
      }
      if (it->params.whenBegun) {
        // Run from a copy: the callback may cancel this very transition, or grow the list and
        // leave the iterator dangling.
        auto cb = it->params.whenBegun;
        errors_.guard("transition", cb);
        it = std::find_if(list_.begin(), list_.end(), [&](const Running& r) { return r.id == id; });
        if (it == list_.end()) continue;
      }
    }
    const double duration = static_cast<double>(it->params.time);
    const double elapsed = static_cast<double>(now - it->startAt);
    // A zero duration is done at its first step, so no easing divides by zero.
    const bool done = elapsed >= duration;
    for (size_t i = 0; i < it->params.to.size(); ++i) {
      double v = done ? it->begin[i] + it->change[i]
                      : it->params.ease(elapsed, duration, it->begin[i], it->change[i]);
      target->animSet(it->params.to[i].first, v);
    }
    if (!done) continue;
    ++it->iteration;
    // The start advances by one duration, not to now, so late frames cause no drift.
    if (it->params.iterations <= 0 || it->iteration < it->params.iterations) {
      // Next round starts from the same values.
      it->startAt += it->params.time > 0 ? it->params.time : 1;
      for (size_t i = 0; i < it->params.to.size(); ++i)
        target->animSet(it->params.to[i].first, it->begin[i]);
      continue;
    }
    // Taken out before the erase destroys it; the callback then finds this transition already
    // gone.
    auto whenDone = std::move(it->params.whenDone);
    list_.erase(it);
    if (whenDone) errors_.guard("transition", whenDone);
  }
}

} // namespace engine
