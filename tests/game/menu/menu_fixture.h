// The real start-up on a headless screen up to the start screen, with the driver, the console
// lines and look-ups of what is shown: the start screen, settings, help and tour tests.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/core/metrics.h"
#include "common/core/settings.h"
#include "common/ui/qv.h"
#include "common/ui/walkthrough.h"
#include "game/board/home.h"
#include "game/menu/custom_help.h"
#include "game/menu/menu.h"
#include "game/menu/settings.h"
#include "game/menu/wt_scenes.h"
#include "game/model/blackboard.h"
#include "tests/app/game_fixture.h"

namespace menutest {

namespace fs = std::filesystem;

class Screens : public testkit::HeadlessGame {
protected:
  void stop() override {
    common::resetWalkthrough();
    board::resetWTscenes();
    board::resetMenu();
    board::resetSettings();
    board::resetHelp();
    HeadlessGame::stop();
  }

  // Start-up from a documents folder holding `settings` (the tour already seen unless the
  // settings say otherwise), up to the start screen.
  void start(const std::string& settings = R"({"experience": 5})", int w = 1920, int h = 1200,
             bool simulator = false) {
    stop();
    if (!settings.empty()) writeSettings(settings);
    model::BB = model::Blackboard{};
    lines.clear();
    engine::SystemInfo info;
    if (simulator) info.environment = "simulator";
    launch({.width = w, .height = h, .seed = 11, .info = info});
    rt->advance(1500);
  }

  // A stand-in board that notes the game state as it shows (the real one starts the game).
  struct Board : engine::Scene {
    bool newGame = false;
    std::string step, remote;
    void show(const engine::SceneEvent& e) override {
      if (e.phase != "will") return;
      newGame = model::BB.newGame;
      step = model::toText(model::BB.step);
      remote = common::lobal.find("remote") ? common::lobal.find("remote")->dump() : "";
    }
  };
  std::shared_ptr<Board> standInBoard() {
    auto b = std::make_shared<Board>();
    display().scenes().dropScene("home");
    display().scenes().registerScene("home", [b] { return b; });
    return b;
  }

  bool shows(const std::string& s) { return text(s) != nullptr; }
  void tap(const engine::DisplayRef& o) {
    const auto c = o->designBounds().centre();
    display().tapAt(c.x, c.y);
  }
  // Every visible text and image outside the visible area (a text's line spacing may pass the
  // edge by 5 % of its height).
  std::vector<std::string> outside() {
    std::vector<std::string> out;
    auto check = [&](const engine::DisplayRef& o, const std::string& name) {
      // What a clip (the help's scroll view) leaves of it.
      auto b = o->clippedBounds().value_or(o->designBounds());
      // A wrapped text's ink: its lines may be shorter than the box.
      if (auto t = std::dynamic_pointer_cast<engine::Text>(o)) {
        const double spare = b.width() - t->textSize().x;
        if (spare > 0 && t->style().align == engine::Align::left) b.xMax -= spare;
        if (spare > 0 && t->style().align == engine::Align::right) b.xMin += spare;
        if (spare > 0 && t->style().align == engine::Align::center)
          b.xMin += spare / 2, b.xMax -= spare / 2;
      }
      const double tol = o->kind() == engine::Kind::text ? 0.05 * b.height() : 0.5;
      if (b.xMin < common::LEFTEDGE - tol || b.xMax > common::RIGHTEDGE + tol ||
          b.yMin < common::TOPEDGE - tol || b.yMax > common::BOTEDGE + tol)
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
};

} // namespace menutest
