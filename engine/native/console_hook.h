// Where the engine's native services write their console lines; the app wires it to its log.
#pragma once

#include <functional>
#include <string>

namespace engine {

// Without a hook the line goes to stderr, so a missing asset is never silent.
using ConsoleHook = std::function<void(const std::string&)>;

void writeConsole(const ConsoleHook& hook, const std::string& line);

} // namespace engine
