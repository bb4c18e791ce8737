// The real start-up on a headless screen with the board, stand-ins for the start screen and
// the economy scene, and look-ups of what the board shows.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "app/startup.h"
#include "common/app_vars.h"
#include "common/keys/app_hooks.h"
#include "common/metrics.h"
#include "common/qv.h"
#include "common/settings.h"
#include "engine/backend/headless/headless.h"
#include "engine/runtime/runtime.h"
#include "game/board/home.h"
#include "game/board/home_scene.h"
#include "game/model/blackboard.h"
#include "game/model/calculations.h"
#include "game/model/model_ui.h"

namespace boardtest {

namespace fs = std::filesystem;

// The start screen until it is built.
struct Menu : engine::Scene {};
// The economy scene until it is built: its exit goes home the way the real one does.
struct Balance : engine::Scene {
  void create(const engine::SceneEvent&) override {
    auto exit = display().newImage(view(), "common/pics/exit.png", engine::Dir::resource, 100, 100);
    exit->setPosition(1800, 100);
    exit->addTapListener([](const engine::TapEvent& e) {
      auto ev = common::HookEvent::of(e);
      APPgoHome(&ev);
      return true;
    });
  }
};

class Board : public ::testing::Test {
protected:
  void TearDown() override {
    board::resetHooks();
    model::resetUiHooks();
    QV.logOutput = [](const std::string&) {};
    game.reset();
    screen.reset();
    rt.reset();
    fs::remove_all(docs);
  }

  // Start-up, then the board as `goto-scene home` opens it.
  void start(int w = 1920, int h = 1200, const std::string& settings = "") {
    docs = fs::temp_directory_path() /
           // The pid keeps apart the same test run at once from two build trees.
           ("velbora-board-" + std::to_string(getpid()) + "-" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
            std::to_string(w));
    fs::remove_all(docs);
    fs::create_directories(docs);
    if (!settings.empty()) {
      std::ofstream f(docs / "Defaults.json");
      f << settings;
    }
    BB = model::Blackboard{};
    board::resetHooks();
    model::resetUiHooks();
    ECONONLY = false;
    TESTSTRAT = false;
    SCANWAIT = 1000;
    lines.clear();
    rt = engine::Runtime::headless(engine::Folders(docs, VELBORA_RESOURCE_DIR, docs / "tmp"),
                                   engine::SystemInfo{});
    rt->folders().ensure();
    screen = std::make_unique<engine::HeadlessScreen>(*rt, w, h);
    auto& scenes = screen->display().scenes();
    scenes.registerScene("menu", [] { return std::make_shared<Menu>(); });
    scenes.registerScene("balance", [] { return std::make_shared<Balance>(); });
    game = std::make_unique<app::Game>(*rt, screen->display(), nullptr, app::StartupOptions{11});
    game->print = [](const std::string&) {};
    QV.logOutput = [this](const std::string& l) { lines.push_back(l); };
    game->start();
    QV.logOutput = [this](const std::string& l) { lines.push_back(l); };
    lobal.set("remote", false);
    rt->advance(1500);
    if (beforeHome) beforeHome();
    run("goto-scene home\nwait 10");
  }

  engine::Display& display() { return screen->display(); }
  board::Home& home() {
    return *std::dynamic_pointer_cast<board::Home>(display().scenes().scene("home"));
  }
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
  static engine::Point centre(const engine::DisplayRef& o) { return o->contentBounds().centre(); }
  bool logged(const std::string& part) const {
    for (const auto& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  // Setup with the given countries tapped, Done, and the login offer.
  void setUp(const std::vector<std::string>& humans) {
    for (const auto& h : humans)
      run("tap \"" + h + "\"\nwait 250");
    run("tap \"Done\"\nwait 100");
  }
  // Alhambra's turn up to the calculate button: login, two priorities, OK on the taxes.
  void playTurn(const std::string& login = "images/alhambra.jpg") {
    run("tap-image " + login +
        "\nwait 500\ntap \"Education\"\nwait 500\ntap \"Manufacturing\"\n"
        "wait 500\ntap-image common/pics/correctCircle.png\nwait 500");
  }

  fs::path docs;
  std::unique_ptr<engine::Runtime> rt;
  std::unique_ptr<engine::HeadlessScreen> screen;
  std::unique_ptr<app::Game> game;
  std::vector<std::string> lines;
  // Runs after start-up, before the board's first visit.
  std::function<void()> beforeHome;
};

} // namespace boardtest
