// A window keeps its picture between frames: after changes drawn in parts it shows what an
// off-screen canvas drawing every frame whole shows.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <functional>
#include <string>

#include "engine/backend/sdl/sdl_canvas.h"
#include "engine/backend/sdl/sdl_window.h"
#include "tests/engine/display/fixture.h"

using namespace engine;

namespace {
// Handles to what the steps change. Each display gets its own set, so one step function can be
// applied to the window's scene and to the reference alike.
struct Pieces {
  ShapeRef box;
  TextRef label;
  ShapeRef doomed;
};

// Called once for each display, so both start from the same scene. The ground covers the whole
// content, and the translucent doomed box lies over it, so removing that box must bring the
// ground's own colour back.
Pieces build(Display& d) {
  d.makeRect(nullptr, 960, 600, 1920, 1200)->setFillTint(0.2, 0.3, 0.4);
  Pieces p;
  p.box = d.makeRoundRect(nullptr, 500, 400, 300, 200, 20);
  p.box->setFillTint(0.9, 0.6, 0.1);
  p.label = d.makeText(nullptr, {.text = "Price Index", .x = 1200.5, .y = 300});
  p.doomed = d.makeRect(nullptr, 1400, 800, 200, 200);
  p.doomed->setFillTint(0, 0, 0, 0.4);
  return p;
}

// Returns the largest difference in one colour channel over all pixels, 0 to 255. A failed save or
// load or unequal sizes give 256, which is above what any real pair of pixels can reach.
int worstDifference(SdlCanvas& a, SdlCanvas& b, const std::string& dir) {
  const std::string fa = dir + "/a.png", fb = dir + "/b.png";
  if (!a.savePng(fa) || !b.savePng(fb)) return 256;
  // Both files are brought to one 32-bit format so that their pixels can be compared as words.
  // Freeing a null surface does nothing in SDL, so a failed load simply returns null.
  auto load = [](const std::string& f) {
    SDL_Surface* raw = IMG_Load(f.c_str());
    SDL_Surface* s = raw ? SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    SDL_FreeSurface(raw);
    return s;
  };
  SDL_Surface* sa = load(fa);
  SDL_Surface* sb = load(fb);
  // Starting at 256 also keeps the loop below from running, so a null surface is never read.
  int worst = sa && sb && sa->w == sb->w && sa->h == sb->h ? 0 : 256;
  for (int y = 0; worst < 256 && y < sa->h; ++y)
    for (int x = 0; x < sa->w; ++x) {
      // The pitch counts bytes and may include padding, hence the division by 4 to step in 32-bit
      // pixels.
      const Uint32 p = static_cast<Uint32*>(sa->pixels)[y * sa->pitch / 4 + x];
      const Uint32 q = static_cast<Uint32*>(sb->pixels)[y * sb->pitch / 4 + x];
      // Shifts of 0, 8 and 16 pick blue, green and red; alpha in the top byte is not compared.
      for (int ch = 0; ch < 3; ++ch)
        worst = std::max(worst, std::abs(static_cast<int>((p >> (8 * ch)) & 0xff) -
                                         static_cast<int>((q >> (8 * ch)) & 0xff)));
    }
  SDL_FreeSurface(sa);
  SDL_FreeSurface(sb);
  return worst;
}
} // namespace

TEST(WindowRedraw, ChangesDrawnInPartsShowTheWholePicture) {
  auto rt = Runtime::headless(Folders("/nonexistent-docs", VELBORA_TEST_DIR "/fixtures", "/tmp"),
                              SystemInfo{});
  Display d(*rt);
  std::string why;
  auto window = SdlWindow::open(d, "redraw", &why);
  if (!window) GTEST_SKIP() << "no window: " << why;
  // The reference takes the window's pixel size, since pictures of different sizes count as 256.
  Screen ref(d.content().pixelWidth, d.content().pixelHeight);
  Pieces live = build(d), whole = build(ref.d());
  const std::string dir = std::filesystem::temp_directory_path() / "velbora-window-redraw";
  std::filesystem::create_directories(dir);
  window->present();
  const std::function<void(Pieces&)> steps[] = {
      [](Pieces& p) { p.label->setFillTint(1, 0, 0); },
      [](Pieces& p) { p.box->translate(333.3, 120.7); },
      [](Pieces& p) { p.doomed->discard(); },
  };
  for (const auto& step : steps) {
    step(live);
    step(whole);
    // The counter must grow with each step; otherwise a window that redrew everything would pass
    // the comparison without testing partial drawing.
    const uint64_t before = window->canvas().partialRedraws();
    window->present();
    EXPECT_GT(window->canvas().partialRedraws(), before);
    ref.d().invalidate();
    ref.canvas().render();
    EXPECT_LE(worstDifference(window->canvas(), ref.canvas(), dir), 2);
  }
  std::filesystem::remove_all(dir);
}
