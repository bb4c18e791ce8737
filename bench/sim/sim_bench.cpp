// Whole ten-decade games of five simulated countries on the virtual clock, one per iteration.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>

#include "common/core/qv.h"
#include "tools/sim/sim.h"

namespace {

void BM_TenDecadeGame(benchmark::State& state) {
  sim::Options opt;
  opt.seed = 1;
  opt.quiet = true;
  opt.resources = VELBORA_RESOURCE_DIR;
  opt.documents = std::filesystem::temp_directory_path() / "velbora-bench-sim";
  sim::Runner runner(opt);
  std::string error;
  if (!runner.setUp(&error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (auto _ : state) {
    if (!runner.playGame()) {
      state.SkipWithError("a game stalled");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TenDecadeGame)->Unit(benchmark::kMicrosecond);

} // namespace
