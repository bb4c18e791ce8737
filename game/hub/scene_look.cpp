// The board scenes' shared look and their timers.
#include "game/hub/scene_look.h"

#include <algorithm>

#include "game/board/button_look.h"

namespace board {

// Places icons, builds grey buttons and runs timers for the board's scenes. insideCorner steps
// from a corner towards the middle of the screen: corner 3 with 40 gives that corner's x and y,
// each less 40. Corners count from 1, so 0 would index outside CORNERS.
engine::Point insideCorner(int corner, double by) {
  const auto& c = common::CORNERS[static_cast<size_t>(corner - 1)];
  const double sx = corner == 1 || corner == 4 ? 1 : -1;
  const double sy = corner == 1 || corner == 2 ? 1 : -1;
  return {c[0] + sx * by, c[1] + sy * by};
}

engine::ButtonRef greyButton(engine::Display& d, const engine::GroupRef& g, double x, double y,
                             double w, double h, const std::string& label,
                             std::function<void(const engine::ButtonRef&)> tap) {
  engine::ButtonOptions o = greyButtonOptions(x, y, w, h, label);
  // The handler is made before its button, so it holds a weak slot filled in after create; a
  // strong one would make the button keep itself alive.
  auto self = std::make_shared<std::weak_ptr<engine::Button>>();
  o.whenReleased = [self, tap = std::move(tap)](const engine::ButtonEvent&) {
    if (auto b = self->lock(); b && tap) tap(b);
    return true;
  };
  auto button = engine::Button::create(d, g, o);
  *self = button;
  return button;
}

void SceneTimers::later(engine::Runtime& rt, int64_t ms, std::function<void()> fn) {
  host_ = &rt.timers();
  const engine::TimerId id =
      rt.callLater(ms, [this, fn = std::move(fn)](const engine::TimerEvent& t) {
        // The id goes before fn runs, so a cancel inside fn touches only timers still pending.
        std::erase(ids_, t.id);
        fn();
      });
  ids_.push_back(id);
}

void SceneTimers::cancel() {
  if (host_)
    for (engine::TimerId id : ids_)
      host_->cancel(id);
  ids_.clear();
}

} // namespace board
