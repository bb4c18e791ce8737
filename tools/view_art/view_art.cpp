// Draws the economy views' pictures: the effect editor's cell arrow and the balance icon.
#include <algorithm>
#include <cmath>

#include "tools/art/generator.h"
#include "tools/art/palette.h"

namespace {

using namespace art;

// An upward arrow filling its picture. The editor stretches it from 25 by 25 to 100 by 62.5 and
// turns it for negative values, so it is a plain solid shape with a light edge, no fine detail.
Canvas cellArrow() {
  Canvas c(200, 125);
  auto shape = [](double x, double y) {
    return std::min(polygon(x, y, {{100, 6}, {192, 70}, {8, 70}}),
                    roundBox(x, y, 100, 92, 36, 30, 4));
  };
  c.fill([&](double x, double y) { return shape(x, y) - 3; }, Rgba{1, 1, 1, 0.9});
  c.fill([&](double x, double y) { return shape(x, y) + 2; }, palette("YInMn"));
  return c;
}

// A pair of scales: the state of the economy.
Canvas balanceIcon() {
  Canvas c(226, 226);
  badge(c, palette("burnt"));
  const Rgba gold = palette("gold");
  c.fill(
      [](double x, double y) {
        return std::min({capsule(x, y, 113, 58, 113, 170, 7), capsule(x, y, 50, 78, 176, 78, 6),
                         roundBox(x, y, 113, 174, 36, 7, 4), circle(x, y, 113, 54, 11)});
      },
      gold);
  for (double px : {62.0, 164.0}) {
    // Two cords down to a pan.
    c.fill(
        [&](double x, double y) {
          return std::min(capsule(x, y, px, 80, px - 26, 128, 2.5),
                          capsule(x, y, px, 80, px + 26, 128, 2.5));
        },
        gold);
    c.fill([&](double x, double y) { return std::max(circle(x, y, px, 124, 32), 124 - y); }, gold);
  }
  return c;
}

void draw(Output& out) {
  out.save(cellArrow(), "pics/aline_up.png");
  out.save(balanceIcon(), "balance_icon.png");
}

} // namespace

int main(int argc, char** argv) { return runGenerator(argc, argv, "velbora_view_art", draw); }
