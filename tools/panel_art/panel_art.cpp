// Draws the toolkit's icons (exit, help, menu bar, settings, pause, search, tour arrow, check box,
// logo) and the topic icons into the resource tree.
#include <algorithm>
#include <cmath>
#include <string>

#include "tools/art/generator.h"
#include "tools/panel_art/topic_icons.h"

namespace {

using art::Canvas;
using art::Rgba;
using namespace art; // the shapes

// Paints the toolkit's fixed icons and writes them out as PNG files. Each icon function makes its
// own canvas, paints it from back to front and returns it. draw then saves the results under fixed
// resource paths and calls topicIcons for the rest. Coordinates are canvas units with y growing
// downwards, and the shapes are distances that are negative inside, joined with min and cut with
// max. Details that look like holes are often just painted in the colour beneath, so the order of
// the fills matters.
const Rgba WHITE{1, 1, 1, 1};
const Rgba BLUE{0.149, 0.733, 0.976, 1};
const Rgba GREY3{0.3, 0.3, 0.3, 1};

// One glyph run in the bold face, centred on the canvas.
void glyph(Canvas& c, int size, const std::string& text, Rgba col, double dy = 0) {
  // A positive dy moves the text down. The question mark and the logo's letter both pass 4 to sit
  // slightly below the middle.
  c.text(text, c.width() / 2.0, c.height() / 2.0 + dy, {Font::bold, size, col});
}

Canvas exitIcon() {
  Canvas c(282, 282);
  badge(c, Rgba{0.72, 0.16, 0.14, 1});
  // m is the centre of the 282 canvas and k the reach of the strokes, so both diagonals run
  // between 89 and 193.
  const double m = 141, k = 52;
  c.fill(
      [&](double x, double y) {
        return std::min(capsule(x, y, m - k, m - k, m + k, m + k, 13),
                        capsule(x, y, m - k, m + k, m + k, m - k, 13));
      },
      WHITE);
  return c;
}

Canvas helpIcon(bool reversed) {
  Canvas c(282, 282);
  // The flag swaps both colours together; changing just one would put white on white.
  badge(c, reversed ? WHITE : BLUE);
  glyph(c, 190, "?", reversed ? GREY3 : WHITE, 4);
  return c;
}

// The back arrow, or mirrored, the tour's forward arrow.
Canvas arrowIcon(bool forward) {
  Canvas c(282, 282);
  badge(c, BLUE);
  c.fill(
      [&](double x, double y) {
        // Mirrors the sample point rather than the arrow's own points. The tip stands at x = 80,
        // and canvas x = 202 is looked up as 282 - 202 = 80, so the forward arrow's tip lands at
        // 202.
        if (forward) x = 282 - x;
        return std::min({capsule(x, y, 80, 141, 200, 141, 14), capsule(x, y, 80, 141, 135, 86, 14),
                         capsule(x, y, 80, 141, 135, 196, 14)});
      },
      WHITE);
  return c;
}

Canvas settingsIcon() {
  Canvas c(282, 282);
  badge(c, BLUE);
  const double m = 141;
  c.fill(
      [&](double x, double y) {
        // The gear's disc has radius 62, and the teeth begin 72 - 20 = 52 from the centre, so they
        // are rooted in it.
        double d = circle(x, y, m, m, 62);
        for (int i = 0; i < 8; ++i) {
          // Each tooth is a box in the gear's own rotated frame.
          const double a = i * M_PI / 4, cs = std::cos(a), sn = std::sin(a);
          // Turns the sample by -a about the centre, so one upright box serves all eight teeth.
          // For i = 2 the point (141, 213) gives lx = 72, ly = 0, the middle of the tooth that
          // points down.
          const double lx = (x - m) * cs + (y - m) * sn, ly = -(x - m) * sn + (y - m) * cs;
          d = std::min(d, roundBox(lx, ly, 72, 0, 20, 17, 5));
        }
        // Cuts the axle hole, through which the badge's blue shows.
        return std::max(d, -circle(x, y, m, m, 26));
      },
      WHITE);
  return c;
}

Canvas commentsIcon() {
  Canvas c(282, 282);
  badge(c, BLUE);
  c.fill(
      [&](double x, double y) {
        const double box = roundBox(x, y, 141, 126, 78, 52, 22);
        // The tail is a slanted capsule thickened by 10 to a radius of 12. The other two terms are
        // negative only between x = 84 and x = 130, so max trims it to that strip.
        const double tail = std::max({capsule(x, y, 96, 170, 90, 212, 2) - 10, -(x - 84), x - 130});
        return std::min(box, tail);
      },
      WHITE);
  // The dots take the badge's blue and so read as holes in the bubble. They must be filled after
  // it.
  c.fill(
      [&](double x, double y) {
        return std::min(
            {circle(x, y, 105, 126, 11), circle(x, y, 141, 126, 11), circle(x, y, 177, 126, 11)});
      },
      BLUE);
  return c;
}

const Rgba LOGO_GREEN{0.12, 0.36, 0.3, 1};
const Rgba LOGO_GOLD{0.95, 0.8, 0.35, 1};

Canvas logo() {
  Canvas c(322, 322);
  const double m = 161;
  c.fill([&](double x, double y) { return circle(x, y, m, m, 158); }, LOGO_GREEN);
  c.fill([&](double x, double y) { return ring(x, y, m, m, 140, 5); }, LOGO_GOLD);
  glyph(c, 200, "V", WHITE, 4);
  return c;
}

// The app's icon: the logo on a rounded tile.
Canvas appIcon() {
  Canvas c(400, 400);
  // The colour function runs down the tile, from green with a fifth of white at y = 0 to plain
  // green at y = 400.
  c.fill([](double x, double y) { return roundBox(x, y, 200, 200, 198, 198, 80); },
         [](double, double y) { return mix(mix(LOGO_GREEN, WHITE, 0.2), LOGO_GREEN, y / 400); });
  // 39 is (400 - 322) / 2, which centres the logo. Change either canvas size and it must change
  // too.
  c.blit(logo(), 39, 39);
  return c;
}

// Three sliders with their knobs: the start screen's settings.
Canvas slidersIcon() {
  Canvas c(226, 226);
  badge(c, BLUE);
  const double knobs[] = {88, 140, 108};
  for (int i = 0; i < 3; ++i) {
    // Rows at 70, 113 and 156, so the middle one lies on the centre of the 226 canvas.
    const double y = 70 + i * 43;
    c.fill([&](double x, double yy) { return capsule(x, yy, 56, y, 170, y, 5); }, WHITE);
    c.fill([&](double x, double yy) { return circle(x, yy, knobs[i], y, 15); }, WHITE);
    // The small blue disc goes on last. It turns the white knob into a ring 8 wide and hides the
    // track running through it.
    c.fill([&](double x, double yy) { return circle(x, yy, knobs[i], y, 7); }, BLUE);
  }
  return c;
}

Canvas pauseIcon() {
  Canvas c(210, 210);
  badge(c, BLUE);
  c.fill(
      [](double x, double y) {
        // The bars cover 63 to 97 and 113 to 147, evenly placed about the centre at 105.
        return std::min(roundBox(x, y, 80, 105, 17, 52, 5), roundBox(x, y, 130, 105, 17, 52, 5));
      },
      WHITE);
  return c;
}

// The search icon reversed: a grey magnifier on a white badge.
Canvas searchIcon() {
  Canvas c(300, 300);
  badge(c, WHITE);
  c.fill([](double x, double y) { return ring(x, y, 130, 128, 58, 14); }, GREY3);
  // The handle starts about 65 from the lens's centre, but its radius of 18 takes it back to 47,
  // so it joins the ring of radius 58 without a gap.
  c.fill([](double x, double y) { return capsule(x, y, 176, 174, 226, 224, 18); }, GREY3);
  return c;
}

// Two 100 by 100 frames side by side: off, then on.
Canvas checkBox() {
  Canvas c(200, 100);
  // cx chooses the frame: 50 is the middle of the left one and 150 of the right one.
  auto box = [](double x, double y, double cx) { return roundBox(x, y, cx, 50, 40, 40, 12); };
  c.fill([&](double x, double y) { return box(x, y, 50); }, WHITE);
  // Shifting by 3 before the abs keeps the outline inside the box: it covers distances -6 to 0,
  // where a plain abs(d) - 3 would spill 3 outside the edge.
  c.fill([&](double x, double y) { return std::abs(box(x, y, 50) + 3) - 3; }, GREY3);
  c.fill([&](double x, double y) { return box(x, y, 150); }, BLUE);
  c.fill(
      [](double x, double y) {
        // Both strokes share the point (143, 69), so the tick has a closed, rounded corner.
        return std::min(capsule(x, y, 126, 52, 143, 69, 7), capsule(x, y, 143, 69, 174, 34, 7));
      },
      WHITE);
  return c;
}

// The paths are what ties an icon to its use, and similar names hold different pictures:
// settings_icon2.png is the gear, settings_icon.png the sliders.
void draw(Output& out) {
  out.save(exitIcon(), "common/pics/exit.png");
  out.save(helpIcon(false), "common/pics/help_icon.png");
  out.save(helpIcon(true), "common/pics/howToPlay_rev.png");
  out.save(arrowIcon(false), "common/pics/back_arrow_icon2.png");
  out.save(settingsIcon(), "common/pics/settings_icon2.png");
  out.save(commentsIcon(), "common/pics/comments_icon.png");
  out.save(logo(), "common/pics/logo.png");
  out.save(appIcon(), "Icon.png");
  out.save(slidersIcon(), "common/pics/settings_icon.png");
  out.save(arrowIcon(true), "common/pics/fwd_arrow.png");
  out.save(pauseIcon(), "common/pics/pause_icon.png");
  out.save(searchIcon(), "common/pics/search_icon_rev.png");
  out.save(checkBox(), "common/pics/widget-checkbox.png");
  topicIcons(out);
}

} // namespace

// draw is handed over as a callback, and what runGenerator returns becomes the program's exit
// status.
int main(int argc, char** argv) { return art::runGenerator(argc, argv, "velbora_panel_art", draw); }
