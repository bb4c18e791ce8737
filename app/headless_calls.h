// Test tools of headless runs: waiting for the network, dispatching bus events and calling the
// game's operations by name from a script.
#pragma once

#include <functional>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {
class Runtime;
class Network;
class ScriptDriver;
} // namespace engine

namespace app {

// An operation a script may call: takes the JSON list of arguments, returns its result. One
// that `async` finishes later through the request layer, and the run logs its outcome.
struct HeadlessCall {
  std::function<nlohmann::json(const nlohmann::json& args)> run;
  bool async = false;
};

// The operations this build registers, by their names in the game.
std::map<std::string, HeadlessCall> headlessCalls();

// Adds `wait-net MS`, `dispatch NAME JSON` and `call NAME [JSON-ARRAY]` to the driver. The app's
// logger gets the lines "call NAME done: RESULT" of asynchronous calls.
void addHeadlessCommands(engine::ScriptDriver& driver, engine::Runtime& rt,
                         engine::Network& network);

} // namespace app
