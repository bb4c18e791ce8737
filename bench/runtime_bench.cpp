// Runtime core: scheduling and firing timers, dispatching bus events.
#include <benchmark/benchmark.h>

#include "engine/runtime/runtime.h"

namespace {

// Times the timer queue and the event bus on a headless runtime. The timer benchmark builds a
// runtime on each pass, so that cost is in its figure; the bus benchmark makes its runtime,
// listeners and event before the loop and times the broadcasts alone.
std::unique_ptr<engine::Runtime> makeRuntime() {
  return engine::Runtime::headless(engine::Folders("/tmp", "/tmp", "/tmp"), engine::SystemInfo{});
}

void BM_Schedule_And_Fire_100k_Timers(benchmark::State& state) {
  for (auto _ : state) {
    auto rt = makeRuntime();
    int fired = 0;
    // Delays run from 0 to 996, under the 1000 passed to fireDue, and about a hundred timers share
    // each one.
    for (int i = 0; i < 100000; ++i)
      rt->timers().callLater(i % 997, [&fired](const engine::TimerEvent&) { ++fired; });
    rt->timers().fireDue(1000);
    benchmark::DoNotOptimize(fired);
  }
  state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_Schedule_And_Fire_100k_Timers)->Unit(benchmark::kMillisecond);

void BM_Dispatch_To_10_Listeners(benchmark::State& state) {
  auto rt = makeRuntime();
  int calls = 0;
  for (int i = 0; i < 10; ++i)
    rt->bus().listenFor("countryDone", [&calls](const engine::Event&) {
      ++calls;
      return false;
    });
  engine::Event e("countryDone", {{"value", "calculate"}, {"country", "Alhambra"}});
  for (auto _ : state)
    benchmark::DoNotOptimize(rt->bus().broadcast(e));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Dispatch_To_10_Listeners);

} // namespace
