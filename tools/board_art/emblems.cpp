// The board's emblems and palette.
#include "tools/board_art/emblems.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace board_art {

using art::Rgba;

Rgba productColour(std::string_view product) {
  static constexpr std::pair<std::string_view, std::string_view> colours[] = {
      {"security", "YInMn"},   {"healthcare", "blood"},   {"humanities", "bg3"},
      {"education", "good"},   {"science", "priorities"}, {"agriculture", "bg2"},
      {"manufacturing", "bg1"}};
  for (const auto& [p, key] : colours)
    if (p == product) return palette(key);
  return palette("burnt");
}

namespace {

// A shape given in the emblem's unit square (-0.5..0.5 on both axes, y down).
using Unit = std::function<double(double u, double v)>;

// Maps each canvas point into the unit square before asking the shape. With side 200 and cx 100, x
// = 150 becomes u = 0.25.
void unitFill(art::Canvas& c, double cx, double cy, double side, const Unit& shape, Rgba colour) {
  // The box reaches 0.6 of the side each way, past the square's own 0.5, because a shape may stick
  // out a little: the hazard sign's grown corners reach 0.53.
  const art::Box box{cx - side * 0.6, cy - side * 0.6, cx + side * 0.6, cy + side * 0.6};
  // The shape answers in unit lengths, so the result is multiplied by side to be a distance in
  // canvas units again: 0.03 at side 200 is 6.
  c.fill([&](double x, double y) { return shape((x - cx) / side, (y - cy) / side) * side; }, colour,
         box);
}

// k scales the whole outline about the square's centre. At 0.78 the half width is 0.36 * 0.78,
// about 0.28, which gives a smaller shield of the same form.
double shield(double u, double v, double k) {
  // Flat top, straight sides, a curved point at the bottom.
  std::vector<std::array<double, 2>> p{{-0.36 * k, -0.42 * k}, {0.36 * k, -0.42 * k}};
  // A quarter ellipse from (0.36k, 0) down to (0, 0.45k). Its first point lies right below the top
  // right corner, which makes the straight side.
  for (int i = 0; i <= 12; ++i) {
    const double t = i / 12.0;
    p.push_back({0.36 * k * std::cos(t * M_PI / 2), (0.0 + 0.45 * std::sin(t * M_PI / 2)) * k});
  }
  // The left half runs backwards, from the bottom up, so that the points go round the outline in
  // one direction. Counting upwards here would make the polygon cross itself.
  for (int i = 12; i >= 0; --i) {
    const double t = i / 12.0;
    p.push_back({-0.36 * k * std::cos(t * M_PI / 2), (0.0 + 0.45 * std::sin(t * M_PI / 2)) * k});
  }
  return art::polygon(u, v, p);
}

} // namespace

// Product names are compared exactly. In the branches that use `back`, its fill follows the ink,
// since in the other order the ink would hide the details.
void productEmblem(art::Canvas& c, std::string_view product, double cx, double cy, double side,
                   Rgba ink, Rgba back) {
  auto fill = [&](const Unit& s, Rgba col) { unitFill(c, cx, cy, side, s, col); };
  if (product == "security") {
    fill([](double u, double v) { return shield(u, v, 1); }, ink);
    fill([](double u, double v) { return std::abs(shield(u, v, 0.78)) - 0.025; }, back);
    // A tower with battlements: infrastructure kept safe.
    fill(
        [](double u, double v) {
          // The body spans y from -0.14 to 0.24. The wider top (-0.21 to -0.11) and the
          // battlements (-0.28 to -0.18) each overlap the part below, so no seam shows.
          double d = art::roundBox(u, v, 0, 0.05, 0.11, 0.19, 0.01);
          d = std::min(d, art::roundBox(u, v, 0, -0.16, 0.16, 0.05, 0.01));
          for (double x : {-0.11, 0.0, 0.11})
            d = std::min(d, art::roundBox(u, v, x, -0.23, 0.035, 0.05, 0.01));
          // The doorway is cut after all the joins and lets the ink show through. It ends at y =
          // 0.25, just below the body's 0.24, so it is open at the foot.
          return std::max(d, -art::roundBox(u, v, 0, 0.17, 0.045, 0.08, 0.04));
        },
        back);
  } else if (product == "healthcare") {
    fill(
        [](double u, double v) {
          return std::min(art::roundBox(u, v, 0, 0, 0.42, 0.15, 0.05),
                          art::roundBox(u, v, 0, 0, 0.15, 0.42, 0.05));
        },
        ink);
  } else if (product == "humanities") {
    // Two beamed notes.
    fill(
        [](double u, double v) {
          // The heads are tilted ellipses, and each stem stands 0.125 to the right of its head's
          // centre: -0.2 + 0.125 = -0.075 and 0.24 + 0.125 = 0.365.
          double d = std::min(art::ellipse(u, v, -0.2, 0.28, 0.14, 0.1, -20),
                              art::ellipse(u, v, 0.24, 0.2, 0.14, 0.1, -20));
          d = std::min(d, art::capsule(u, v, -0.075, 0.26, -0.075, -0.3, 0.035));
          d = std::min(d, art::capsule(u, v, 0.365, 0.18, 0.365, -0.38, 0.035));
          // The beam runs between the stems' outer edges, -0.075 - 0.035 = -0.11 and 0.365 + 0.035
          // = 0.4. Move a stem and these corners must move too.
          d = std::min(
              d, art::polygon(u, v, {{-0.11, -0.3}, {0.4, -0.42}, {0.4, -0.28}, {-0.11, -0.16}}));
          return d;
        },
        ink);
  } else if (product == "education") {
    // An open book with lines on its pages.
    fill(
        [](double u, double v) {
          return std::min(
              art::polygon(u, v, {{-0.46, -0.28}, {-0.03, -0.2}, {-0.03, 0.34}, {-0.46, 0.26}}),
              art::polygon(u, v, {{0.46, -0.28}, {0.03, -0.2}, {0.03, 0.34}, {0.46, 0.26}}));
        },
        ink);
    fill(
        [](double u, double v) {
          // A start value far outside any shape, so the first min replaces it.
          double d = 1e9;
          for (int i = 0; i < 4; ++i) {
            // Rows at y = -0.1, 0, 0.1 and 0.2. Each line rises 0.06 towards the outer edge, close
            // to the slope of the page beneath it.
            const double y = -0.1 + i * 0.1;
            d = std::min({d, art::capsule(u, v, -0.38, y - 0.06, -0.1, y, 0.015),
                          art::capsule(u, v, 0.38, y - 0.06, 0.1, y, 0.015)});
          }
          return d;
        },
        back);
  } else if (product == "science") {
    fill(
        [](double u, double v) {
          double d = art::circle(u, v, 0, 0, 0.09);
          // Three outlines 60 degrees apart. A fourth turn, to 180, would fall on the first,
          // because an ellipse looks the same after half a turn.
          for (double a : {0.0, 60.0, 120.0})
            d = std::min(d, std::abs(art::ellipse(u, v, 0, 0, 0.46, 0.17, a)) - 0.03);
          return d;
        },
        ink);
  } else if (product == "agriculture") {
    // An ear of wheat with a leaf.
    fill(
        [](double u, double v) {
          double d = art::capsule(u, v, 0, 0.46, 0, -0.3, 0.025);
          // Pairs of grains at y = -0.28, -0.15, -0.02 and 0.11, mirrored about the stalk by the
          // sign of both x and the tilt.
          for (int i = 0; i < 4; ++i) {
            const double y = -0.28 + i * 0.13;
            d = std::min({d, art::ellipse(u, v, -0.08, y, 0.1, 0.05, -55),
                          art::ellipse(u, v, 0.08, y, 0.1, 0.05, 55)});
          }
          d = std::min(d, art::ellipse(u, v, 0, -0.4, 0.045, 0.08));
          d = std::min(d, art::ellipse(u, v, 0.15, 0.3, 0.18, 0.045, -40));
          return d;
        },
        ink);
  } else if (product == "manufacturing") {
    // A factory with a saw-tooth roof, a chimney and its smoke.
    fill(
        [](double u, double v) {
          double d = art::polygon(u, v,
                                  {{-0.46, 0.38},
                                   {-0.46, -0.02},
                                   {-0.22, 0.12},
                                   {-0.22, -0.02},
                                   {0.02, 0.12},
                                   {0.02, -0.02},
                                   {0.26, 0.12},
                                   {0.26, -0.3},
                                   {0.4, -0.3},
                                   {0.4, 0.38}});
          d = std::min(
              {d, art::circle(u, v, 0.3, -0.39, 0.06), art::circle(u, v, 0.2, -0.44, 0.05)});
          return d;
        },
        ink);
    fill(
        [](double u, double v) {
          double d = 1e9;
          // The windows are 0.24 apart like the roof's teeth, so each sits under the middle of
          // one: the first tooth spans -0.46 to -0.22, centre -0.34.
          for (double x : {-0.34, -0.1, 0.14})
            d = std::min(d, art::roundBox(u, v, x, 0.24, 0.06, 0.05, 0.01));
          return d;
        },
        back);
  }
}

void die(art::Canvas& c, double cx, double cy, double side, Rgba body, Rgba pips) {
  unitFill(
      c, cx, cy, side,
      [](double u, double v) { return art::roundBox(u, v, 0, 0, 0.42, 0.42, 0.1); }, body);
  unitFill(
      c, cx, cy, side,
      [](double u, double v) {
        // The middle pip; the two loops then add the four corner pips at (±0.22, ±0.22).
        double d = art::circle(u, v, 0, 0, 0.075);
        for (double x : {-0.22, 0.22})
          for (double y : {-0.22, 0.22})
            d = std::min(d, art::circle(u, v, x, y, 0.075));
        return d;
      },
      pips);
}

void hazard(art::Canvas& c, double cx, double cy, double side) {
  const Rgba yellow = palette("gold"), dark = palette("vdark");
  unitFill(
      c, cx, cy, side,
      [](double u, double v) {
        // Taking 0.03 off the distance grows the triangle by that much on all sides and rounds its
        // corners. The smaller yellow triangle painted next leaves the rest as a dark rim.
        return art::polygon(u, v, {{0, -0.44}, {0.5, 0.42}, {-0.5, 0.42}}) - 0.03;
      },
      dark);
  unitFill(
      c, cx, cy, side,
      [](double u, double v) {
        return art::polygon(u, v, {{0, -0.34}, {0.41, 0.36}, {-0.41, 0.36}});
      },
      yellow);
  unitFill(
      c, cx, cy, side,
      [](double u, double v) {
        // The bar's rounded end stops at 0.12 + 0.055 = 0.175 and the dot begins at 0.25 - 0.055 =
        // 0.195, which keeps them apart.
        return std::min(art::capsule(u, v, 0, -0.14, 0, 0.12, 0.055),
                        art::circle(u, v, 0, 0.25, 0.055));
      },
      dark);
}

} // namespace board_art
