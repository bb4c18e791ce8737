// Wires the cloud client `dropbox` to the run's network, browser and token file, and the
// script command browse-last; and the callable operations of the cloud client and QVstt.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "app/headless_calls.h"

namespace engine {
class Runtime;
class Network;
class ScriptDriver;
} // namespace engine

namespace app {

struct CloudWiring {
  std::string lastBrowsed; // the address last handed to the system browser
  CloudWiring() = default;
  CloudWiring(const CloudWiring&) = delete;
  CloudWiring& operator=(const CloudWiring&) = delete;
  ~CloudWiring(); // forgets the module's setup before the network goes
};

// After the game's start-up (the settings and QV are loaded). `driver` set: headless, with
// browse-last.
std::unique_ptr<CloudWiring> wireCloud(engine::Runtime& rt, engine::Network* network,
                                       engine::ScriptDriver* driver);

// dropbox.connect, dropbox.getAccount, dropbox.getFile, dropbox.getMeta, dropbox.listFolder,
// dropbox.putFile, authorizeDropbox, QVstt.init, QVstt.start, QVstt.stop, QVstt.setReturn.
void addExtrasCalls(std::map<std::string, HeadlessCall>& calls);

} // namespace app
