// Error hook delivery.
#include "engine/runtime/errors.h"

#include <cstdio>

namespace engine {

void ErrorHook::report(const ErrorInfo& info) {
  ++count_;
  // A handler that itself throws or reports again must not recurse without end.
  if (!handler_ || inHandler_) {
    std::fprintf(stderr, "velbora: error in %s: %s\n", info.where.c_str(), info.message.c_str());
    return;
  }
  inHandler_ = true;
  try {
    handler_(info);
  } catch (...) {
    std::fprintf(stderr, "velbora: error handler failed on: %s\n", info.message.c_str());
  }
  inHandler_ = false;
}

} // namespace engine
