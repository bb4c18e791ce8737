// The generators' canvas, shapes and font table.
#include "tools/art/canvas.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <utility>
#include <vector>

namespace art {

namespace {

// Draws pictures in floating-point RGBA and writes them as PNG or JPEG files. A shape is a
// function giving the signed distance to its edge, negative inside; fill() turns that distance
// into a pixel's coverage, and over() blends the paint in by that much. Text takes the same last
// step, with the coverage coming from SDL_ttf's rendering. savePng() and repackPng() both end in
// writePng(), which chooses the channels and row filters. Opened fonts sit in one shared table
// until closeFonts() empties it.
constexpr double PI = 3.14159265358979323846;

// A rectangle of pixels: x0 and y0 are included, x1 and y1 are not.
struct Span {
  int x0, y0, x1, y1;
};

// libpng reports errors by a long jump; only plain values live across the setjmp.
void appendBytes(png_structp png, png_bytep data, png_size_t n) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + n);
}

// On failure `out` may already hold part of a file; encodePng clears it.
bool encodeRows(std::vector<uint8_t>* out, const uint8_t* pixels, int w, int h, int channels,
                int filters) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  // setjmp gives 0 when first called. A later libpng error jumps back to this line with another
  // value, so this one branch cleans up after every failed call below.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, out, appendBytes, nullptr);
  png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8,
               channels == 3 ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // `filters` is a mask; with several bits set libpng chooses a filter for each row.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, filters);
  png_write_info(png, info);
  const size_t stride = static_cast<size_t>(w) * channels;
  for (int y = 0; y < h; ++y)
    png_write_row(png, pixels + stride * y);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

// The PNG file of 8-bit RGB or RGBA rows with the given row filters; empty on failure.
std::vector<uint8_t> encodePng(const std::vector<uint8_t>& pixels, int w, int h, int channels,
                               int filters) {
  std::vector<uint8_t> out;
  if (!encodeRows(&out, pixels.data(), w, h, channels, filters)) out.clear();
  return out;
}

// An empty box means the whole canvas. Otherwise the box grows by a pixel on each side for the
// soft edge and is cut to the canvas: x from 10.4 to 20.2 becomes 9 to 22. A box wholly outside
// gives a span with no pixels.
Span spanOf(Box box, int w, int h) {
  if (box.empty()) return {0, 0, w, h};
  return {std::max(0, static_cast<int>(std::floor(box.x0)) - 1),
          std::max(0, static_cast<int>(std::floor(box.y0)) - 1),
          std::min(w, static_cast<int>(std::ceil(box.x1)) + 1),
          std::min(h, static_cast<int>(std::ceil(box.y1)) + 1)};
}

// Values outside 0 to 1 are clamped first; 0.5 becomes 127.5 and rounds to 128.
uint8_t byte(double v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); }

// Opened fonts by style and size, kept until closeFonts.
std::map<std::pair<Font, int>, TTF_Font*>& openFonts() {
  static std::map<std::pair<Font, int>, TTF_Font*> open;
  return open;
}

// Opens each style and size once. A font that fails to open is stored as null, so its message is
// printed once and later calls return null at once. If SDL_ttf itself does not start, nothing is
// stored and the next call tries again.
TTF_Font* openFont(Font font, int size) {
  auto& open = openFonts();
  if (auto it = open.find({font, size}); it != open.end()) return it->second;
  if (!TTF_WasInit() && TTF_Init() != 0) return nullptr;
  const std::string& file = fontFile(font);
  TTF_Font* f = file.empty() ? nullptr : TTF_OpenFont(file.c_str(), size);
  if (!f) std::fprintf(stderr, "art: no font for size %d: %s\n", size, TTF_GetError());
  open[{font, size}] = f;
  return f;
}

} // namespace

// t = 0 gives a and t = 1 gives b; t is not clamped, so values outside that range go past the two
// colours.
Rgba mix(Rgba a, Rgba b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

Canvas::Canvas(int w, int h, Rgba background)
    : w_(w), h_(h), px_(static_cast<size_t>(w) * h, background) {}

void Canvas::fill(const Sdf& shape, Rgba colour, Box box) {
  fill(
      shape, [colour](double, double) { return colour; }, box);
}

void Canvas::fill(const Sdf& shape, const Paint& paint, Box box) {
  const Span s = spanOf(box, w_, h_);
  for (int y = s.y0; y < s.y1; ++y)
    for (int x = s.x0; x < s.x1; ++x) {
      // The shape is sampled at the pixel's centre.
      const double px = x + 0.5, py = y + 0.5;
      // The edge is one pixel wide: a distance of 0 covers half the pixel, -0.5 or less all of it,
      // 0.5 or more nothing, and 0.2 gives 0.3.
      const double cover = std::clamp(0.5 - shape(px, py), 0.0, 1.0);
      if (cover > 0) over(x, y, paint(px, py), cover);
    }
}

void Canvas::stroke(const Sdf& shape, double half, Rgba colour, Box box) {
  fill([&](double x, double y) { return std::abs(shape(x, y)) - half; }, colour, box);
}

// Source-over blending with colours not multiplied by alpha. Half cover of an opaque colour on an
// opaque pixel gives the average of the two; on a clear pixel it gives the colour unchanged with
// alpha 0.5. There is no bounds check, so callers clip first.
void Canvas::over(int x, int y, Rgba c, double cover) {
  Rgba& d = px_[index(x, y)];
  const double sa = c.a * cover;
  const double oa = sa + d.a * (1 - sa);
  // Both sides are clear; the divisions below would be by zero.
  if (oa <= 0) return;
  d.r = (c.r * sa + d.r * d.a * (1 - sa)) / oa;
  d.g = (c.g * sa + d.g * d.a * (1 - sa)) / oa;
  d.b = (c.b * sa + d.b * d.a * (1 - sa)) / oa;
  // Set last, because the three channels above need the old alpha.
  d.a = oa;
}

// What falls outside this canvas is skipped, and the picture's own alpha decides how much shows
// through.
void Canvas::blit(const Canvas& picture, int x, int y) {
  for (int py = 0; py < picture.h_; ++py)
    for (int px = 0; px < picture.w_; ++px) {
      const int tx = x + px, ty = y + py;
      if (tx >= 0 && ty >= 0 && tx < w_ && ty < h_) over(tx, ty, picture.at(px, py), 1);
    }
}

// Returns the height of the drawn text in pixels, 0 for empty text and -1 on failure. x is the
// left edge, right edge or centre according to the alignment, and y is the vertical middle. The
// size may shrink twice before drawing: first until each word fits `wrap`, then until the whole
// string fits `fit`.
double Canvas::text(const std::string& utf8, double x, double y, const TextStyle& style) {
  if (utf8.empty()) return 0;
  int size = style.size;
  TTF_Font* font = openFont(style.font, size);
  if (!font) return -1;
  // Shrink a long word or title until its widest line fits the wrap width.
  while (style.minSize > 0 && style.wrap > 0 && size > style.minSize) {
    int w = 0, h = 0;
    bool fits = true;
    size_t from = 0;
    for (;;) {
      size_t end = utf8.find('\n', from);
      // Each word must fit on its own, or wrapping would cut it.
      const std::string line = utf8.substr(from, end == std::string::npos ? end : end - from);
      size_t ws = 0;
      while (ws <= line.size()) {
        size_t we = line.find(' ', ws);
        const std::string word = line.substr(ws, we == std::string::npos ? we : we - ws);
        if (TTF_SizeUTF8(font, word.c_str(), &w, &h) == 0 && w > style.wrap) fits = false;
        if (we == std::string::npos) break;
        ws = we + 1;
      }
      if (end == std::string::npos) break;
      from = end + 1;
    }
    if (fits) break;
    // Whole-number steps of a tenth: 40, 36, 32, 28. At minSize the loop ends even if a word is
    // still too wide.
    size = std::max(style.minSize, size * 9 / 10);
    font = openFont(style.font, size);
    if (!font) return -1;
  }
  // Steps of a twentieth, as 20, 19, 18, 17. Integer division takes off at least 1 each time, so
  // the loop ends at size 8 at the latest.
  for (int w = 0, h = 0; style.fit > 0 && size > 8 &&
                         TTF_SizeUTF8(font, utf8.c_str(), &w, &h) == 0 && w > style.fit;) {
    size = size * 19 / 20;
    font = openFont(style.font, size);
    if (!font) return -1;
  }
  // The alignment stays with the font, which is shared through the table, so it is set for each
  // text.
  TTF_SetFontWrappedAlign(font, style.align == Align::left    ? TTF_WRAPPED_ALIGN_LEFT
                                : style.align == Align::right ? TTF_WRAPPED_ALIGN_RIGHT
                                                              : TTF_WRAPPED_ALIGN_CENTER);
  // The rendered colour is not used: the loop below reads the alpha alone and blends style.colour
  // by it.
  const SDL_Color white{255, 255, 255, 255};
  SDL_Surface* rendered =
      style.wrap > 0 ? TTF_RenderUTF8_Blended_Wrapped(font, utf8.c_str(), white, style.wrap)
                     : TTF_RenderUTF8_Blended(font, utf8.c_str(), white);
  if (!rendered) return -1;
  // In this format the bytes lie as R, G, B, A whatever the machine's byte order, so offset 3 is
  // the alpha.
  SDL_Surface* s = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(rendered);
  if (!s) return -1;
  const int ox = style.align == Align::left    ? static_cast<int>(x)
                 : style.align == Align::right ? static_cast<int>(x) - s->w
                                               : static_cast<int>(std::lround(x - s->w / 2.0));
  const int oy = static_cast<int>(std::lround(y - s->h / 2.0));
  const auto* bytes = static_cast<const uint8_t*>(s->pixels);
  for (int ty = 0; ty < s->h; ++ty)
    for (int tx = 0; tx < s->w; ++tx) {
      const int cx = ox + tx, cy = oy + ty;
      if (cx < 0 || cy < 0 || cx >= w_ || cy >= h_) continue;
      const double a = bytes[ty * s->pitch + tx * 4 + 3] / 255.0;
      if (a > 0) over(cx, cy, style.colour, a);
    }
  const double height = s->h;
  SDL_FreeSurface(s);
  return height;
}

bool Canvas::savePng(const std::filesystem::path& file) const {
  std::vector<uint8_t> rgba(px_.size() * 4);
  uint8_t* o = rgba.data();
  for (const Rgba& p : px_) {
    *o++ = byte(p.r), *o++ = byte(p.g), *o++ = byte(p.b), *o++ = byte(p.a);
  }
  return writePng(rgba.data(), w_, h_, file);
}

bool writePng(const uint8_t* rgba, int w, int h, const std::filesystem::path& file) {
  const size_t count = static_cast<size_t>(w) * h;
  bool opaque = true;
  for (size_t i = 0; i < count && opaque; ++i)
    opaque = rgba[4 * i + 3] == 255;
  // An opaque picture loses its alpha byte: a quarter less to inflate when the game loads it.
  const int channels = opaque ? 3 : 4;
  std::vector<uint8_t> pixels(count * channels);
  for (size_t i = 0; i < count; ++i)
    std::copy_n(rgba + 4 * i, channels, pixels.begin() + static_cast<std::ptrdiff_t>(i * channels));
  // Rows stored unfiltered inflate straight into place; the filters only pay where they keep
  // the file from growing to more than twice its size.
  std::vector<uint8_t> png = encodePng(pixels, w, h, channels, PNG_FILTER_NONE);
  if (png.empty()) return false;
  // If this second encoding fails, the unfiltered one is still written.
  std::vector<uint8_t> filtered = encodePng(pixels, w, h, channels, PNG_ALL_FILTERS);
  // 900 KB against 400 KB takes the filtered file; 700 KB against 400 KB keeps the unfiltered one.
  if (!filtered.empty() && png.size() > 2 * filtered.size()) png = std::move(filtered);
  std::FILE* f = std::fopen(file.string().c_str(), "wb");
  if (!f) return false;
  const bool wrote = std::fwrite(png.data(), 1, png.size(), f) == png.size();
  // fclose comes first so that the file is closed after a short write too, and its result counts
  // because buffered bytes may fail to reach the disk at this point.
  return std::fclose(f) == 0 && wrote;
}

// Rewrites the file in place by the rules of writePng. With `screen` set each alpha becomes 255,
// so the picture is stored as RGB.
bool repackPng(const std::filesystem::path& file, bool screen) {
  SDL_Surface* raw = IMG_Load(file.string().c_str());
  if (!raw) return false;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  if (!s) return false;
  // Rows are copied one at a time because a surface's pitch may be wider than its pixels, while
  // writePng expects them without gaps.
  std::vector<uint8_t> rgba(static_cast<size_t>(s->w) * s->h * 4);
  for (int y = 0; y < s->h; ++y)
    std::copy_n(static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch,
                static_cast<size_t>(s->w) * 4,
                rgba.begin() + static_cast<std::ptrdiff_t>(y) * s->w * 4);
  const int w = s->w, h = s->h;
  SDL_FreeSurface(s);
  // What blending left in a screen's alpha (253, 254) is no transparency of the picture.
  if (screen)
    for (size_t i = 3; i < rgba.size(); i += 4)
      rgba[i] = 255;
  return writePng(rgba.data(), w, h, file);
}

bool Canvas::saveJpg(const std::filesystem::path& file, int quality) const {
  // JPEG has no alpha: what is transparent is laid over black.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w_, h_, 24, SDL_PIXELFORMAT_RGB24);
  if (!s) return false;
  auto* bytes = static_cast<uint8_t*>(s->pixels);
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x) {
      const Rgba& p = px_[index(x, y)];
      uint8_t* o = bytes + y * s->pitch + x * 3;
      // Multiplying by alpha is the same as blending over black: 0.8 at alpha 0.5 is stored as
      // 0.4, or 102.
      o[0] = byte(p.r * p.a), o[1] = byte(p.g * p.a), o[2] = byte(p.b * p.a);
    }
  const bool ok = IMG_SaveJPG(s, file.string().c_str(), quality) == 0;
  SDL_FreeSurface(s);
  return ok;
}

// ---- shapes

double circle(double x, double y, double cx, double cy, double r) {
  return std::hypot(x - cx, y - cy) - r;
}
// The band between r - half and r + half: r 10 with half 2 covers distances 8 to 12 from the
// centre.
double ring(double x, double y, double cx, double cy, double r, double half) {
  return std::abs(std::hypot(x - cx, y - cy) - r) - half;
}
// t is the nearest point's place along the segment, held to 0 to 1 so that the ends come out
// round. The two end points must differ, since their squared distance is the divisor.
double capsule(double x, double y, double ax, double ay, double bx, double by, double half) {
  const double px = x - ax, py = y - ay, vx = bx - ax, vy = by - ay;
  const double t = std::clamp((px * vx + py * vy) / (vx * vx + vy * vy), 0.0, 1.0);
  return std::hypot(px - vx * t, py - vy * t) - half;
}
// hw and hh are half the full width and height, rounding included. With hw 10, hh 6 and r 2 the
// centre gives qx -8 and qy -4, hence -4 - 2 = -6, the distance to the nearer side.
double roundBox(double x, double y, double cx, double cy, double hw, double hh, double r) {
  const double qx = std::abs(x - cx) - hw + r, qy = std::abs(y - cy) - hh + r;
  return std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - r;
}
double ellipse(double x, double y, double cx, double cy, double a, double b, double degrees) {
  // Turning the point backwards lets the rest work along the ellipse's own axes.
  const auto p = turned(x, y, cx, cy, -degrees);
  const double u = (p[0] - cx) / a, v = (p[1] - cy) / b;
  const double k = std::hypot(u, v);
  // The centre has no direction to measure along, and g would divide by zero.
  if (k == 0) return -std::min(a, b);
  // The radial distance, scaled by the gradient so the edge stays one pixel soft.
  const double g = std::hypot(u / a, v / b) / k;
  // With a 20 and b 10, a point 22 out along the long axis has k = 1.1 and g = 0.05, which gives 2
  // pixels outside.
  return (k - 1) / g;
}
// Keeps the distance to the nearest edge and takes the sign from counting the edges crossed on one
// side of the point: an odd number means inside. The last point joins the first. With no points
// each place counts as far outside.
double polygon(double x, double y, const std::vector<std::array<double, 2>>& p) {
  double d = 1e18;
  bool inside = false;
  for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
    const double ex = p[j][0] - p[i][0], ey = p[j][1] - p[i][1];
    const double wx = x - p[i][0], wy = y - p[i][1];
    const double t = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0, 1.0);
    d = std::min(d, std::hypot(wx - ex * t, wy - ey * t));
    // The strict comparison on both ends counts a corner shared by two edges properly and skips
    // level edges, whose height would be a zero divisor.
    if ((p[i][1] > y) != (p[j][1] > y) &&
        x < (p[j][0] - p[i][0]) * (y - p[i][1]) / (p[j][1] - p[i][1]) + p[i][0])
      inside = !inside;
  }
  return inside ? -d : d;
}
// Rotates about (cx, cy). As y grows downwards on the canvas, positive degrees turn clockwise on
// screen: 90 takes a point right of the centre to below it.
std::array<double, 2> turned(double x, double y, double cx, double cy, double degrees) {
  const double a = degrees * PI / 180, c = std::cos(a), s = std::sin(a);
  return {cx + (x - cx) * c - (y - cy) * s, cy + (x - cx) * s + (y - cy) * c};
}

void badge(Canvas& c, Rgba fill) {
  // Half the width serves as the centre in both directions, so the badge suits a square canvas. At
  // width 200 the disc has radius 98 and the pale ring runs from 87.9 to 92.1.
  const double m = c.width() / 2.0;
  c.fill([&](double x, double y) { return circle(x, y, m, m, m * 0.98); }, fill);
  c.fill([&](double x, double y) { return ring(x, y, m, m, m * 0.9, m * 0.021); },
         Rgba{1, 1, 1, 0.55});
}

// ---- the font table

void closeFonts() {
  // Fonts must be closed before TTF_Quit, and entries for fonts that did not open are null.
  for (auto& [key, f] : openFonts())
    if (f) TTF_CloseFont(f);
  // Emptying the table keeps a later openFont from returning a closed font; it starts SDL_ttf
  // afresh instead.
  openFonts().clear();
  if (TTF_WasInit()) TTF_Quit();
}

// The first candidate that exists wins, and the path is empty when there is none. Either answer is
// remembered, so the disk is searched once for each style, and the returned reference stays valid
// because a map's entries do not move.
const std::string& fontFile(Font font) {
  static const std::map<Font, std::vector<std::string>> candidates{
      {Font::regular,
       {"/usr/share/fonts/truetype/open-sans/OpenSans-Regular.ttf",
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"}},
      {Font::bold,
       {"/usr/share/fonts/truetype/open-sans/OpenSans-Bold.ttf",
        "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"}},
      {Font::condensed,
       {"/usr/share/fonts/truetype/open-sans/OpenSans-CondBold.ttf",
        "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf"}},
  };
  static std::map<Font, std::string> found;
  if (auto it = found.find(font); it != found.end()) return it->second;
  std::string file;
  for (const auto& c : candidates.at(font))
    if (std::filesystem::exists(c)) {
      file = c;
      break;
    }
  return found[font] = file;
}

} // namespace art
