// Small helpers the panel sources share: slots hold runtime object references.
#pragma once

#include <memory>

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

} // namespace common
