// The model's whole-number draws, inline: every country step draws a few dozen times.
#pragma once

#include <cstdint>

#include "common/core/qv.h"
#include "engine/runtime/runtime.h"

namespace model::utils {

// QV.random(max) without the call on the usual path: the app's generator once the runtime is up
// and the bound is 1 or more; QV.random itself otherwise, for its message on a bound under 1 and
// its stand-in generator before the start-up.
inline int64_t draw(int64_t max) {
  engine::Runtime* rt = QV.runtime();
  if (rt && max >= 1) [[likely]]
    return rt->random().whole(max);
  return QV.random(max);
}

} // namespace model::utils
