// Draws the start-up splash pictures (wide and extra-wide screens) into the resource tree.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/art_common.h"

namespace {

struct Rgb {
  double r, g, b;
};

Rgb mix(Rgb a, Rgb b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

class Picture {
public:
  Picture(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w) * h) {}
  int width() const { return w_; }
  int height() const { return h_; }

  // A dusk sky over a field: the background of the whole picture.
  void background() {
    const Rgb top{0.08, 0.12, 0.28}, horizon{0.93, 0.62, 0.38}, field{0.32, 0.22, 0.12};
    const int line = h_ * 2 / 3;
    for (int y = 0; y < h_; ++y) {
      Rgb c = y < line ? mix(top, horizon, std::pow(double(y) / line, 1.6))
                       : mix(field, Rgb{0.18, 0.12, 0.06}, double(y - line) / (h_ - line));
      for (int x = 0; x < w_; ++x)
        at(x, y) = c;
    }
  }

  // An antialiased disc, blended over what is there.
  void disc(double cx, double cy, double r, Rgb c, double alpha = 1, double maxY = 1e9) {
    const int x0 = std::max(0, int(cx - r - 2)), x1 = std::min(w_ - 1, int(cx + r + 2));
    const int y0 = std::max(0, int(cy - r - 2)),
              y1 = std::min({h_ - 1, int(cy + r + 2), int(maxY) - 1});
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy) - r;
        const double cover = std::clamp(0.5 - d, 0.0, 1.0) * alpha;
        if (cover > 0) at(x, y) = mix(at(x, y), c, cover);
      }
  }

  // A ring of width w.
  void ring(double cx, double cy, double r, double w, Rgb c, double alpha = 1) {
    const int x0 = std::max(0, int(cx - r - w)), x1 = std::min(w_ - 1, int(cx + r + w));
    const int y0 = std::max(0, int(cy - r - w)), y1 = std::min(h_ - 1, int(cy + r + w));
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        const double d = std::abs(std::hypot(x + 0.5 - cx, y + 0.5 - cy) - r) - w / 2;
        const double cover = std::clamp(0.5 - d, 0.0, 1.0) * alpha;
        if (cover > 0) at(x, y) = mix(at(x, y), c, cover);
      }
  }

  // Blends an 8-bit coverage surface (rendered text) in colour c with its centre at (cx, cy).
  void text(SDL_Surface* s, double cx, double cy, Rgb c) {
    if (!s) return;
    const int ox = int(cx - s->w / 2.0), oy = int(cy - s->h / 2.0);
    art::eachTextPixel(s, ox, oy, w_, h_,
                       [&](int x, int y, double a) { at(x, y) = mix(at(x, y), c, a); });
  }

  bool save(const std::filesystem::path& file) const {
    return art::savePng(file, w_, h_, [this](int x, int y, uint8_t* o) {
      const Rgb& p = px_[static_cast<size_t>(y) * w_ + x];
      o[0] = uint8_t(std::lround(std::clamp(p.r, 0.0, 1.0) * 255));
      o[1] = uint8_t(std::lround(std::clamp(p.g, 0.0, 1.0) * 255));
      o[2] = uint8_t(std::lround(std::clamp(p.b, 0.0, 1.0) * 255));
      o[3] = 255;
    });
  }

private:
  Rgb& at(int x, int y) { return px_[static_cast<size_t>(y) * w_ + x]; }
  int w_, h_;
  std::vector<Rgb> px_;
};

// Five coins of the five countries rising over the horizon, a sun behind them and the title.
void drawSplash(Picture& p, TTF_Font* title, TTF_Font* tagline) {
  p.background();
  const double w = p.width(), h = p.height();
  const double horizon = h * 2 / 3;
  // The sun sets behind the field, so only its upper half shows.
  p.disc(w / 2, horizon, h * 0.30, {1.0, 0.86, 0.55}, 0.35, horizon);
  p.disc(w / 2, horizon, h * 0.22, {1.0, 0.90, 0.65}, 0.6, horizon);
  const Rgb coins[] = {{0.86, 0.30, 0.25},
                       {0.25, 0.55, 0.85},
                       {0.30, 0.70, 0.40},
                       {0.92, 0.70, 0.20},
                       {0.60, 0.35, 0.75}};
  for (int i = 0; i < 5; ++i) {
    const double t = (i - 2) / 2.0;
    const double cx = w / 2 + t * h * 0.42;
    const double cy = horizon - h * 0.12 - (1 - t * t) * h * 0.10;
    const double r = h * 0.065;
    p.disc(cx + 6, cy + 8, r, {0, 0, 0}, 0.25);
    p.disc(cx, cy, r, coins[i]);
    p.ring(cx, cy, r * 0.78, r * 0.08, {1, 1, 1}, 0.55);
  }
  const SDL_Color white{255, 255, 255, 255};
  if (title) {
    SDL_Surface* s = TTF_RenderUTF8_Blended(title, "Velbora", white);
    p.text(s, w / 2, h * 0.18, {0.98, 0.96, 0.90});
    SDL_FreeSurface(s);
  }
  if (tagline) {
    SDL_Surface* s = TTF_RenderUTF8_Blended(tagline, "Five economies. One world.", white);
    p.text(s, w / 2, h * 0.84, {0.98, 0.92, 0.80});
    SDL_FreeSurface(s);
  }
}

} // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: velbora_splash RESOURCE_DIR [FONT.ttf]\n");
    return 2;
  }
  const std::filesystem::path out = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(out, ec);
  if (TTF_Init() != 0) std::fprintf(stderr, "velbora_splash: no text: %s\n", TTF_GetError());
  struct Size {
    const char* name;
    int w, h;
  } sizes[] = {{"KDR_splash_screen_wide.png", 1920, 1200},
               {"KDR_splash_screen_xwide.png", 2600, 1200}};
  int failures = 0;
  for (const auto& s : sizes) {
    TTF_Font* title = argc > 2 ? TTF_OpenFont(argv[2], s.h / 7) : nullptr;
    TTF_Font* tagline = argc > 2 ? TTF_OpenFont(argv[2], s.h / 22) : nullptr;
    Picture p(s.w, s.h);
    drawSplash(p, title, tagline);
    if (!p.save(out / s.name)) {
      std::fprintf(stderr, "velbora_splash: cannot write %s\n", (out / s.name).string().c_str());
      ++failures;
    }
    if (title) TTF_CloseFont(title);
    if (tagline) TTF_CloseFont(tagline);
  }
  TTF_Quit();
  return failures == 0 ? 0 : 1;
}
