// Colours, points, bounds and the affine transform shared by drawing and hit testing.
#pragma once

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace engine {

// Components in 0..1, as the screens give them.
struct Color {
  double r = 1, g = 1, b = 1, a = 1;

  // A list of three or four components; any other length gives opaque white.
  static Color fromList(const std::vector<double>& c) {
    if (c.size() == 3) return {c[0], c[1], c[2], 1};
    if (c.size() == 4) return {c[0], c[1], c[2], c[3]};
    return {};
  }
  std::vector<double> toList() const { return {r, g, b, a}; }
  bool operator==(const Color&) const = default;
};

struct Point {
  double x = 0, y = 0;
  bool operator==(const Point&) const = default;
};

// Axis-aligned bounds in content units.
struct Bounds {
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;

  bool operator==(const Bounds&) const = default;
  double width() const { return xMax - xMin; }
  double height() const { return yMax - yMin; }
  Point centre() const { return {(xMin + xMax) / 2, (yMin + yMax) / 2}; }
  bool contains(double x, double y) const {
    return x >= xMin && x <= xMax && y >= yMin && y <= yMax;
  }
  bool intersects(const Bounds& o) const {
    return xMin <= o.xMax && o.xMin <= xMax && yMin <= o.yMax && o.yMin <= yMax;
  }
  // The common part, as intersects() judges it; nullopt when they do not meet.
  std::optional<Bounds> intersect(const Bounds& o) const {
    Bounds b{std::max(xMin, o.xMin), std::max(yMin, o.yMin), std::min(xMax, o.xMax),
             std::min(yMax, o.yMax)};
    if (b.xMin > b.xMax || b.yMin > b.yMax) return std::nullopt;
    return b;
  }
  Bounds unite(const Bounds& o) const {
    return {std::min(xMin, o.xMin), std::min(yMin, o.yMin), std::max(xMax, o.xMax),
            std::max(yMax, o.yMax)};
  }
};

// x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Affine {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  // Translation, then rotation in degrees (clockwise on screen, since y grows downwards),
  // then scale: the order a display object applies its own properties in.
  static Affine local(double x, double y, double rotationDeg, double sx, double sy) {
    const double r = rotationDeg * M_PI / 180.0;
    const double cs = std::cos(r), sn = std::sin(r);
    return {cs * sx, sn * sx, -sn * sy, cs * sy, x, y};
  }
  static Affine scaleTranslate(double s, double x, double y) { return {s, 0, 0, s, x, y}; }

  Affine operator*(const Affine& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  double det() const { return a * d - b * c; }
  // Degenerate transforms (a scale of 0) have no inverse; callers check det() first.
  Affine inverse() const {
    const double k = 1.0 / det();
    return {d * k, -b * k, -c * k, a * k, (c * ty - d * tx) * k, (b * tx - a * ty) * k};
  }
  // The bounds of a local box after the transform.
  Bounds map(const Bounds& box) const {
    Point p[4] = {apply({box.xMin, box.yMin}), apply({box.xMax, box.yMin}),
                  apply({box.xMax, box.yMax}), apply({box.xMin, box.yMax})};
    Bounds out{p[0].x, p[0].y, p[0].x, p[0].y};
    for (auto& q : p)
      out = out.unite({q.x, q.y, q.x, q.y});
    return out;
  }
};

} // namespace engine
