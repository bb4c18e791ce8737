// A shape that behaves as a button: it takes every touch that begins on it, shows its pressed
// colours while held, and runs its release action when the finger lifts over it.
#pragma once

#include <functional>
#include <memory>

#include "engine/display/display.h"

namespace common {

struct PressLook {
  engine::Color fill, pressedFill;
  engine::Color stroke{0.4, 0.4, 0.4, 1}, pressedStroke{0.4, 0.4, 0.4, 1};
  double edgeThickness = 0;
};

// Touch table of the shape:
//   began           -> takes the touch focus, pressed look
//   moved           -> pressed look while the finger is over it, normal look off it
//   ended over it   -> normal look, focus released, whenReleased(event)
//   ended off it    -> normal look, focus released
//   cancelled       -> normal look, focus released
// Every phase answers true, so nothing beneath sees the touch.
inline void makePressable(engine::Display& display, const std::shared_ptr<engine::Shape>& shape,
                          const PressLook& look,
                          std::function<bool(const engine::TouchEvent&)> whenReleased = {}) {
  shape->setFillTint(look.fill);
  shape->setEdgeTint(look.stroke);
  shape->setEdgeThickness(look.edgeThickness);
  std::weak_ptr<engine::Shape> weak = shape;
  engine::Display* d = &display;
  shape->addTouchListener([weak, look, d, whenReleased](const engine::TouchEvent& e) {
    auto s = weak.lock();
    if (!s || s->removed()) return true;
    auto setLook = [&](bool pressed) {
      s->setFillTint(pressed ? look.pressedFill : look.fill);
      s->setEdgeTint(pressed ? look.pressedStroke : look.stroke);
    };
    const bool over = s->designBounds().contains(e.x, e.y);
    switch (e.phase) {
    case engine::Phase::began:
      d->holdTouch(s, e.id);
      setLook(true);
      break;
    case engine::Phase::moved:
      setLook(over);
      break;
    case engine::Phase::ended:
      setLook(false);
      d->holdTouch(nullptr, e.id);
      if (over && whenReleased) whenReleased(e);
      break;
    case engine::Phase::cancelled:
      setLook(false);
      d->holdTouch(nullptr, e.id);
      break;
    }
    return true;
  });
}

} // namespace common
