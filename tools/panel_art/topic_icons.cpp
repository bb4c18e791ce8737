// The topic icons: a tile in the game's palette with the topic's emblem and its name.
#include "tools/panel_art/topic_icons.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "tools/art/palette.h"

namespace {

using namespace art;

const Rgba WHITE{1, 1, 1, 1};
constexpr int SIDE = 400;
// Above the tile's middle at 200, which leaves room for the label at y = 325.
constexpr double EX = 200, EY = 165; // the emblem's centre

Canvas tile(Rgba colour) {
  Canvas c(SIDE, SIDE);
  // The tile fades from this lighter shade at the top to the full colour at the bottom.
  const Rgba top = mix(colour, WHITE, 0.25);
  c.fill([](double x, double y) { return roundBox(x, y, 200, 200, 196, 196, 56); },
         [&](double, double y) { return mix(top, colour, y / SIDE); });
  c.fill([](double x, double y) { return std::abs(roundBox(x, y, 200, 200, 180, 180, 44)) - 3; },
         Rgba{1, 1, 1, 0.45});
  return c;
}

// Draws a level arrow from x0 to x1, pointing either way; half is half the shaft's thickness.
void arrow(Canvas& c, double x0, double x1, double y, double half, Rgba col) {
  const double dir = x1 > x0 ? 1 : -1;
  // The shaft stops 30 short of x1 so that its round end is buried in the head. From 110 to 290 it
  // ends at 260, while the head runs from 245 to a tip at 300, 10 past x1.
  c.fill([&](double x, double yy) { return capsule(x, yy, x0, y, x1 - dir * 30, y, half); }, col);
  c.fill(
      [&](double x, double yy) {
        return polygon(x, yy,
                       {{x1 + dir * 10, y}, {x1 - dir * 45, y - 42}, {x1 - dir * 45, y + 42}});
      },
      col);
}

// `back` is the tile's colour, used for details that should look cut out of a white shape. Keys
// are matched exactly, and any other key falls through to the initial.
void emblem(Canvas& c, const std::string& key, const std::string& name, Rgba back) {
  const Rgba gold = palette("gold");
  if (key == "trade") {
    arrow(c, 110, 290, 125, 16, gold);
    arrow(c, 290, 110, 210, 16, WHITE);
  } else if (key == "taxes") {
    c.fill([](double x, double y) { return roundBox(x, y, EX, EY, 78, 100, 14); }, WHITE);
    c.text("%", EX, EY, {Font::bold, 150, back});
  } else if (key == "budget") {
    c.fill(
        [](double x, double y) {
          const double a = std::atan2(y - EY, x - EX);
          // With y down, angles between -pi/2 and 0 are the upper right quarter. There the second
          // value is 1, outside, so max removes it; elsewhere -1e9 leaves the circle to decide.
          return std::max(circle(x, y, EX, EY, 95), a > -M_PI / 2 && a < 0 ? 1.0 : -1e9);
        },
        WHITE);
    c.fill(
        [](double x, double y) {
          // The missing quarter, moved 12 right and 12 up so that it stands clear of the pie. The
          // angle is measured from the moved centre, and the two values are swapped to keep just
          // that quarter.
          const double a = std::atan2(y - (EY - 12), x - (EX + 12));
          return std::max(circle(x, y, EX + 12, EY - 12, 95), a > -M_PI / 2 && a < 0 ? -1e9 : 1.0);
        },
        gold);
  } else if (key == "inflation") {
    c.fill([](double x, double y) { return circle(x, y, 170, 200, 70); }, gold);
    c.fill([](double x, double y) { return ring(x, y, 170, 200, 52, 6); }, palette("darkwood"));
    c.fill([](double x, double y) { return capsule(x, y, 270, 230, 270, 100, 16); }, WHITE);
    c.fill(
        [](double x, double y) {
          return polygon(x, y, {{270, 60}, {315, 115}, {225, 115}});
        },
        WHITE);
  } else if (key == "jobs") {
    // The handle is a full ring centred on the case's top edge, EY + 20 - 75 = EY - 55. The case
    // is painted next and covers its lower half.
    c.fill([](double x, double y) { return ring(x, y, EX, EY - 55, 40, 12); }, WHITE);
    c.fill([](double x, double y) { return roundBox(x, y, EX, EY + 20, 110, 75, 18); }, WHITE);
    c.fill([](double x, double y) { return roundBox(x, y, EX, EY + 5, 110, 4, 2); }, back);
    // The clasp comes after the seam so that it interrupts the line.
    c.fill([](double x, double y) { return roundBox(x, y, EX, EY + 5, 18, 14, 4); }, gold);
  } else if (key == "interest") {
    // Moved 25 left of the centre to make room for the arrow at x = 300.
    c.text("%", EX - 25, EY, {Font::bold, 190, WHITE});
    c.fill([](double x, double y) { return capsule(x, y, 300, 230, 300, 120, 13); }, gold);
    c.fill(
        [](double x, double y) {
          return polygon(x, y, {{300, 80}, {338, 130}, {262, 130}});
        },
        gold);
  } else if (key == "aid") {
    c.fill(
        [](double x, double y) {
          // A heart: two overlapping discs for the lobes and a triangle for the point.
          return std::min(
              {circle(x, y, EX - 48, EY - 30, 55), circle(x, y, EX + 48, EY - 30, 55),
               polygon(x, y, {{EX - 100, EY - 10}, {EX + 100, EY - 10}, {EX, EY + 100}})});
        },
        WHITE);
  } else if (key == "tariffs") {
    // A crate at a border barrier.
    c.fill([](double x, double y) { return roundBox(x, y, 160, EY + 25, 80, 75, 8); },
           palette("wood"));
    c.fill(
        [](double x, double y) {
          // The frame is 12 wide, centred on the crate's edge, and two diagonals cross inside it.
          // It reuses the numbers of the wood fill above, so both must change together.
          return std::min({std::abs(roundBox(x, y, 160, EY + 25, 80, 75, 8)) - 6,
                           capsule(x, y, 92, EY - 40, 228, EY + 90, 6),
                           capsule(x, y, 92, EY + 90, 228, EY - 40, 6)});
        },
        palette("darkwood"));
    c.fill([](double x, double y) { return roundBox(x, y, 300, EY + 25, 10, 75, 4); }, WHITE);
    // Painted last, so the bar passes in front of both the post and the crate, from x = 130 to
    // 330.
    c.fill([](double x, double y) { return roundBox(x, y, 230, EY - 45, 100, 12, 6); },
           palette("lose"));
  } else {
    // For a key without an emblem, or none at all: "Health" gets an H. An empty name is no error
    // here, since substr(0, 1) then gives an empty string.
    c.text(name.substr(0, 1), EX, EY, {Font::bold, 190, WHITE});
  }
}

// The icon's file name: the topic lower-cased with its blanks as "_".
std::string iconFile(std::string name) {
  // Works on its own copy of the name: "Foreign Aid" gives common/pics/foreign_aid_icon.png. The
  // cast to unsigned char is needed because tolower is undefined for negative values.
  for (char& ch : name)
    ch = ch == ' ' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return "common/pics/" + name + "_icon.png";
}

} // namespace

void topicIcons(Output& out) {
  const char* colours[] = {"bestblue", "good", "bg3",        "YInMn",
                           "blood",    "bg2",  "priorities", "siena"};
  size_t i = 0;
  for (const auto& line : out.lines("topics.txt")) {
    // "Foreign Aid|aid" splits into name and key at the first bar. Without a bar, find gives npos,
    // so the name is the whole line and the key is empty.
    const size_t bar = line.find('|');
    const std::string name = line.substr(0, bar);
    const std::string key = bar == std::string::npos ? "" : line.substr(bar + 1);
    // A bad name is reported and skipped, and the loop goes on with the next line. This comes
    // before the colour is taken, so the line uses none up.
    if (!plainName(name)) {
      out.fail("topic name not plain: \"" + name + "\"");
      continue;
    }
    // Colours go round in file order, so the ninth icon is "bestblue" again, and adding a line in
    // the middle shifts the colours of those after it.
    const Rgba colour = palette(colours[i++ % std::size(colours)]);
    Canvas c = tile(colour);
    emblem(c, key, name, colour);
    TextStyle label{Font::bold, 62, WHITE};
    label.fit = 330;
    c.text(name, 200, 325, label);
    out.save(c, iconFile(name));
  }
  // Shown for a topic whose icon is missing: the topic's own label stands beneath it.
  Canvas unknown = tile(palette("burnt"));
  unknown.text("?", 200, 190, {Font::bold, 260, WHITE});
  out.save(unknown, "common/pics/default_icon.png");
  // Shown for a missing local picture: a framed landscape.
  Canvas picture(SIDE, SIDE);
  picture.fill([](double x, double y) { return roundBox(x, y, 200, 200, 190, 190, 24); },
               grey(0.85));
  picture.fill(
      [](double x, double y) { return std::abs(roundBox(x, y, 200, 200, 150, 150, 10)) - 8; },
      grey(0.45));
  picture.fill([](double x, double y) { return circle(x, y, 260, 140, 36); }, grey(0.55));
  picture.fill(
      [](double x, double y) {
        // max keeps the part of the hills that lies within the frame, whose inner edge is 150 - 8
        // = 142 from the centre.
        return std::max(polygon(x, y, {{70, 330}, {170, 170}, {250, 280}, {290, 230}, {340, 330}}),
                        roundBox(x, y, 200, 200, 142, 142, 4));
      },
      grey(0.45));
  out.save(picture, "images/local/default_icon.png");
}
