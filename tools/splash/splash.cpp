// Draws the start-up splash pictures (wide and extra-wide screens) into the resource tree.
#include <algorithm>
#include <cmath>
#include <string>

#include "tools/art/generator.h"

namespace {

using art::Rgba;

// Five coins of the five countries rising over a dusk horizon, a sun behind them and the title.
art::Canvas splash(int w, int h) {
  art::Canvas c(w, h);
  const double horizon = h * 2.0 / 3;
  const Rgba top{0.08, 0.12, 0.28}, glow{0.93, 0.62, 0.38}, field{0.32, 0.22, 0.12},
      deep{0.18, 0.12, 0.06};
  c.fill([](double, double) { return -1.0; },
         [&](double, double y) {
           return y < horizon ? art::mix(top, glow, std::pow(y / horizon, 1.6))
                              : art::mix(field, deep, (y - horizon) / (h - horizon));
         });
  // The sun sets behind the field, so only its upper half shows.
  for (const auto& glowRing : {std::pair{0.30, 0.35}, std::pair{0.22, 0.6}}) {
    const double r = glowRing.first;
    c.fill(
        [&](double x, double y) {
          return std::max(art::circle(x, y, w / 2.0, horizon, h * r), y - horizon);
        },
        Rgba{1.0, 0.88, 0.6, glowRing.second});
  }
  const Rgba coins[] = {{0.86, 0.30, 0.25},
                        {0.25, 0.55, 0.85},
                        {0.30, 0.70, 0.40},
                        {0.92, 0.70, 0.20},
                        {0.60, 0.35, 0.75}};
  for (int i = 0; i < 5; ++i) {
    const double t = (i - 2) / 2.0;
    const double cx = w / 2.0 + t * h * 0.42;
    const double cy = horizon - h * 0.12 - (1 - t * t) * h * 0.10;
    const double r = h * 0.065;
    const art::Box box{cx - r - 10, cy - r - 10, cx + r + 10, cy + r + 10};
    c.fill([&](double x, double y) { return art::circle(x, y, cx + 6, cy + 8, r); },
           Rgba{0, 0, 0, 0.25}, box);
    c.fill([&](double x, double y) { return art::circle(x, y, cx, cy, r); }, coins[i], box);
    c.fill([&](double x, double y) { return art::ring(x, y, cx, cy, r * 0.78, r * 0.04); },
           Rgba{1, 1, 1, 0.55}, box);
  }
  c.text("Velbora", w / 2.0, h * 0.18, {art::Font::bold, h / 7, {0.98, 0.96, 0.90}});
  c.text("Five economies. One world.", w / 2.0, h * 0.84,
         {art::Font::bold, h / 22, {0.98, 0.92, 0.80}});
  return c;
}

void draw(art::Output& out) {
  out.save(splash(1920, 1200), "KDR_splash_screen_wide.png");
  out.save(splash(2600, 1200), "KDR_splash_screen_xwide.png");
}

} // namespace

int main(int argc, char** argv) { return art::runGenerator(argc, argv, "velbora_splash", draw); }
