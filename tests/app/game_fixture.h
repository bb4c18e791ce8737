// The real start-up on a headless screen with a documents folder of its own: the base of every
// test that runs the whole game, with the console lines, the driver and look-ups of what shows.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "app/startup.h"
#include "common/core/resets.h"
#include "common/core/settings.h"
#include "common/services/service_resets.h"
#include "common/ui/qv.h"
#include "engine/backend/headless/headless.h"
#include "engine/display/display.h"
#include "engine/runtime/files.h"
#include "engine/runtime/runtime.h"
#include "game/board/home.h"
#include "game/model/blackboard.h"
#include "game/model/model_ui.h"
#include "tests/testkit/console.h"
#include "tests/testkit/runtime.h"

namespace testkit {

// How a test starts the game.
struct Launch {
  int width = 1920, height = 1200;
  std::optional<uint64_t> seed{};
  engine::SystemInfo info{};
  // Stand-ins for screens the test leaves out, registered before start-up.
  std::vector<std::pair<std::string, engine::SceneFactory>> scenes{};
  std::filesystem::path resources = VELBORA_RESOURCE_DIR;
  // Runs with the runtime and the game built, right before start-up.
  std::function<void()> beforeStart{};
};

class HeadlessGame : public ::testing::Test, public ConsoleLines {
protected:
  // A fresh documents folder and the globals of a fresh process. A test may call it again,
  // after TearDown, for each case of a loop.
  void SetUp() override {
    std::string name =
        std::string(::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name()) +
        "." + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '-');
    // The process id keeps apart runs of other checkouts on this machine.
    docs = std::filesystem::temp_directory_path() /
           ("velbora-game-" + std::to_string(getpid()) + "-" + name);
    clearDocs();
    capture();
    plainLog.capture({"app", "services", "net"});
    lines.clear();
    plain.clear();
    common::resetToolkitGlobals();
    common::resetServiceGlobals();
    model::resetModelGlobals();
  }
  void TearDown() override {
    stop();
    std::filesystem::remove_all(docs);
  }
  // Ends the running game; the documents folder stays for the next start.
  virtual void stop() {
    game.reset();
    screen.reset();
    rt.reset();
  }

  void clearDocs() {
    std::filesystem::remove_all(docs);
    std::filesystem::create_directories(docs);
  }
  void writeSettings(const std::string& text) { std::ofstream(docs / "Defaults.json") << text; }
  common::Json savedFile() {
    return common::Json::parse(engine::readFile(docs / "Defaults.json").value_or("null"), nullptr,
                               false);
  }

  // Builds the runtime, the screen and the game with `devices`, and runs start-up up to the
  // timer that asks for the start screen. A game still running ends first.
  void launch(Launch l = {}) {
    if (game || screen || rt) stop();
    std::filesystem::create_directories(docs);
    rt = headlessRuntime(engine::Folders(docs, l.resources, docs / "tmp"), std::move(l.info));
    rt->folders().ensure();
    screen = std::make_unique<engine::HeadlessScreen>(*rt, l.width, l.height);
    for (auto& [name, factory] : l.scenes)
      display().scenes().registerScene(name, std::move(factory));
    game = std::make_unique<app::Game>(*rt, display(), nullptr, app::StartupOptions{l.seed},
                                       std::move(devices));
    if (l.beforeStart) l.beforeStart();
    game->start();
  }

  engine::Display& display() { return screen->display(); }
  std::string scene() { return display().scenes().current(); }
  // Runs script lines through the driver; fails the test at the first failing line.
  void run(const std::string& script) {
    std::ostringstream out;
    const engine::ScriptResult r = screen->driver().runText(script, out);
    ASSERT_TRUE(r.passed) << "line " << r.line << ": " << r.why << "\n" << out.str();
  }
  engine::TextRef text(const std::string& s) {
    for (auto& t : display().visibleTexts())
      if (t->text() == s) return t;
    return nullptr;
  }
  std::vector<engine::ImageRef> images(const std::string& file) {
    std::vector<engine::ImageRef> out;
    for (auto& i : display().visibleImages())
      if (i->file() == file) out.push_back(i);
    return out;
  }
  std::filesystem::path docs;
  std::unique_ptr<engine::Runtime> rt;
  std::unique_ptr<engine::HeadlessScreen> screen;
  app::Devices devices; // handed to the next launch
  std::unique_ptr<app::Game> game;
  testkit::ConsoleLines plainLog;
  std::vector<std::string>& plain = plainLog.lines; // what the game printed outside the console
};

} // namespace testkit
