// Error hook delivery.
#include "engine/runtime/errors.h"

#include "engine/runtime/log.h"

namespace engine {

void ErrorHook::report(const ErrorInfo& info) {
  ++count_;
  // A handler that itself throws or reports again must not recurse without end.
  if (!handler_ || inHandler_) {
    log::logger("runtime").error("velbora: error in " + info.where + ": " + info.message);
    return;
  }
  inHandler_ = true;
  try {
    handler_(info);
  } catch (...) {
    log::logger("runtime").error("velbora: error handler failed on: " + info.message);
  }
  inHandler_ = false;
}

} // namespace engine
