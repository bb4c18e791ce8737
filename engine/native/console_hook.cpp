// Console hook fallback.
#include "engine/native/console_hook.h"

#include <cstdio>

namespace engine {

void writeConsole(const ConsoleHook& hook, const std::string& line) {
  // An empty std::function tests false; calling it would throw std::bad_function_call.
  if (hook) {
    hook(line);
  } else {
    std::fprintf(stderr, "%s\n", line.c_str());
  }
}

} // namespace engine
