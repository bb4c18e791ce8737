// Small helpers the panel sources share: slots hold runtime object references.
#pragma once

#include <algorithm>
#include <memory>

#include "common/core/metrics.h"
#include "engine/display/display_object.h"

namespace common {

inline std::shared_ptr<engine::DisplayObject> asDisplay(const engine::ObjectRef& o) {
  return std::dynamic_pointer_cast<engine::DisplayObject>(o);
}

// Removes what a slot holds and empties it; harmless when it holds nothing or a removed object.
template <class Ref> void clearSlot(Ref& slot) {
  if (auto d = asDisplay(slot)) d->discard();
  slot = nullptr;
}

// Moves an object the least that brings its bounds at least `margin` inside the visible area
// on both axes; one too large for it is centred on that axis.
inline void keepInside(const engine::DisplayRef& obj, double margin) {
  if (!obj) return;
  const engine::Bounds b = obj->designBounds();
  auto shift = [](double lo, double hi, double edgeLo, double edgeHi) {
    if (hi - lo > edgeHi - edgeLo) return (edgeLo + edgeHi) / 2 - (lo + hi) / 2;
    if (lo < edgeLo) return edgeLo - lo;
    if (hi > edgeHi) return edgeHi - hi;
    return 0.0;
  };
  const double dx = shift(b.xMin, b.xMax, LEFTEDGE + margin, RIGHTEDGE - margin);
  const double dy = shift(b.yMin, b.yMax, TOPEDGE + margin, BOTEDGE - margin);
  // A move in the parent's units: the world transform holds the parents' scale times the
  // object's own.
  const engine::Affine m = obj->worldTransform();
  const double px = obj->scaleX() != 0 && m.a != 0 ? m.a / obj->scaleX() : 1;
  const double py = obj->scaleY() != 0 && m.d != 0 ? m.d / obj->scaleY() : 1;
  if (dx != 0 || dy != 0) obj->translate(dx / px, dy / py);
}

} // namespace common
