// Frame costs of the real game's busy scenes: the game starts headless at 1920x1200, the
// driver plays to each scene, and the off-screen software renderer redraws it in full.
// Under callgrind (bench/display/scene_instructions.sh) each scene also dumps the
// instructions of a fixed number of frames.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define VELBORA_CALLGRIND 1
#endif

#include "app/startup.h"
#include "common/core/qv.h"
#include "common/core/resets.h"
#include "common/services/service_resets.h"
#include "engine/backend/headless/headless.h"
#include "engine/display/display.h"
#include "engine/runtime/log.h"
#include "engine/runtime/runtime.h"
#include "game/board/home.h"
#include "game/model/blackboard.h"
#include "game/model/model_ui.h"

namespace {

constexpr int INSTRUCTION_FRAMES = 4;

// Play into the board of a one-player game, with the tour skipped.
const std::string TO_BOARD = R"(wait 1600
tap "Skip"
wait 300
tap 960 550
wait 700
tap "Laucatan"
wait 300
tap "Done"
wait 300
)";
const std::string TO_PRIORITIES = TO_BOARD + R"(tap-image images/laucatan.jpg
wait 700
)";
const std::string TO_ECONOMY = TO_PRIORITIES + R"(tap-image images/healthcare.jpg
wait 700
tap-image images/education.jpg
wait 700
tap-image common/pics/correctCircle.png
wait 700
tap-image pics/calculateBtn.png
wait 3000
)";
const std::string TO_NEW_DECADE = TO_ECONOMY + R"(tap-image common/pics/exit.png
wait 1000
)";
const std::string TO_ECONOMIES = TO_NEW_DECADE + R"(tap-image pics/bar_graph_icon.png
wait 300
tap-image common/pics/exit.png
wait 300
)";
const std::string TO_TRADE = TO_ECONOMIES + R"(tap-image common/pics/exit.png
wait 300
)";

struct SceneCase {
  const char* name;
  std::string script;
  const char* expect; // a text the scene shows, so that a changed game fails loudly
};

const std::vector<SceneCase>& scenes() {
  static const std::vector<SceneCase> all = {
      {"start_screen", "wait 1600\ntap \"Skip\"\nwait 300\n", "10"},
      {"board_priorities", TO_PRIORITIES, "tap highest spend priority"},
      {"board_new_decade", TO_NEW_DECADE, "Start Decade 2"},
      {"economy_view", TO_ECONOMY, "Economy of Laucatan"},
      {"economies_overlay", TO_ECONOMIES, "Economies Year 1"},
      {"trade_balance_overlay", TO_TRADE, "Global Trade Balance Year 1"},
      {"effects_editor", TO_BOARD + "tap \"Economic Model\"\nwait 300\n", "Effects of Priorities"},
      {"help", "wait 1600\ntap \"Skip\"\nwait 300\ntap-image common/pics/help_icon.png\nwait 300\n",
       "How to play Velbora"},
  };
  return all;
}

// The real start-up with a documents folder of its own, as the game tests start it.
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
    model::resetUiHooks();
    board::resetHooks();
    rt = engine::Runtime::headless(engine::Folders(docs, VELBORA_RESOURCE_DIR, docs / "tmp"),
                                   engine::SystemInfo{});
    rt->folders().ensure();
    screen = std::make_unique<engine::HeadlessScreen>(*rt, w, h);
    game = std::make_unique<app::Game>(*rt, screen->display(), nullptr, app::StartupOptions{1});
    engine::log::replaceOutput({});
    game->start();
  }
  ~RunningGame() {
    model::resetUiHooks();
    board::resetHooks();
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

// Under callgrind: the instructions of a few frames, dumped under the tag.
template <class Frame>
void countInstructions([[maybe_unused]] const std::string& tag, [[maybe_unused]] Frame frame) {
#ifdef VELBORA_CALLGRIND
  if (!RUNNING_ON_VALGRIND) return;
  CALLGRIND_ZERO_STATS;
  CALLGRIND_TOGGLE_COLLECT;
  for (int i = 0; i < INSTRUCTION_FRAMES; ++i)
    frame();
  CALLGRIND_TOGGLE_COLLECT;
  CALLGRIND_DUMP_STATS_AT(tag.c_str());
#endif
}

// The game played to the scene, or null with the benchmark marked as failed.
std::unique_ptr<RunningGame> reach(benchmark::State& state, const SceneCase& sc) {
  auto g = std::make_unique<RunningGame>(sc.name, 1920, 1200);
  std::string why;
  if (g->play(sc.script + "expect \"" + sc.expect + "\"\n", &why)) return g;
  state.SkipWithError(why.c_str());
  return nullptr;
}

void BM_SceneFrame(benchmark::State& state, const SceneCase& sc) {
  auto g = reach(state, sc);
  if (!g) return;
  auto frame = [&] { g->fullFrame(); };
  frame(); // pictures and texts made once, as the first frame of a scene does
  countInstructions(std::string("frame:") + sc.name, frame);
  for (auto _ : state)
    frame();
}

// One control changes between frames (a text turns colour, as a pressed button does); the
// canvas may redraw as little as it likes.
void BM_SceneOneChange(benchmark::State& state, const SceneCase& sc) {
  auto g = reach(state, sc);
  if (!g) return;
  engine::TextRef control;
  for (auto& t : g->screen->display().visibleTexts())
    if (t->text() == sc.expect) control = t;
  g->screen->canvas().render();
  bool on = false;
  auto change = [&] {
    on = !on;
    control->setFillTint(on ? 1 : 0, 0, 0);
    g->screen->canvas().render();
  };
  change();
  countInstructions(std::string("change:") + sc.name, change);
  for (auto _ : state)
    change();
}

const bool registered = [] {
  for (const auto& sc : scenes()) {
    benchmark::RegisterBenchmark((std::string("SceneFrame/") + sc.name).c_str(), BM_SceneFrame, sc)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string("SceneOneChange/") + sc.name).c_str(),
                                 BM_SceneOneChange, sc)
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

} // namespace
