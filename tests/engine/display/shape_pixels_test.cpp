// Filled rounded boxes and circles at fractional places and scales, pixel by pixel against
// pictures of the same shapes drawn as triangle fans (fixtures/shapes/). Strokes are left out
// of the comparison: the fans' thin ring triangles dropped pixel columns (the seams the rows
// of pixels no longer have), so the ring is checked for an even width instead.
// Tolerance 2 per channel: the fills' edges are rounded to whole pixels, where the fan's
// edges were sampled at pixel centres, and SDL's blender rounds half-transparent pixels.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/engine/display/fixture.h"

using namespace engine;

namespace {
struct ShapeCase {
  const char* name;
  int w, h;           // the screen in pixels; the content is 1920 by 1200
  double scale, turn; // of the group holding the shapes
};

// A row of the shapes the screens use: opaque and translucent fills, radii from a pixel to half
// the box.
void buildShapes(Display& d, const ShapeCase& c) {
  auto g = d.makeGroup();
  g->setPosition(960.3, 600.7);
  g->setScale(c.scale, c.scale);
  g->setRotation(c.turn);
  struct Box {
    double x, y, w, h, radius;
    double r, g, b, a;
  };
  const Box boxes[] = {
      {-600.25, -300.5, 300.5, 180.25, 24.3, 0.9, 0.6, 0.1, 1},
      {-200.7, -300.3, 250.2, 150.9, 12, 1, 1, 1, 1},
      {200.4, -290.6, 220.3, 90.1, 45.1, 0.2, 0.8, 0.3, 0.6},
      {550.5, -300.5, 200, 200, 100, 0.8, 0.1, 0.2, 1},
      {-600.6, 50.4, 330.3, 60.7, 2.2, 0.3, 0.3, 0.9, 1},
      {-200.2, 80.8, 180.5, 240.5, 30.6, 0.95, 0.95, 0.7, 0.9},
      {200.9, 100.1, 77.7, 33.3, 16.65, 1, 0.5, 0, 1},
      {-560.3, 330.6, 1000.4, 140.2, 40.5, 0.1, 0.6, 0.6, 1},
  };
  for (const Box& b : boxes) {
    auto rr = d.makeRoundRect(g, b.x, b.y, b.w, b.h, b.radius);
    rr->setFillTint(b.r, b.g, b.b, b.a);
  }
  const double discs[][3] = {{500.5, 150.3, 60.2}, {650.1, 170.9, 20.4}, {760.6, 120.2, 5.3}};
  for (const auto& c2 : discs)
    d.makeCircle(g, c2[0], c2[1], c2[2])->setFillTint(0.7, 0.2, 0.9);
}

const ShapeCase CASES[] = {
    {"full", 1920, 1200, 1, 0},
    {"small", 640, 400, 0.93, 0},
    {"odd", 1283, 721, 1.137, 0},
    {"turned", 800, 500, 1, 15},
};

std::string reference(const ShapeCase& c) {
  return std::string(VELBORA_TEST_DIR) + "/fixtures/shapes/" + c.name + ".png";
}
} // namespace

TEST(ShapePixels, FillsMatchTheFanPicturesWithinTwo) {
  // VELBORA_WRITE_SHAPES=1 writes the pictures instead of comparing (a tool for a deliberate
  // change of the look).
  const bool write = std::getenv("VELBORA_WRITE_SHAPES") != nullptr;
  for (const ShapeCase& c : CASES) {
    SCOPED_TRACE(c.name);
    Screen s(c.w, c.h);
    buildShapes(s.d(), c);
    if (write) {
      std::filesystem::create_directories(std::filesystem::path(reference(c)).parent_path());
      ASSERT_TRUE(s.canvas().savePng(reference(c)));
      continue;
    }
    SDL_Surface* loaded = IMG_Load(reference(c).c_str());
    ASSERT_NE(loaded, nullptr) << reference(c);
    SDL_Surface* ref = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    ASSERT_EQ(ref->w, c.w);
    ASSERT_EQ(ref->h, c.h);
    int worst = 0, off = 0, worstX = 0, worstY = 0;
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) {
        const Uint32 v = static_cast<Uint32*>(ref->pixels)[y * ref->pitch / 4 + x];
        Uint8 r, g, b, a;
        SDL_GetRGBA(v, ref->format, &r, &g, &b, &a);
        const auto p = s.canvas().pixel(x, y);
        const int d = std::max({std::abs(p.r - r), std::abs(p.g - g), std::abs(p.b - b)});
        off += d > 2;
        if (d > worst) worst = d, worstX = x, worstY = y;
      }
    SDL_FreeSurface(ref);
    if (worst > 2)
      s.canvas().savePng((std::filesystem::temp_directory_path() /
                          (std::string("velbora-shapes-") + c.name + ".png"))
                             .string());
    EXPECT_LE(worst, 2) << "the picture is in the temporary folder; " << off
                        << " pixels differ by more than 2, the most at " << worstX << "," << worstY;
  }
}

TEST(ShapePixels, StrokesAreEvenAllRoundAtFractionalPlaces) {
  // Stroke widths of 1.3 to 11.2 units at a scale of 0.6; each side's band of stroke pixels,
  // counted across the middle of that side, is as wide as every other side's, give or take one.
  Screen s(1283, 721);
  const double widths[] = {1.3, 3.5, 7, 11.2};
  for (int i = 0; i < 4; ++i) {
    auto rr = s.d().makeRoundRect(nullptr, 300.3 + i * 420.45, 600.6, 300.7, 400.3, 30.2);
    rr->setFillTint(0, 0, 0);
    rr->setEdgeThickness(widths[i]);
    rr->setEdgeTint(1, 1, 1);
  }
  s.canvas().render();
  const ContentArea& c = s.d().content();
  auto lit = [&](int x, int y) { return s.canvas().pixel(x, y).r > 128; };
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(widths[i]);
    const Point centre = c.pixelTransform().apply({300.3 + i * 420.45, 600.6});
    const int cx = static_cast<int>(centre.x), cy = static_cast<int>(centre.y);
    // The first run of stroke pixels met going out from the centre, one way along each axis.
    auto run = [&](int dx, int dy) {
      int x = cx, y = cy, n = 0;
      while (!lit(x, y) && std::abs(x - cx) < 400 && std::abs(y - cy) < 400)
        x += dx, y += dy;
      while (lit(x, y))
        ++n, x += dx, y += dy;
      return n;
    };
    const int band[4] = {run(-1, 0), run(1, 0), run(0, -1), run(0, 1)};
    const double px = widths[i] * c.scale;
    for (int b : band) {
      EXPECT_GE(b, std::max(1, static_cast<int>(px) - 1));
      EXPECT_LE(b, static_cast<int>(px) + 2);
    }
    EXPECT_LE(*std::max_element(band, band + 4) - *std::min_element(band, band + 4), 1);
  }
}

TEST(ShapePixels, WhatLiesUnderAnOpaqueBoxToComeIsLeftOutAndNothingElse) {
  // A full-screen box hides what came before it; what comes after it, what sticks out of it
  // and what lies under a translucent or clipped box still shows.
  Screen s(640, 400); // content 1920 by 1200 at a third
  auto& d = s.d();
  d.makeRect(nullptr, 300, 300, 200, 200)->setFillTint(1, 0, 0);      // under the cover
  d.makeRect(nullptr, 1800, 600, 400, 200)->setFillTint(0, 1, 0);     // half sticks out
  d.makeRect(nullptr, 960, 600, 1500, 1200)->setFillTint(0, 0, 1);    // the cover: x 210..1710
  d.makeRect(nullptr, 600, 300, 200, 200)->setFillTint(1, 1, 0);      // after it
  d.makeRect(nullptr, 960, 900, 600, 200)->setFillTint(1, 1, 1, 0.5); // translucent, after it
  auto clipped = d.makeGroup();
  clipped->setClip(Bounds{0, 0, 1920, 1200});
  d.makeRect(clipped, 1200, 300, 200, 200)->setFillTint(0, 0, 0); // inside a clipping group
  struct Probe {
    int x, y, r, g, b;
  };
  for (const Probe& p :
       {Probe{100, 100, 0, 0, 255}, Probe{200, 100, 255, 255, 0}, Probe{400, 100, 0, 0, 0},
        Probe{590, 200, 0, 255, 0}, Probe{560, 200, 0, 0, 255}, Probe{320, 300, 128, 128, 255}}) {
    const auto px = s.canvas().pixel(p.x, p.y);
    EXPECT_NEAR(px.r, p.r, 3) << p.x << "," << p.y;
    EXPECT_NEAR(px.g, p.g, 3) << p.x << "," << p.y;
    EXPECT_NEAR(px.b, p.b, 3) << p.x << "," << p.y;
  }
}

TEST(ShapePixels, TranslucentFillsBlendAsTheRendererDoesToTheBit) {
  // Boxes of widths 1 to 9 pixels (the blend goes four pixels at a time, so every remainder)
  // at alphas from almost none to almost full, over a coloured ground and inside a clip,
  // against the same fills made by SDL's own software renderer.
  Screen s(1920, 1200);
  auto& d = s.d();
  d.makeRect(nullptr, 960, 600, 1920, 1200)->setFillTint(1, 0.6, 0.1);
  auto clipped = d.makeGroup();
  clipped->setClip(Bounds{0, 0, 1920, 115}); // cuts the last row of boxes in half
  const double alphas[] = {0.01, 0.1, 0.35, 0.5, 0.99};
  SDL_Surface* ref = SDL_CreateRGBSurfaceWithFormat(0, 64, 130, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(ref);
  SDL_SetRenderDrawColor(r, 255, 153, 26, 255); // 1, 0.6, 0.1
  SDL_RenderClear(r);
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  for (int row = 0; row < 5; ++row)
    for (int w = 1; w <= 9; ++w) {
      const int x = 2 + (w - 1) * w / 2 + w, y = 2 + 25 * row; // left edges 3, 5, 8, 12, ...
      d.makeRect(row == 4 ? clipped : nullptr, x + w / 2.0, y + 10, w, 20)
          ->setFillTint(0.9, 0.2, 0.7, alphas[row]);
      SDL_SetRenderDrawColor(r, 230, 51, 179, static_cast<Uint8>(std::lround(alphas[row] * 255)));
      SDL_Rect box{x, y, w, row == 4 ? 115 - y : 20};
      SDL_RenderFillRect(r, &box);
    }
  SDL_RenderFlush(r);
  int wrong = 0;
  for (int y = 0; y < 130; ++y)
    for (int x = 0; x < 64; ++x) {
      Uint8 er, eg, eb;
      SDL_GetRGB(static_cast<Uint32*>(ref->pixels)[y * ref->pitch / 4 + x], ref->format, &er, &eg,
                 &eb);
      const auto p = s.canvas().pixel(x, y);
      if (p.r != er || p.g != eg || p.b != eb) ++wrong;
    }
  EXPECT_EQ(wrong, 0);
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(ref);
}
