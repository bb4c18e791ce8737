// The real start-up with plain stand-ins for the later screens, for the app's tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/app/game_fixture.h"

namespace fs = std::filesystem;

// Scenes of later parts of the game, as plain screens the tests can tell apart.
struct Blank : engine::Scene {};

class StartupTest : public testkit::HeadlessGame {
protected:
  // Runs start-up; `scenes` stand in for later screens.
  void start(std::vector<std::string> scenes = {"menu", "home", "balance", "country_menu"},
             std::optional<uint64_t> seed = std::nullopt, std::function<void()> beforeStart = {}) {
    testkit::Launch l;
    l.seed = seed;
    l.beforeStart = std::move(beforeStart);
    for (const auto& s : scenes)
      l.scenes.emplace_back(s, [] { return std::make_shared<Blank>(); });
    launch(std::move(l));
  }
};
