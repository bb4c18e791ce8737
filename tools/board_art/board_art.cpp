// Draws the board's pictures: its icons, the strategy icons, the product and country pictures,
// the country cards and a face for every catastrophe card of the card table.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "game/model/vocabulary.h"
#include "tools/art/generator.h"
#include "tools/board_art/emblems.h"

namespace {

using art::Canvas;
using art::Rgba;
using board_art::palette;
using model::Vocabulary;

// Draws the pictures as signed-distance shapes on canvases and saves them through the generator's
// Output. The picture functions return a finished Canvas, and draw, the callback main hands to
// runGenerator, chooses the file names. Shapes are painted in call order, so a later fill covers
// an earlier one. Distances are combined by arithmetic: the minimum of two joins shapes,
// subtracting a number grows a shape, adding one shrinks it. The country list is settled before
// the landscapes, badges and country cards, which take their names, colours and numbers from it.
const Rgba WHITE{1, 1, 1, 1};

// Card pictures keep the game's card ratio (197 by 276).
constexpr int CARD_W = 197 * 4, CARD_H = 276 * 4;
// A country card is 788 by 1104 pixels and a catastrophe face 1379 by 1932. Text and shape
// positions on both are written in these pixels, so a new factor means moving them too.
constexpr int FACE_W = 197 * 7, FACE_H = 276 * 7;
// The picture on a card face: 0.9 of the card's width by at most 0.55 of its height.
constexpr int PIC_W = 700, PIC_H = 600;

// A round badge filling a new canvas.
Canvas badge(int side, Rgba fill) {
  Canvas c(side, side);
  art::badge(c, fill);
  return c;
}

// ---- the board's icons

Canvas restartIcon() {
  Canvas c = badge(228, palette("burnt"));
  const double m = 114, r = 58;
  // An arc three quarters round, ending in an arrowhead.
  c.fill(
      [&](double x, double y) {
        // y grows downwards, so angles run clockwise on screen and -90 is the top. The gap from
        // -80 to -20 therefore lies at the upper right and leaves 300 degrees of ring.
        const double a = std::atan2(y - m, x - m) * 180 / M_PI; // -180..180, 0 to the right
        const double arc = art::ring(x, y, m, m, r, 11);
        // Raising the distance to at least 12 puts the gap's pixels well outside the shape, beyond
        // the one-pixel soft edge, so no ring shows there.
        return a > -80 && a < -20 ? std::max(arc, 12.0) : arc;
      },
      WHITE);
  const auto tip = art::turned(m + r, m, m, m, -80);
  c.fill(
      [&](double x, double y) {
        return art::polygon(
            x, y,
            {{tip[0] - 4, tip[1] - 32}, {tip[0] + 34, tip[1] + 2}, {tip[0] - 4, tip[1] + 34}});
      },
      WHITE);
  return c;
}

Canvas barGraphIcon() {
  Canvas c = badge(228, palette("bestblue"));
  c.fill(
      [](double x, double y) {
        // Centre plus half height is 166 for the three bars (138 + 28, 118 + 48, 98 + 68), which
        // is the top of the base line drawn next. Change the two numbers together to keep a bar
        // standing on it.
        return std::min({art::roundBox(x, y, 72, 138, 16, 28, 4),
                         art::roundBox(x, y, 114, 118, 16, 48, 4),
                         art::roundBox(x, y, 156, 98, 16, 68, 4)});
      },
      WHITE);
  c.fill([](double x, double y) { return art::roundBox(x, y, 114, 170, 66, 4, 2); }, WHITE);
  return c;
}

// A rising line with dots, in `ink`, inside the box (x0, y0)..(x1, y1).
void lineChart(Canvas& c, double x0, double y0, double x1, double y1, double half, Rgba ink) {
  // Fractions of the box, with 0 at the top, so the line rises as ys falls. In graphIcon's box
  // (76, 72) to (170, 152) the first dot is at (76, 140) and the last at (170, 80). Dots are
  // centred on these points and may reach past the box by their radius, 1.9 times `half`.
  const double xs[] = {0, 0.33, 0.62, 1}, ys[] = {0.85, 0.5, 0.65, 0.1};
  c.fill(
      [&](double x, double y) {
        // A start value far from everything, so the first shape's distance replaces it.
        double d = 1e9;
        for (int i = 0; i < 4; ++i) {
          const double px = x0 + xs[i] * (x1 - x0), py = y0 + ys[i] * (y1 - y0);
          d = std::min(d, art::circle(x, y, px, py, half * 1.9));
          if (i < 3)
            d = std::min(d, art::capsule(x, y, px, py, x0 + xs[i + 1] * (x1 - x0),
                                         y0 + ys[i + 1] * (y1 - y0), half));
        }
        return d;
      },
      ink);
}

Canvas graphIcon() {
  Canvas c = badge(228, palette("good"));
  c.fill(
      [](double x, double y) {
        return std::min(art::capsule(x, y, 58, 58, 58, 170, 5),
                        art::capsule(x, y, 58, 170, 176, 170, 5));
      },
      WHITE);
  lineChart(c, 76, 72, 170, 152, 7, WHITE);
  return c;
}

Canvas aboutIcon() {
  Canvas c = badge(120, palette("bestblue"));
  c.fill(
      [](double x, double y) {
        return std::min(art::circle(x, y, 60, 34, 9), art::roundBox(x, y, 60, 74, 8, 24, 3));
      },
      WHITE);
  return c;
}

Canvas tickCircle(int side) {
  Canvas c = badge(side, palette("good"));
  // The tick is laid out for a side of 282. Pixels are divided by k to enter that layout, and the
  // distance is multiplied by k to return to pixels; without the second step the soft edge would
  // no longer be one pixel wide. A side of 360 gives k of about 1.28.
  const double k = side / 282.0;
  c.fill(
      [&](double x, double y) {
        return std::min(art::capsule(x / k, y / k, 78, 146, 122, 192, 17),
                        art::capsule(x / k, y / k, 122, 192, 206, 94, 17)) *
               k;
      },
      WHITE);
  return c;
}

Canvas crossCircle(int side) {
  Canvas c = badge(side, palette("blood"));
  // Arm length and thickness are shares of the side, so the cross scales with the badge: at 360
  // the arms run from 111.6 to 248.4 with a half-thickness of 19.8.
  const double m = side / 2.0, k = side * 0.19;
  c.fill(
      [&](double x, double y) {
        return std::min(art::capsule(x, y, m - k, m - k, m + k, m + k, side * 0.055),
                        art::capsule(x, y, m - k, m + k, m + k, m - k, side * 0.055));
      },
      WHITE);
  return c;
}

// The calculate button: a golden tile with a rising chart and its arrow.
Canvas calculateButton() {
  Canvas c(300, 300);
  // The dark tile goes first and the gold one, 12 pixels smaller on each side, covers its middle,
  // leaving a dark border.
  c.fill([](double x, double y) { return art::roundBox(x, y, 150, 150, 146, 146, 40); },
         palette("darkwood"));
  c.fill([](double x, double y) { return art::roundBox(x, y, 150, 150, 134, 134, 32); },
         palette("gold"));
  const Rgba ink = palette("YInMn");
  for (int i = 0; i < 4; ++i)
    c.fill(
        [&](double x, double y) {
          // The centre rises by as much as the half height grows, so the bottoms stay at y 240
          // while the tops climb through 204, 168, 132 and 96.
          return art::roundBox(x, y, 78 + i * 48, 222 - i * 18, 16, 18 + i * 18, 3);
        },
        Rgba{ink.r, ink.g, ink.b, 0.35});
  c.fill([](double x, double y) { return art::capsule(x, y, 60, 200, 210, 90, 12); }, ink);
  c.fill(
      [](double x, double y) {
        return art::polygon(x, y, {{240, 66}, {222, 128}, {180, 76}});
      },
      ink);
  return c;
}

// A tax arrow: a triangle with a white edge, pointing up or down.
Canvas taxArrow(bool up) {
  Canvas c(100, 100);
  const double s = up ? 1 : -1;
  auto tri = [s](double x, double y) {
    // For the down arrow the pixel is mirrored about the middle, v = 100 - y: a pixel at y 90 is
    // tested as 10, which puts the tip at the bottom.
    const double v = 50 + (y - 50) * s;
    return art::polygon(x, v, {{50, 10}, {92, 82}, {8, 82}});
  };
  // White is drawn 3 pixels larger than the triangle and the colour 3 pixels smaller, which leaves
  // a white edge about 6 pixels wide. In the other order white would hide the colour.
  c.fill([&](double x, double y) { return tri(x, y) - 3; }, WHITE);
  c.fill([&](double x, double y) { return tri(x, y) + 3; }, palette(up ? "good" : "lose"));
  return c;
}

Canvas tradeBalance() {
  Canvas c = badge(424, palette("YInMn"));
  const Rgba gold = palette("gold");
  // Two arrows crossing each other's path: exports out, imports in.
  c.fill([](double x, double y) { return art::capsule(x, y, 110, 160, 280, 160, 20); }, gold);
  c.fill(
      [](double x, double y) {
        // The head's base at x 270 lies behind the shaft's end at 280, so the two overlap and no
        // gap shows between them.
        return art::polygon(x, y, {{340, 160}, {270, 110}, {270, 210}});
      },
      gold);
  c.fill([](double x, double y) { return art::capsule(x, y, 144, 264, 314, 264, 20); }, WHITE);
  c.fill(
      [](double x, double y) {
        return art::polygon(x, y, {{84, 264}, {154, 214}, {154, 314}});
      },
      WHITE);
  return c;
}

Canvas economyButton() {
  Canvas c = badge(424, palette("good"));
  c.fill(
      [](double x, double y) {
        double d = 1e9;
        // The bars share a bottom at y 320 (290 + 30 for the first, 224 + 96 for the last), where
        // the base line's top edge lies.
        for (int i = 0; i < 4; ++i)
          d = std::min(d, art::roundBox(x, y, 128 + i * 56, 290 - i * 22, 20, 30 + i * 22, 5));
        return std::min(d, art::roundBox(x, y, 212, 326, 130, 6, 3));
      },
      Rgba{1, 1, 1, 0.85});
  lineChart(c, 104, 100, 320, 200, 10, palette("gold"));
  return c;
}

// The walkthrough's pointer: a long golden arrow pointing up, dark-edged for any backdrop.
Canvas pointerArrow() {
  Canvas c(120, 240);
  auto arrow = [](double x, double y) {
    // The shaft begins at y 86, above the head's base at 92, so the two join into one outline.
    // That lets the dark edge be the same shape grown by 4 pixels, drawn first.
    return std::min(art::polygon(x, y, {{60, 8}, {112, 92}, {8, 92}}),
                    art::roundBox(x, y, 60, 160, 22, 74, 6));
  };
  c.fill([&](double x, double y) { return arrow(x, y) - 4; }, palette("vdark"));
  c.fill(arrow, palette("gold"));
  return c;
}

// ---- strategies and products

Canvas strategyIcon(model::Strategy s) {
  // A strategy whose first major entry is empty has no product to show and gets a die. The test
  // must come before the entry is dereferenced below.
  const auto& first = Vocabulary::strategies[s].major[0];
  if (!first) {
    Canvas c = badge(228, palette("burnt"));
    board_art::die(c, 114, 114, 120, WHITE, palette("vdark"));
    return c;
  }
  const std::string_view product = model::keyName(*first);
  const Rgba colour = board_art::productColour(product);
  Canvas c = badge(228, colour);
  board_art::productEmblem(c, product, 114, 114, 132, WHITE, colour);
  return c;
}

Canvas productPicture(std::string_view product) {
  const Rgba colour = board_art::productColour(product);
  Canvas c(PIC_W, PIC_H);
  const Rgba light = art::mix(colour, WHITE, 0.35), dark = art::mix(colour, Rgba{0, 0, 0, 1}, 0.45);
  // A distance of -1 everywhere puts the whole canvas inside the shape, so the paint covers it as
  // a backdrop.
  c.fill([](double, double) { return -1.0; },
         [&](double x, double y) {
           // The gradient reaches its dark end 450 pixels from the centre. The corners are about
           // 461 away, just over 1, hence the clamp.
           const double r = std::hypot(x - PIC_W / 2.0, y - PIC_H / 2.0) / (PIC_H * 0.75);
           return art::mix(light, dark, std::clamp(r, 0.0, 1.0));
         });
  c.fill([](double x, double y) { return art::circle(x, y, PIC_W / 2.0, PIC_H / 2.0, 230); },
         Rgba{1, 1, 1, 0.14});
  board_art::productEmblem(c, product, PIC_W / 2.0, PIC_H / 2.0, 340, palette("label"), colour);
  return c;
}

// ---- countries

struct Country {
  std::string name, about;
  Rgba colour;
};

std::vector<Country> countries(const std::vector<std::map<std::string, std::string>>& cards,
                               const art::Output& log) {
  std::vector<Country> out;
  for (const auto& r : cards)
    if (r.count("topic") && r.at("topic") == "COUNTRY" && r.count("subtopic"))
      out.push_back({r.at("subtopic"), r.count("helper") ? r.at("helper") : "", {}});
  // One bad name or a wrong count drops the whole set, so table and default names do not mix. The
  // names become parts of file names in draw, which is why they must be plain. An empty table also
  // lands here, with the defaults.
  const bool usable =
      out.size() == NUMCOUNTRIES &&
      std::all_of(out.begin(), out.end(), [](const Country& c) { return art::plainName(c.name); });
  if (!usable) {
    log.note("the card table needs five COUNTRY records with plain names; drawing the defaults");
    out.clear();
    for (auto n : Vocabulary::DEFAULTCOUNTRYNAMES)
      out.push_back({std::string(n), "", {}});
  }
  // Colours follow the position in the list, so the order of the COUNTRY records in the table
  // decides who gets which.
  for (size_t i = 0; i < out.size(); ++i)
    out[i].colour = art::playerColour(i);
  return out;
}

std::string lowered(std::string s) {
  for (char& ch : s)
    ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return s;
}

// A landscape of hills in the country's colour; the place in play order varies its shape.
Canvas landscape(size_t index, Rgba colour) {
  Canvas c(PIC_W, PIC_H);
  const Rgba skyTop{0.16, 0.32, 0.62}, skyLow{0.95, 0.83, 0.62};
  c.fill([](double, double) { return -1.0; },
         [&](double, double y) {
           return art::mix(skyTop, skyLow, std::clamp(y / (PIC_H * 0.65), 0.0, 1.0));
         });
  const double sunX = 140 + 100.0 * index;
  c.fill([&](double x, double y) { return art::circle(x, y, sunX, 150, 58); },
         Rgba{1, 0.95, 0.7, 0.95});
  const Rgba ground = art::mix(palette("bg2"), colour, 0.6);
  const double phase = index * 1.7;
  const double peakiness = index == 1 ? 1.0 : 0.0; // the mountain country
  for (int layer = 0; layer < 3; ++layer) {
    // Layers are drawn back to front, with base lines at y 312, 396 and 480, so nearer hills cover
    // farther ones. The wave height shrinks from 70 to 55 to 40, and country 1 adds 90 to each.
    // Farther layers take more of the low sky's colour, nearer ones more black.
    const double base = PIC_H * (0.52 + layer * 0.14), amp = 70 - layer * 15 + peakiness * 90;
    const Rgba col =
        art::mix(art::mix(ground, skyLow, 0.45 - layer * 0.2), Rgba{0, 0, 0, 1}, layer * 0.16);
    c.fill(
        [&](double x, double y) {
          const double t = x / PIC_W * 2 * M_PI;
          double h = std::sin(t * (1.2 + layer * 0.5) + phase + layer) * 0.6 +
                     std::sin(t * (2.7 + layer) + phase * 2) * 0.4;
          // The far layer of country 1 becomes a zigzag with a peak every 170 pixels: h is -1 at x
          // 0 and 1 at x 85, which puts the ridge at y 472 and 152. Adding 10 does not change the
          // fraction.
          if (peakiness > 0 && layer == 0)
            h = 1 - 2 * std::abs(std::fmod(x / 170 + 10, 1.0) - 0.5) * 2;
          // A positive h lifts the ridge, as y grows downwards; pixels below it get a negative
          // value and are filled.
          return (base - amp * h) - y;
        },
        col);
  }
  if (index == 0 || index == 3) // coast and island: the sea in front
    c.fill([](double, double y) { return PIC_H * 0.8 - y; },
           [](double, double y) {
             return art::mix(Rgba{0.2, 0.5, 0.75, 1}, Rgba{0.1, 0.25, 0.5, 1},
                             (y - PIC_H * 0.8) / (PIC_H * 0.2));
           });
  if (index == 2) // the river
    c.fill(
        [](double x, double y) {
          // The river's sway and width grow towards the viewer: its half-width is 6 at y 372,
          // where it starts, and 63 at the bottom edge. Above that line the distance is huge, so
          // nothing is drawn.
          const double mid = PIC_W * 0.5 + std::sin(y / 40) * 40 * (y / PIC_H);
          const double half = 6 + (y - PIC_H * 0.62) * 0.25;
          return y < PIC_H * 0.62 ? 1e9 : std::abs(x - mid) - half;
        },
        Rgba{0.3, 0.6, 0.85, 1});
  return c;
}

// A rounded card frame in `frame` with an inner panel in `panel`, as the board draws its faces.
void cardFrame(Canvas& c, Rgba frame, Rgba panel) {
  // Measures follow the canvas width, so both card sizes get the same look. The panel is inset by
  // 4% of the width at the sides and 3% of it at top and bottom.
  const double w = c.width(), h = c.height(), r = w * 0.12;
  c.fill([&](double x,
             double y) { return art::roundBox(x, y, w / 2, h / 2, w / 2 - 1, h / 2 - 1, r); },
         frame);
  c.fill(
      [&](double x, double y) {
        return art::roundBox(x, y, w / 2, h / 2, w / 2 - w * 0.04, h / 2 - w * 0.03, r * 0.8);
      },
      panel);
}

Canvas countryCard(const Country& country, size_t index, const Canvas& picture) {
  // The opaque black background stays visible outside the frame's rounded corners. The card is
  // saved as a JPEG, which holds no transparency.
  Canvas c(CARD_W, CARD_H, Rgba{0, 0, 0, 1});
  cardFrame(c, palette("burnt"), art::grey(0.15));
  // The name starts at size 96 and may shrink to 48 so that its longest word fits 700 pixels.
  c.text(country.name, CARD_W / 2.0, 120,
         {art::Font::bold, 96, country.colour, art::Align::centre, 700, 48});
  // The picture covers x 44 to 744 and y 210 to 810. The outline below is centred on y 510 to
  // match, so move both together.
  c.blit(picture, (CARD_W - PIC_W) / 2, 210);
  c.fill(
      [](double x, double y) {
        // The absolute distance less 3 keeps a band of 3 pixels to either side of the picture's
        // edge.
        return std::abs(art::roundBox(x, y, CARD_W / 2.0, 510, PIC_W / 2.0, PIC_H / 2.0, 0)) - 3;
      },
      palette("sand"));
  if (!country.about.empty())
    c.text(country.about, CARD_W / 2.0, 910,
           {art::Font::regular, 46, palette("label"), art::Align::centre, 680, 30});
  c.text("Country " + std::to_string(index), CARD_W / 2.0, 1030,
         {art::Font::bold, 36, palette("sand")});
  return c;
}

Canvas economyBadge(const Country& country) {
  Canvas c = badge(200, country.colour);
  const Rgba ink = palette("vdark");
  c.fill([](double x, double y) { return art::ring(x, y, 100, 100, 97, 3); }, ink);
  c.fill(
      [](double x, double y) {
        // The bars end at y 148, one pixel below the base line's top at 147, so they join it.
        double d = 1e9;
        for (int i = 0; i < 3; ++i)
          d = std::min(d, art::roundBox(x, y, 66 + i * 34, 130 - i * 14, 12, 18 + i * 14, 3));
        return std::min(d, art::roundBox(x, y, 100, 150, 56, 3, 2));
      },
      ink);
  return c;
}

// ---- catastrophe cards

std::vector<std::string> effects(const std::string& list) {
  std::vector<std::string> out;
  size_t from = 0;
  // `from` may equal the length, for an empty list or after a closing ";". substr then gives an
  // empty piece, which is dropped, and the loop ends.
  while (from <= list.size()) {
    size_t end = list.find(';', from);
    std::string e = list.substr(from, end == std::string::npos ? end : end - from);
    // For a piece of blanks alone the search finds nothing and this erases the whole piece; the
    // next line then erases from 0 of an empty string, which is valid. "a; ;b" gives "a" and "b".
    e.erase(0, e.find_first_not_of(' '));
    e.erase(e.find_last_not_of(' ') + 1);
    if (!e.empty()) out.push_back(e);
    if (end == std::string::npos) break;
    from = end + 1;
  }
  return out;
}

Canvas catastropheFace(const std::map<std::string, std::string>& card) {
  // A missing column reads as empty text; calling at() without the check would throw.
  auto field = [&](const char* k) { return card.count(k) ? card.at(k) : std::string(); };
  Canvas c(FACE_W, FACE_H, Rgba{0, 0, 0, 1});
  cardFrame(c, palette("blood"), art::grey(0.13));
  const double mid = FACE_W / 2.0;
  c.text("CATASTROPHE", mid, 150, {art::Font::bold, 84, palette("gold")});
  board_art::hazard(c, mid, 370, 250);
  c.text(field("priority"), mid, 600, {art::Font::bold, 112, WHITE, art::Align::centre, 1150, 64});
  c.text("Effects", mid, 780, {art::Font::bold, 62, palette("sand")});
  double y = 880;
  for (const auto& e : effects(field("subtopic"))) {
    // Only text beginning with lower-case "increase" points up; anything else gets the down arrow.
    const bool up = e.rfind("increase", 0) == 0;
    const double ay = y;
    // The triangle is written pointing up around the row's centre and mirrored about `ay` for
    // down: in the first row, at 880, a pixel at 906 is tested as 854, the tip. The box limits the
    // work to the arrow's surroundings and must keep enclosing it.
    c.fill(
        [&](double x, double yy) {
          const double v = up ? yy : 2 * ay - yy;
          return art::polygon(x, v, {{260, ay - 26}, {292, ay + 22}, {228, ay + 22}});
        },
        palette(up ? "lose" : "btn"), art::Box{220, ay - 40, 300, ay + 40});
    c.text(e, 330, y, {art::Font::regular, 64, palette("label"), art::Align::left});
    y += 100;
  }
  // Up to four effects leave this heading at y 1400. A fifth ends the rows at 1380 and pushes it
  // to 1420, with the text below following.
  y = std::max(y + 40, 1400.0);
  c.text("Mitigation", mid, y, {art::Font::bold, 62, palette("sand")});
  c.text(field("helper"), mid, y + 130,
         {art::Font::regular, 64, palette("label"), art::Align::centre, 1100, 40});
  c.text("#" + field("cardnum"), mid, FACE_H - 130, {art::Font::bold, 52, palette("sand")});
  return c;
}

// The card number goes into a file name, so an empty one or one such as "12a" is refused.
bool digitsOnly(const std::string& s) {
  return !s.empty() &&
         std::all_of(s.begin(), s.end(), [](unsigned char ch) { return std::isdigit(ch); });
}

void draw(art::Output& out) {
  out.save(restartIcon(), "common/pics/restart.png");
  out.save(barGraphIcon(), "pics/bar_graph_icon.png");
  out.save(graphIcon(), "pics/graph_icon.png");
  out.save(aboutIcon(), "common/pics/about_icon2.png");
  out.save(tickCircle(282), "common/pics/correctCircle.png");
  out.save(tickCircle(360), "pics/correctCircle.png");
  out.save(crossCircle(360), "pics/incorrectCircle.png");
  out.save(calculateButton(), "pics/calculateBtn.png");
  out.save(taxArrow(true), "pics/up.png");
  out.save(taxArrow(false), "pics/down.png");
  out.save(tradeBalance(), "pics/trade_balance.png");
  out.save(economyButton(), "pics/economyBtn.png");
  out.save(pointerArrow(), "pics/arrow_up.png");

  for (auto s : model::all<model::Strategy>())
    out.save(strategyIcon(s), "pics/" + std::string(model::keyName(s)) + "_icon.png");
  for (auto p : Vocabulary::products)
    out.save(productPicture(p), "images/" + std::string(p) + ".jpg");
  out.save(Canvas(PIC_W, PIC_H, Rgba{0, 0, 0, 1}), "images/black.png");

  const auto cards = out.cards();
  const auto list = countries(cards, out);
  for (size_t i = 0; i < list.size(); ++i) {
    // Drawn once and used twice, as the country's own picture and inside its card. The index
    // counts from 0 here, while the card's label and file name count from 1.
    const Canvas picture = landscape(i, list[i].colour);
    out.save(picture, "images/" + lowered(list[i].name) + ".jpg");
    out.save(economyBadge(list[i]), "pics/economy_" + list[i].name + ".png");
    out.save(countryCard(list[i], i + 1, picture),
             "cards/VelboraCountries_" + std::to_string(i + 1) + ".jpg");
  }
  for (const auto& card : cards) {
    if (!card.count("topic") || card.at("topic") != "CATASTROPHE") continue;
    const std::string num = card.count("cardnum") ? card.at("cardnum") : "";
    // A bad number costs that card its face and leaves a note, but the run can still succeed.
    if (!digitsOnly(num)) {
      out.note("no face for a catastrophe card whose number is not all digits: \"" + num + "\"");
      continue;
    }
    out.save(catastropheFace(card), "cards/Velbora_" + num + ".jpg");
  }
}

} // namespace

int main(int argc, char** argv) { return art::runGenerator(argc, argv, "velbora_board_art", draw); }
