// Memory of whole games: the real game starts headless once, and the driver plays short games
// in a row in the same process, five and then forty (one human, two decades, up to the
// game-over board, then the board's restart). After each of the first five games and after the
// last, the bench reads the heap in use (mallinfo2), the display objects on the stage, the live
// timers and the canvas's caches; a game that keeps something shows as growth from one game to the
// next.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstddef>
#include <string>

#include "bench/display/running_game.h"

namespace {

// Start screen to the board: the tour skipped, two decades typed, play.
const std::string TO_BOARD = R"(wait 1600
tap "Skip"
wait 200
tap "10"
wait 100
key backspace
key backspace
type "2"
submit
wait 300
tap 960 550
wait 700
scene home
)";

// One whole game from the board's setup: Laucatan played, two turns, the game-over board, then
// the restart back to the setup.
std::string wholeGame(bool first) {
  // The first game over also shows the once-per-installation note on bar graphs.
  const std::string note =
      first ? "expect \"Bar graphs\"\ntap-image common/pics/exit.png\nwait 300\n" : "";
  const std::string login = "tap-image images/laucatan.jpg\nwait 700\n";
  return "tap \"Laucatan\"\nwait 300\ntap \"Done\"\nwait 300\n" + login +
         benchkit::turnScript("healthcare", "education") +
         "scene balance\ntap-image common/pics/exit.png\nwait 1000\nscene home\n"
         "tap \"Start Decade 2\"\nwait 700\n" +
         login + benchkit::turnScript("security", "science") + "scene balance\n" + note +
         R"(expect "Game Over!"
tap-image common/pics/exit.png
wait 300
tap-image common/pics/exit.png
wait 300
tap-image common/pics/exit.png
wait 300
tap-image common/pics/exit.png
wait 1000
scene home
expect "Game Over!\n2 decades"
tap-image common/pics/restart.png
wait 1000
expect "Select (tap) the country for each player."
)";
}

double heapInUse() {
  const struct mallinfo2 m = mallinfo2();
  return static_cast<double>(m.uordblks + m.hblkhd);
}

size_t objectsUnder(const engine::Group& g) {
  size_t n = g.childCount();
  for (const auto& c : g.children())
    if (auto sub = std::dynamic_pointer_cast<engine::Group>(c)) n += objectsUnder(*sub);
  return n;
}

void BM_WholeGames(benchmark::State& state) {
  for (auto _ : state) {
    benchkit::RunningGame g("games", 1920, 1200);
    std::string why;
    if (!g.play(TO_BOARD, &why)) {
      state.SkipWithError(why.c_str());
      return;
    }
    const int games = static_cast<int>(state.range(0));
    for (int i = 1; i <= games; ++i) {
      if (!g.play(wholeGame(i == 1), &why)) {
        state.SkipWithError(("game " + std::to_string(i) + ", " + why).c_str());
        return;
      }
      g.fullFrame(); // the board drawn, so its pictures and texts count as a player's would
      if (i > 5 && i < games) continue; // the first five games and the last one
      const std::string n = std::to_string(i);
      state.counters["heap_MB_" + n] = heapInUse() / (1024 * 1024);
      state.counters["objects_" + n] =
          static_cast<double>(objectsUnder(*g.screen->display().stage()));
      state.counters["timers_" + n] = static_cast<double>(g.rt->timers().size());
      state.counters["measured_" + n] = static_cast<double>(g.screen->canvas().measuredTexts());
      state.counters["rasterised_" + n] = static_cast<double>(g.screen->canvas().cachedTexts());
      state.counters["pictures_" + n] = static_cast<double>(g.screen->canvas().decodedPictures());
    }
  }
}

BENCHMARK(BM_WholeGames)->Arg(5)->Arg(40)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
