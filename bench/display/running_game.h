// The real game started headless in the bench's process, with a documents folder of its own,
// as the game tests start it; the driver plays scripts on it.
#pragma once

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include <unistd.h>

#include "app/startup.h"
#include "common/core/resets.h"
#include "common/services/service_resets.h"
#include "common/ui/qv.h"
#include "engine/backend/headless/headless.h"
#include "engine/display/display.h"
#include "engine/runtime/log.h"
#include "engine/runtime/runtime.h"
#include "game/board/home.h"
#include "game/model/blackboard.h"
#include "game/model/model_ui.h"

namespace benchkit {

// The rest of a human's turn once the login offers the priorities: two priority cards, the taxes
// confirmed as they stand, and the calculation, up to the economy scene.
inline std::string turnScript(const std::string& first, const std::string& second) {
  return "tap-image images/" + first + ".jpg\nwait 700\ntap-image images/" + second +
         ".jpg\nwait 700\ntap-image common/pics/correctCircle.png\nwait 700\n"
         "tap-image pics/calculateBtn.png\nwait 3000\n";
}

struct RunningGame {
  std::filesystem::path docs;
  std::unique_ptr<engine::Runtime> rt;
  std::unique_ptr<engine::HeadlessScreen> screen;
  std::unique_ptr<app::Game> game;

  RunningGame(const std::string& tag, int w, int h) {
    docs = std::filesystem::temp_directory_path() /
           ("velbora-bench-" + std::to_string(getpid()) + "-" + tag);
    std::filesystem::remove_all(docs);
    std::filesystem::create_directories(docs);
    common::resetToolkitGlobals();
    common::resetServiceGlobals();
    model::resetModelGlobals();
    rt = engine::Runtime::headless(engine::Folders(docs, VELBORA_RESOURCE_DIR, docs / "tmp"),
                                   engine::SystemInfo{});
    rt->folders().ensure();
    screen = std::make_unique<engine::HeadlessScreen>(*rt, w, h);
    game = std::make_unique<app::Game>(*rt, screen->display(), nullptr, app::StartupOptions{1});
    engine::log::replaceOutput({});
    game->start();
  }
  ~RunningGame() {
    game.reset();
    screen.reset();
    rt.reset();
    std::filesystem::remove_all(docs);
  }
  bool play(const std::string& script, std::string* why) {
    std::ostringstream out;
    const engine::ScriptResult r = screen->driver().runText(script, out);
    if (!r.passed) *why = "line " + std::to_string(r.line) + ": " + r.why;
    return r.passed;
  }
  void fullFrame() {
    screen->display().invalidate();
    screen->canvas().render();
  }
};

} // namespace benchkit
