// The model's per-decade arithmetic: one country's formulas and bust test, one rebalancing of
// world trade, and the game reset.
#include <benchmark/benchmark.h>

#include "common/core/qv.h"
#include "common/core/settings.h"
#include "engine/runtime/log.h"
#include "engine/runtime/runtime.h"
#include "game/model/app_utils.h"
#include "game/model/trade.h"

using namespace model;

namespace {

// Times the model's arithmetic directly, with no display. The model keeps its state in the globals
// QV and BB, so each benchmark first builds a World that fills them for a new game, then calls the
// model in its timed loop. QV is set up with the runtime the World owns, so the World stays in
// scope until the loop ends.
struct World {
  World() {
    rt = engine::Runtime::headless(engine::Folders("/nonexistent", "/nonexistent", "/nonexistent"),
                                   engine::SystemInfo{});
    common::DEBUG = false;
    engine::log::replaceOutput({});
    loadDefaults("/nonexistent");
    QV.setUp(*rt);
    BB = Blackboard{};
    loadBlackboard({nullptr, 42});
    rt->bus().broadcast(engine::Event("resetGame", {{"action", "reset"}}));
  }
  std::unique_ptr<engine::Runtime> rt;
};

void BM_OneCountryFormulas(benchmark::State& state) {
  World w;
  const int c = 2, d = 1;
  auto& D = BB.deltas[c];
  D[Coef::workerSalaries] = 0.12;
  D[Coef::execSalaries] = -0.3;
  D[Coef::randPct] = 0.05;
  D[Coef::educSpend] = 0.02;
  for (auto _ : state) {
    D[Coef::priceIndex] = 0.04; // keep the running delta from drifting across iterations
    // The two calls take c and d in opposite order, and both are ints, so a swap would compile
    // unnoticed.
    utils::calcIndicators(d, c);
    benchmark::DoNotOptimize(utils::isBusted(c, false, d));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OneCountryFormulas);

void BM_BalanceTrade(benchmark::State& state) {
  World w;
  const double start[NUMCOUNTRIES] = {18, 18, 20, 22, 30};
  for (auto _ : state) {
    // Refilled on each pass so that every balancing starts from the same figures. The start row is
    // rotated by product: country 1 with a product of value 2 takes start[3], 22.
    for (size_t c = 0; c < NUMCOUNTRIES; ++c)
      for (Product p : all<Product>())
        BB.currentValues[c][p] = start[(c + static_cast<size_t>(p)) % NUMCOUNTRIES];
    calculations::balanceTrade();
    benchmark::DoNotOptimize(BB.currentValues[0][Product::security]);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BalanceTrade);

void BM_GameReset(benchmark::State& state) {
  World w;
  const engine::Event reset("resetGame", {{"action", "reset"}});
  for (auto _ : state)
    benchmark::DoNotOptimize(BlackboardReset(reset));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GameReset);

} // namespace
