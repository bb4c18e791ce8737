// What the board's scenes share in their look: icon places inside the screen's corners, the
// grey decade buttons, and timers that end with the scene.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/display/display.h"
#include "engine/runtime/event_bus.h"
#include "engine/runtime/runtime.h"
#include "engine/widgets/button.h"

namespace board {

// A point `by` units inside corner 1 (top left), 2 (top right), 3 (bottom right) or 4 (bottom
// left) of the screen.
engine::Point insideCorner(int corner, double by);

// A grey (0.4) rounded button, corner radius 10, with a white bold label of size 40.
engine::ButtonRef greyButton(engine::Display& d, const engine::GroupRef& g, double x, double y,
                             double w, double h, const std::string& label,
                             std::function<void(const engine::ButtonRef&)> tap);

// One-shot timers of a scene, all cancelled when it goes.
class SceneTimers {
public:
  ~SceneTimers() { cancel(); }
  void later(engine::Runtime& rt, int64_t ms, std::function<void()> fn);
  void cancel();

private:
  engine::Timers* host_ = nullptr;
  std::vector<engine::TimerId> ids_;
};

// Bus listeners of a scene, removed when it goes.
class SceneListeners {
public:
  ~SceneListeners() {
    if (bus_)
      for (engine::ListenerId id : ids_)
        bus_->stopListening(id);
  }
  void add(engine::EventBus& bus, const std::string& name, engine::Listener fn) {
    bus_ = &bus;
    ids_.push_back(bus.listenFor(name, std::move(fn)));
  }

private:
  engine::EventBus* bus_ = nullptr;
  std::vector<engine::ListenerId> ids_;
};

} // namespace board
