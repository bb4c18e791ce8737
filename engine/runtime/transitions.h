// Transitions: numeric properties of an object animated over time with an easing.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/runtime/errors.h"

namespace engine {

enum class Prop { x, y, alpha, rotation, scaleX, scaleY, width, height };

// What a transition needs of its target; display objects implement it.
class Animatable {
public:
  virtual ~Animatable() = default;
  virtual double animGet(Prop p) const = 0;
  virtual void animSet(Prop p, double v) = 0;
  // A removed object stops its transitions without their whenDone.
  virtual bool animAlive() const { return true; }
};

// t: elapsed ms, d: duration ms, b: start value, c: change. Returns the value at t.
using Easing = double (*)(double t, double d, double b, double c);

namespace easing {
double linear(double t, double d, double b, double c);
double speedUp(double t, double d, double b, double c);
double slowDown(double t, double d, double b, double c);
double speedUpSlowDown(double t, double d, double b, double c);
double speedUpCubic(double t, double d, double b, double c);
double slowDownCubic(double t, double d, double b, double c);
double speedUpSteep(double t, double d, double b, double c);
double slowDownSteep(double t, double d, double b, double c);
double speedUpSlowDownSteep(double t, double d, double b, double c);
double slowDownOvershoot(double t, double d, double b, double c);
} // namespace easing

using TransitionId = uint64_t;

struct TransitionParams {
  std::vector<std::pair<Prop, double>> to; // end values (or changes when delta)
  int64_t time = 500;
  int64_t delay = 0;
  Easing ease = easing::linear;
  bool delta = false; // the values are changes from the start values
  bool from = false;  // animate from the given values to the current ones
  int iterations = 1; // 0 or below: forever
  std::function<void()> whenBegun;
  std::function<void()> whenDone;
};

class Transitions {
public:
  explicit Transitions(ErrorHook& errors) : errors_(errors) {}

  TransitionId to(const std::shared_ptr<Animatable>& target, TransitionParams params, int64_t now);
  bool cancel(TransitionId id);
  // Cancels every transition of that target.
  int cancelTarget(const Animatable* target);
  bool active() const { return !list_.empty(); }
  size_t size() const { return list_.size(); }

  // Sets every running transition's values for time `now`; finished ones complete here.
  void update(int64_t now);

private:
  struct Running {
    TransitionId id;
    std::weak_ptr<Animatable> target;
    const Animatable* raw;
    TransitionParams params;
    int64_t startAt;
    bool started = false;
    int iteration = 0;
    std::vector<double> begin, change;
  };

  ErrorHook& errors_;
  TransitionId nextId_ = 1;
  std::vector<Running> list_;
};

} // namespace engine
