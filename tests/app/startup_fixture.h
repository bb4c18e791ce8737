// A real start-up on a headless display with a temporary documents folder, for the app's tests.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "app/startup.h"
#include "common/qv.h"
#include "common/resets.h"
#include "engine/backend/headless/headless.h"
#include "engine/display/display.h"
#include "engine/runtime/files.h"
#include "engine/runtime/runtime.h"
#include "game/model/blackboard.h"
#include "game/model/model_ui.h"

namespace fs = std::filesystem;

// Scenes of later parts of the game, as plain screens the tests can tell apart.
struct Blank : engine::Scene {};

class StartupTest : public ::testing::Test {
protected:
  void SetUp() override {
    docs = fs::temp_directory_path() /
           // The process id keeps runs of other checkouts on this machine apart.
           ("velbora-startup-" + std::to_string(getpid()) + "-" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(docs);
    fs::create_directories(docs);
    lines.clear();
    plain.clear();
    common::resetToolkitGlobals();
    model::resetModelGlobals();
    model::resetUiHooks();
  }
  void TearDown() override {
    model::resetUiHooks();
    game.reset();
    screen.reset();
    display = nullptr;
    rt.reset();
    fs::remove_all(docs);
  }
  void writeSettings(const std::string& text) { std::ofstream(docs / "Defaults.json") << text; }
  // Builds the runtime and the display and runs start-up; `scenes` stand in for later screens.
  void start(std::vector<std::string> scenes = {"menu", "home", "balance", "country_menu"},
             std::optional<uint64_t> seed = std::nullopt, std::function<void()> beforeStart = {}) {
    rt = engine::Runtime::headless(engine::Folders(docs, VELBORA_RESOURCE_DIR, docs / "tmp"),
                                   engine::SystemInfo{});
    rt->folders().ensure();
    screen = std::make_unique<engine::HeadlessScreen>(*rt, 1920, 1200);
    display = &screen->display();
    for (const auto& s : scenes)
      display->scenes().registerScene(s, [] { return std::make_shared<Blank>(); });
    game = std::make_unique<app::Game>(*rt, *display, nullptr, app::StartupOptions{seed},
                                       std::move(devices));
    game->print = [this](const std::string& l) { plain.push_back(l); };
    QV.logOutput = [this](const std::string& l) { lines.push_back(l); };
    if (beforeStart) beforeStart();
    game->start();
    QV.logOutput = [this](const std::string& l) { lines.push_back(l); };
  }
  std::string scene() const { return display->scenes().current(); }
  bool logged(const std::string& line) const {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  common::Json savedFile() {
    return common::Json::parse(engine::readFile(docs / "Defaults.json").value_or("null"), nullptr,
                               false);
  }

  fs::path docs;
  std::unique_ptr<engine::Runtime> rt;
  std::unique_ptr<engine::HeadlessScreen> screen;
  engine::Display* display = nullptr;
  app::Devices devices; // handed to the next start
  std::unique_ptr<app::Game> game;
  std::vector<std::string> lines, plain;
};
