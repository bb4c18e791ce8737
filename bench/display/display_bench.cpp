// Frame and hit-testing costs of the display, headless at 1920x1200.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/backend/headless/headless.h"

using namespace engine;

namespace {
struct Bench {
  std::unique_ptr<Runtime> rt =
      Runtime::headless(Folders("/nonexistent", VELBORA_RESOURCE_DIR, "/tmp"), SystemInfo{});
  std::unique_ptr<HeadlessScreen> hs = std::make_unique<HeadlessScreen>(*rt, 1920, 1200);
  Display& d() { return hs->display(); }
};

// 500 objects: 100 texts, and rects, rounded rects, circles, lines and pictures in groups,
// much as a board with its cards, buttons and labels has.
ShapeRef buildScene(Display& d) {
  ShapeRef mover;
  for (int g = 0; g < 20; ++g) {
    auto group = d.makeGroup();
    group->setPosition(100 + (g % 5) * 380, 150 + (g / 5) * 280);
    for (int i = 0; i < 5; ++i) {
      d.makeText(group, {.text = "Label " + std::to_string(g) + "." + std::to_string(i),
                         .x = 0,
                         .y = i * 40.0 - 80,
                         .font = i % 2 ? "OpenSans-Bold" : "Roboto-Regular",
                         .fontSize = 28});
      auto r = d.makeRect(group, 150, i * 40.0 - 80, 120, 30);
      r->setFillTint(0.2, 0.3 + i * 0.1, 0.6);
      auto rr = d.makeRoundRect(group, 250, i * 40.0 - 80, 60, 30, 8);
      rr->setEdgeThickness(3);
      rr->setFillTint(0.9, 0.6, 0.1, 0.8);
      d.makeCircle(group, -100, i * 40.0 - 80, 14)->setFillTint(1, 0, 0);
      auto l =
          d.makeLine(group, {{-140, i * 40.0 - 60}, {300, i * 40.0 - 60}, {300, i * 40.0 - 50}});
      l->setEdgeThickness(2);
      mover = r;
    }
  }
  return mover;
}
} // namespace

static void BM_FirstFrame500(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto b = std::make_unique<Bench>();
    buildScene(b->d());
    state.ResumeTiming();
    b->hs->canvas().render();
    state.PauseTiming();
    b.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FirstFrame500)->Unit(benchmark::kMillisecond);

static void BM_SteadyFrame500(benchmark::State& state) {
  Bench b;
  auto mover = buildScene(b.d());
  b.hs->canvas().render();
  double x = 0;
  for (auto _ : state) {
    mover->setX(150 + (x = x > 20 ? 0 : x + 1)); // one object moves: the whole picture is redrawn
    b.hs->canvas().render();
  }
}
BENCHMARK(BM_SteadyFrame500)->Unit(benchmark::kMillisecond);

static void BM_HitTest1000(benchmark::State& state) {
  Bench b;
  int hits = 0;
  for (int g = 0; g < 10; ++g) {
    auto group = b.d().makeGroup();
    for (int i = 0; i < 100; ++i) {
      auto r = b.d().makeRect(group, (i % 10) * 190 + 95, (i / 10) * 118 + 59 + g, 150, 90);
      r->addTapListener([&hits](const TapEvent&) { return ++hits, true; });
    }
  }
  int k = 0;
  for (auto _ : state) {
    const double x = (k * 37) % 1920, y = (k * 53) % 1200;
    ++k;
    benchmark::DoNotOptimize(b.d().hitTest(x, y));
  }
}
BENCHMARK(BM_HitTest1000)->Unit(benchmark::kMicrosecond);

// Measuring a wrapped text of n characters (words of five letters, as a long name or sign read
// from a file might be): the cost should grow in proportion to n.
static void BM_WrapMeasure(benchmark::State& state) {
  Bench b;
  const auto n = static_cast<size_t>(state.range(0));
  std::string words;
  while (words.size() < n)
    words += "abcde ";
  words.resize(n);
  TextStyle style{.font = "OpenSans-Regular", .fontSize = 24, .wrapWidth = 600};
  int round = 0;
  for (auto _ : state) {
    words[0] = static_cast<char>('A' + round++ % 26); // a text not measured before
    benchmark::DoNotOptimize(b.hs->canvas().measureText(style, words));
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_WrapMeasure)
    ->Arg(1000)
    ->Arg(4000)
    ->Arg(16000)
    ->Arg(32000)
    ->Arg(100000)
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);
