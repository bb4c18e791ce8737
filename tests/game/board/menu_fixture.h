// The real start-up on a headless screen up to the start screen, with the driver, the console
// lines and look-ups of what is shown: the start screen, settings, help and tour tests.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/startup.h"
#include "common/metrics.h"
#include "common/qv.h"
#include "common/settings.h"
#include "common/walkthrough.h"
#include "engine/backend/headless/headless.h"
#include "engine/runtime/runtime.h"
#include "game/board/custom_help.h"
#include "game/board/home.h"
#include "game/board/menu.h"
#include "game/board/settings.h"
#include "game/board/wt_scenes.h"
#include "game/model/blackboard.h"
#include "game/model/model_ui.h"
#include "tests/common/toolkit_fixture.h"

namespace menutest {

namespace fs = std::filesystem;

class Screens : public ::testing::Test {
protected:
  void TearDown() override { stop(); }

  void stop() {
    common::resetWalkthrough();
    board::resetWTscenes();
    board::resetMenu();
    board::resetSettings();
    board::resetHelp();
    board::resetHooks();
    model::resetUiHooks();
    QV.logOutput = [](const std::string&) {};
    game.reset();
    screen.reset();
    rt.reset();
  }

  // Start-up from a documents folder holding `settings` (the tour already seen unless the
  // settings say otherwise), up to the start screen.
  void start(const std::string& settings = R"({"experience": 5})", int w = 1920, int h = 1200,
             bool simulator = false) {
    stop();
    if (!settings.empty()) std::ofstream(docs.path() / "Defaults.json") << settings;
    BB = model::Blackboard{};
    lines.clear();
    engine::SystemInfo info;
    if (simulator) info.environment = "simulator";
    rt = engine::Runtime::headless(
        engine::Folders(docs.path(), VELBORA_RESOURCE_DIR, docs.path() / "tmp"), info);
    rt->folders().ensure();
    screen = std::make_unique<engine::HeadlessScreen>(*rt, w, h);
    game = std::make_unique<app::Game>(*rt, screen->display(), nullptr, app::StartupOptions{11});
    game->print = [](const std::string&) {};
    QV.logOutput = [this](const std::string& l) { lines.push_back(l); };
    game->start();
    QV.logOutput = [this](const std::string& l) { lines.push_back(l); };
    rt->advance(1500);
  }

  // A stand-in board that notes the game state as it shows (the real one starts the game).
  struct Board : engine::Scene {
    bool newGame = false;
    std::string step, remote;
    void show(const engine::SceneEvent& e) override {
      if (e.phase != "will") return;
      newGame = BB.newGame;
      step = BB.step;
      remote = lobal.find("remote") ? lobal.find("remote")->dump() : "";
    }
  };
  std::shared_ptr<Board> standInBoard() {
    auto b = std::make_shared<Board>();
    display().scenes().removeScene("home");
    display().scenes().registerScene("home", [b] { return b; });
    return b;
  }

  engine::Display& display() { return screen->display(); }
  std::string scene() { return display().scenes().current(); }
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
  bool shows(const std::string& s) { return text(s) != nullptr; }
  std::vector<engine::ImageRef> images(const std::string& file) {
    std::vector<engine::ImageRef> out;
    for (auto& i : display().visibleImages())
      if (i->file() == file) out.push_back(i);
    return out;
  }
  void tap(const engine::DisplayRef& o) {
    const auto c = o->contentBounds().centre();
    display().tapAt(c.x, c.y);
  }
  bool logged(const std::string& part) const {
    for (const auto& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  // Every visible text and image outside the visible area (a text's line spacing may pass the
  // edge by 5 % of its height).
  std::vector<std::string> outside() {
    std::vector<std::string> out;
    auto check = [&](const engine::DisplayRef& o, const std::string& name) {
      // What a clip (the help's scroll view) leaves of it.
      auto b = o->clippedBounds().value_or(o->contentBounds());
      // A wrapped text's ink: its lines may be shorter than the box.
      if (auto t = std::dynamic_pointer_cast<engine::Text>(o)) {
        const double spare = b.width() - t->textSize().x;
        if (spare > 0 && t->style().align == engine::Align::left) b.xMax -= spare;
        if (spare > 0 && t->style().align == engine::Align::right) b.xMin += spare;
        if (spare > 0 && t->style().align == engine::Align::center)
          b.xMin += spare / 2, b.xMax -= spare / 2;
      }
      const double tol = o->kind() == engine::Kind::text ? 0.05 * b.height() : 0.5;
      if (b.xMin < LEFTEDGE - tol || b.xMax > RIGHTEDGE + tol || b.yMin < TOPEDGE - tol ||
          b.yMax > BOTEDGE + tol)
        out.push_back(name);
    };
    for (auto& t : display().visibleTexts())
      check(t, t->text());
    for (auto& i : display().visibleImages())
      check(i, i->file());
    return out;
  }
  bool shot(const std::string& name) {
    const auto dir = fs::path(VELBORA_BIN_DIR) / "shots" / "editor";
    fs::create_directories(dir);
    return screen->canvas().savePng((dir / name).string());
  }
  nlohmann::json saved() {
    std::ifstream in(docs.path() / "Defaults.json");
    return nlohmann::json::parse(in, nullptr, false);
  }

  testkit::TempDir docs;
  std::unique_ptr<engine::Runtime> rt;
  std::unique_ptr<engine::HeadlessScreen> screen;
  std::unique_ptr<app::Game> game;
  std::vector<std::string> lines;
};

} // namespace menutest
