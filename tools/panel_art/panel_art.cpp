// Draws the toolkit panels' icons (exit, help, menu-bar icons, logo) into the resource tree.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tools/art_common.h"

namespace {

struct Rgba {
  double r, g, b, a;
};

// A premultiplied-free RGBA canvas in 0..1, composited "over" with coverage from a signed
// distance: negative inside. Coverage is antialiased over one pixel.
class Canvas {
public:
  Canvas(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w * h), Rgba{0, 0, 0, 0}) {}
  int width() const { return w_; }
  int height() const { return h_; }

  void fill(const std::function<double(double, double)>& sdf, Rgba c) {
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) {
        const double d = sdf(x + 0.5, y + 0.5);
        const double cover = std::clamp(0.5 - d, 0.0, 1.0);
        if (cover > 0) over(x, y, c, cover);
      }
  }

  void over(int x, int y, Rgba c, double cover) {
    Rgba& d = px_[static_cast<size_t>(y * w_ + x)];
    const double sa = c.a * cover;
    const double oa = sa + d.a * (1 - sa);
    if (oa <= 0) return;
    d.r = (c.r * sa + d.r * d.a * (1 - sa)) / oa;
    d.g = (c.g * sa + d.g * d.a * (1 - sa)) / oa;
    d.b = (c.b * sa + d.b * d.a * (1 - sa)) / oa;
    d.a = oa;
  }

  bool save(const std::filesystem::path& file) const {
    return art::savePng(file, w_, h_, [this](int x, int y, uint8_t* o) {
      const Rgba& p = px_[static_cast<size_t>(y * w_ + x)];
      o[0] = static_cast<uint8_t>(std::lround(p.r * 255));
      o[1] = static_cast<uint8_t>(std::lround(p.g * 255));
      o[2] = static_cast<uint8_t>(std::lround(p.b * 255));
      o[3] = static_cast<uint8_t>(std::lround(p.a * 255));
    });
  }

private:
  int w_, h_;
  std::vector<Rgba> px_;
};

double circle(double x, double y, double cx, double cy, double r) {
  return std::hypot(x - cx, y - cy) - r;
}
double ring(double x, double y, double cx, double cy, double r, double half) {
  return std::abs(std::hypot(x - cx, y - cy) - r) - half;
}
// A segment with round ends, half-thickness `half`.
double capsule(double x, double y, double ax, double ay, double bx, double by, double half) {
  const double px = x - ax, py = y - ay, vx = bx - ax, vy = by - ay;
  const double t = std::clamp((px * vx + py * vy) / (vx * vx + vy * vy), 0.0, 1.0);
  return std::hypot(px - vx * t, py - vy * t) - half;
}
double roundBox(double x, double y, double cx, double cy, double hw, double hh, double r) {
  const double qx = std::abs(x - cx) - hw + r, qy = std::abs(y - cy) - hh + r;
  return std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - r;
}

const Rgba WHITE{1, 1, 1, 1};
const Rgba BLUE{0.149, 0.733, 0.976, 1};
const Rgba GREY3{0.3, 0.3, 0.3, 1};

// A round badge: a filled disc with a thin lighter rim.
void badge(Canvas& c, Rgba fill) {
  const double m = c.width() / 2.0;
  c.fill([&](double x, double y) { return circle(x, y, m, m, m - 3); }, fill);
  c.fill([&](double x, double y) { return ring(x, y, m, m, m - 14, 3); }, Rgba{1, 1, 1, 0.55});
}

// One glyph run from a Debian font, centred on the canvas.
bool glyph(Canvas& c, const std::string& fontFile, int size, const std::string& text, Rgba col,
           double dy = 0) {
  TTF_Font* font = TTF_OpenFont(fontFile.c_str(), size);
  if (!font) {
    std::fprintf(stderr, "panel_art: cannot open %s: %s\n", fontFile.c_str(), TTF_GetError());
    return false;
  }
  SDL_Surface* g = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
  TTF_CloseFont(font);
  if (!g) return false;
  const int ox = (c.width() - g->w) / 2, oy = (c.height() - g->h) / 2 + static_cast<int>(dy);
  const bool ok = art::eachTextPixel(g, ox, oy, c.width(), c.height(),
                                     [&](int x, int y, double a) { c.over(x, y, col, a); });
  SDL_FreeSurface(g);
  return ok;
}

bool exitIcon(const std::filesystem::path& out) {
  Canvas c(282, 282);
  badge(c, Rgba{0.72, 0.16, 0.14, 1});
  const double m = 141, k = 52;
  c.fill(
      [&](double x, double y) {
        return std::min(capsule(x, y, m - k, m - k, m + k, m + k, 13),
                        capsule(x, y, m - k, m + k, m + k, m - k, 13));
      },
      WHITE);
  return c.save(out);
}

bool helpIcon(const std::filesystem::path& out, const std::string& bold, bool reversed) {
  Canvas c(282, 282);
  badge(c, reversed ? WHITE : BLUE);
  if (!glyph(c, bold, 190, "?", reversed ? GREY3 : WHITE, 4)) return false;
  return c.save(out);
}

bool backArrowIcon(const std::filesystem::path& out) {
  Canvas c(282, 282);
  badge(c, BLUE);
  c.fill(
      [&](double x, double y) {
        return std::min({capsule(x, y, 80, 141, 200, 141, 14), capsule(x, y, 80, 141, 135, 86, 14),
                         capsule(x, y, 80, 141, 135, 196, 14)});
      },
      WHITE);
  return c.save(out);
}

bool settingsIcon(const std::filesystem::path& out) {
  Canvas c(282, 282);
  badge(c, BLUE);
  const double m = 141;
  c.fill(
      [&](double x, double y) {
        double d = circle(x, y, m, m, 62);
        for (int i = 0; i < 8; ++i) {
          // Each tooth is a box in the gear's own rotated frame.
          const double a = i * M_PI / 4, cs = std::cos(a), sn = std::sin(a);
          const double lx = (x - m) * cs + (y - m) * sn, ly = -(x - m) * sn + (y - m) * cs;
          d = std::min(d, roundBox(lx, ly, 72, 0, 20, 17, 5));
        }
        return std::max(d, -circle(x, y, m, m, 26));
      },
      WHITE);
  return c.save(out);
}

bool commentsIcon(const std::filesystem::path& out) {
  Canvas c(282, 282);
  badge(c, BLUE);
  c.fill(
      [&](double x, double y) {
        const double box = roundBox(x, y, 141, 126, 78, 52, 22);
        const double tail = std::max({capsule(x, y, 96, 170, 90, 212, 2) - 10, -(x - 84), x - 130});
        return std::min(box, tail);
      },
      WHITE);
  c.fill(
      [&](double x, double y) {
        return std::min(
            {circle(x, y, 105, 126, 11), circle(x, y, 141, 126, 11), circle(x, y, 177, 126, 11)});
      },
      BLUE);
  return c.save(out);
}

bool logo(const std::filesystem::path& out, const std::string& bold) {
  Canvas c(322, 322);
  const double m = 161;
  c.fill([&](double x, double y) { return circle(x, y, m, m, 158); }, Rgba{0.12, 0.36, 0.3, 1});
  c.fill([&](double x, double y) { return ring(x, y, m, m, 140, 5); }, Rgba{0.95, 0.8, 0.35, 1});
  if (!glyph(c, bold, 200, "V", WHITE, 4)) return false;
  return c.save(out);
}

} // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: panel_art OUTPUT_DIR BOLD_FONT.ttf\n");
    return 2;
  }
  const std::filesystem::path dir = std::filesystem::path(argv[1]) / "common" / "pics";
  const std::string bold = argv[2];
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    std::fprintf(stderr, "panel_art: cannot create %s\n", dir.string().c_str());
    return 1;
  }
  if (TTF_Init() != 0) {
    std::fprintf(stderr, "panel_art: %s\n", TTF_GetError());
    return 1;
  }
  bool ok = exitIcon(dir / "exit.png") && helpIcon(dir / "help_icon.png", bold, false) &&
            helpIcon(dir / "howToPlay_rev.png", bold, true) &&
            backArrowIcon(dir / "back_arrow_icon2.png") &&
            settingsIcon(dir / "settings_icon2.png") && commentsIcon(dir / "comments_icon.png") &&
            logo(dir / "logo.png", bold);
  TTF_Quit();
  if (!ok) std::fprintf(stderr, "panel_art: a picture could not be written\n");
  return ok ? 0 : 1;
}
