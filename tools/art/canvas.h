// The picture generators' canvas: antialiased shapes from signed distances, text from the font
// table, and writing the result as PNG or JPEG.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace art {

struct Rgba {
  double r = 0, g = 0, b = 0, a = 1;
};

// A colour of the game's palette (red, green, blue in 0..1).
inline Rgba rgb(const std::array<double, 3>& c, double a = 1) { return {c[0], c[1], c[2], a}; }
Rgba mix(Rgba a, Rgba b, double t);
inline Rgba grey(double v, double a = 1) { return {v, v, v, a}; }

// Signed distance to a shape's edge at a pixel centre: negative inside.
using Sdf = std::function<double(double x, double y)>;
// A colour that varies over a shape (gradients, patterns).
using Paint = std::function<Rgba(double x, double y)>;

// The pixels a shape may touch; the whole canvas when empty.
struct Box {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
};

enum class Font { regular, bold, condensed };
enum class Align { left, centre, right };

struct TextStyle {
  Font font = Font::bold;
  int size = 40;
  Rgba colour{1, 1, 1, 1};
  Align align = Align::centre;
  int wrap = 0;    // wrap width in pixels; 0 keeps one line
  int minSize = 0; // when set, the size shrinks to this at most so each word fits `wrap`
  int fit = 0;     // when set (one line, no wrap), the size shrinks until the line fits it
};

// Straight (not premultiplied) RGBA in 0..1, composited "over", antialiased over one pixel.
class Canvas {
public:
  Canvas(int w, int h, Rgba background = {0, 0, 0, 0});
  int width() const { return w_; }
  int height() const { return h_; }

  void fill(const Sdf& shape, Rgba colour, Box box = {});
  void fill(const Sdf& shape, const Paint& paint, Box box = {});
  // A band of half-width `half` along the shape's edge.
  void stroke(const Sdf& shape, double half, Rgba colour, Box box = {});
  void over(int x, int y, Rgba colour, double cover);
  // Lays another canvas over this one, unscaled, with its top left at (x, y).
  void blit(const Canvas& picture, int x, int y);
  Rgba at(int x, int y) const { return px_[index(x, y)]; }

  // Text centred (or aligned) on x with its block's vertical centre at y. Returns the block's
  // height, or -1 when the font is missing.
  double text(const std::string& utf8, double x, double y, const TextStyle& style);

  bool savePng(const std::filesystem::path& file) const;
  bool saveJpg(const std::filesystem::path& file, int quality = 90) const;

private:
  size_t index(int x, int y) const { return static_cast<size_t>(y) * w_ + x; }
  int w_, h_;
  std::vector<Rgba> px_;
};

// ---- shapes (signed distances)
double circle(double x, double y, double cx, double cy, double r);
double ring(double x, double y, double cx, double cy, double r, double half);
// A segment with round ends, half-thickness `half`.
double capsule(double x, double y, double ax, double ay, double bx, double by, double half);
// A box centred on (cx, cy) with half sizes hw, hh and corner radius r.
double roundBox(double x, double y, double cx, double cy, double hw, double hh, double r);
// An ellipse with half axes a and b turned by `degrees` (close to a true distance near the edge).
double ellipse(double x, double y, double cx, double cy, double a, double b, double degrees = 0);
// A convex or concave polygon (even-odd inside test).
double polygon(double x, double y, const std::vector<std::array<double, 2>>& points);
// The point (x, y) turned by `degrees` about (cx, cy), for drawing a shape in a turned frame.
std::array<double, 2> turned(double x, double y, double cx, double cy, double degrees);

// Writes 8-bit RGBA rows as the cheapest PNG to load: RGB when every pixel is opaque, rows
// unfiltered unless filtering halves the file.
bool writePng(const uint8_t* rgba, int w, int h, const std::filesystem::path& file);
// Rewrites a PNG file written elsewhere the same way; a shot of the screen (`screen`) is
// opaque whatever its alpha bytes say.
bool repackPng(const std::filesystem::path& file, bool screen = false);

// A round badge filling a square canvas: a disc in `fill` with a thin lighter rim.
void badge(Canvas& c, Rgba fill);

// ---- the font table
// The font file for a style (the first of its Debian fonts that is installed), "" if none.
const std::string& fontFile(Font font);
// Closes every font the canvas opened (a generator's run ends with it).
void closeFonts();

} // namespace art
