// A headless runtime for the runtime's own tests.
#pragma once

#include <memory>

#include "engine/runtime/runtime.h"

inline std::unique_ptr<engine::Runtime> headlessRuntime() {
  return engine::Runtime::headless(engine::Folders("/nonexistent", "/nonexistent", "/nonexistent"),
                                   engine::SystemInfo{});
}
