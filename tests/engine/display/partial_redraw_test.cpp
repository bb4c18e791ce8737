// A canvas that draws only what changed must show the same picture as one that draws every
// frame whole: the same scene and the same changes on two screens, compared pixel by pixel.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/engine/display/fixture.h"

using namespace engine;

namespace {
// One content unit is half a pixel, so the circle placed at (300.5, 900.25) has its centre at
// pixel (150.25, 450.125).
constexpr int W = 960, H = 600; // content 1920x1200 at half scale: fractional pixel edges

// The rectangle is made before the text, so the text is child 1 of the view; the step that
// recolours `child(1)` relies on this order.
struct Backdrop : Scene {
  Color tint;
  explicit Backdrop(Color c) : tint(c) {}
  void create(const SceneEvent&) override {
    display().makeRect(view(), 960, 600, 1920, 1200)->setFillTint(tint);
    display().makeText(view(), {.text = name(), .x = 960, .y = 300, .fontSize = 40});
  }
};

// One copy of the scene on one screen.
struct Board {
  Screen s{W, H};
  ShapeRef panel, mover, doomed, translucent, under;
  TextRef label, wrapped;
  GroupRef list;
  std::vector<ShapeRef> rows;
  ImageRef picture;

  // Objects made later lie on top, so the full-size rectangle has to come first or it would cover
  // the rest. Both boards run this same code, each on its own `Screen`, so they start equal and
  // share no objects.
  Board() {
    auto& d = s.d();
    for (const char* n : {"first", "second"})
      d.scenes().registerScene(n, [n] {
        // `n` is a captured pointer to a string literal, so it stays valid however late the scene
        // is built.
        return std::make_shared<Backdrop>(std::string(n) == "first" ? Color{0.1, 0.2, 0.3, 1}
                                                                    : Color{0.3, 0.1, 0.1, 1});
      });
    d.makeRect(nullptr, 960, 600, 1920, 1200)->setFillTint(0.2, 0.25, 0.2);
    panel = d.makeRoundRect(nullptr, 700, 500, 900, 600, 30);
    panel->setFillTint(0.9, 0.9, 0.85);
    panel->setEdgeTint(0.1, 0.1, 0.4);
    panel->setEdgeThickness(5);
    label = d.makeText(nullptr, {.text = "Effects of spending", .x = 700, .y = 300.3});
    wrapped = d.makeText(nullptr, {.text = "A longer text that wraps over a few lines of the panel",
                                   .x = 600.7,
                                   .y = 450,
                                   .width = 300,
                                   .align = Align::center});
    wrapped->setFillTint(0.2, 0.2, 0.2);
    mover = d.makeCircle(nullptr, 300.5, 900.25, 60);
    mover->setFillTint(1, 0.5, 0);
    doomed = d.makeRect(nullptr, 1500, 300, 200, 120);
    doomed->setFillTint(0, 0.6, 0.9);
    doomed->setRotation(12);
    translucent = d.makeRect(nullptr, 1000, 650, 500, 300);
    translucent->setFillTint(0, 0, 0.8, 0.4);
    under = d.makeRect(nullptr, 1400, 900, 300, 200); // beneath `translucent` until raised
    under->setFillTint(0.8, 0.1, 0.1);
    translucent->bringToTop();
    picture = d.makeImage(nullptr, "pics/halves.png", Dir::resource, 160.0, 80.0);
    picture->setPosition(1700, 1000);
    auto line = d.makeLine(nullptr, {{100, 100}, {500, 180}, {800, 120}});
    line->setEdgeThickness(6);
    line->setEdgeTint(1, 1, 0);
    // A list scrolled inside its clip.
    list = d.makeGroup();
    list->setPosition(1500, 600);
    // Local to the group at (1500, 600), so the list shows through content x 1300..1700, y
    // 450..750.
    list->setClip(Bounds{-200, -150, 200, 150});
    for (int i = 0; i < 8; ++i) {
      // Row centres run from -130 to 185 in steps of 45. Row 6 spans 120..160 and is cut by the
      // clip's edge at 150; row 7 starts at 165, wholly outside until the list scrolls.
      const double y = -150 + 45 * i + 20;
      auto row = d.makeRect(list, 0, y, 380, 40);
      // Even rows are half transparent, so their pixels also depend on what was drawn beneath
      // them.
      row->setFillTint(0.5 + 0.05 * i, 0.5, 0.6, i % 2 ? 1 : 0.5);
      rows.push_back(row);
      d.makeText(list, {.text = "row " + std::to_string(i), .x = 0, .y = y});
    }
  }
};

// Returns the largest gap in one colour channel at one pixel, not an average, so a single stale
// pixel shows. Pixels (10, 20, 30) and (10, 25, 29) give 5.
uint64_t worstDifference(Board& a, Board& b) {
  int worst = 0;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const auto p = a.s.canvas().pixel(x, y), q = b.s.canvas().pixel(x, y);
      worst = std::max({worst, std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
    }
  return static_cast<uint64_t>(worst);
}
} // namespace

TEST(PartialRedraw, ChangesDrawnInPartsMatchWholeFrames) {
  Board part, whole;
  struct Step {
    const char* what;
    std::function<void(Board&)> change;
    bool drawnInPart;
  };
  // The steps run in order on the same two boards and their changes add up: scene "first" must be
  // shown before its `child(1)` can be recoloured.
  const std::vector<Step> steps = {
      {"a text turns colour", [](Board& b) { b.label->setFillTint(1, 0, 0); }, true},
      {"a text gets longer", [](Board& b) { b.label->setText("Effects of spending, per year"); },
       true},
      {"a circle moves", [](Board& b) { b.mover->translate(170.3, -60.6); }, true},
      {"a turned box is removed", [](Board& b) { b.doomed->discard(); }, true},
      {"a box comes above a translucent one", [](Board& b) { b.under->bringToTop(); }, true},
      {"a row inside the clip grows past it", [](Board& b) { b.rows[3]->setWidth(700); }, true},
      {"the clipped list scrolls",
       [](Board& b) {
         // The children include the row texts as well as the boxes. The shift is 16.75 pixels, and
         // it brings row 7, now 131.5..171.5, partly into the clip.
         for (auto& c : b.list->children())
           c->translate(0, -33.5);
       },
       true},
      {"the list is hidden", [](Board& b) { b.list->setShown(false); }, true},
      {"a picture moves and fades",
       [](Board& b) {
         b.picture->translate(-150, 20);
         b.picture->setAlpha(0.6);
       },
       true},
      {"nothing changed", [](Board&) {}, false},
      {"a new scene", [](Board& b) { b.s.d().scenes().showScene("first"); }, false},
      {"a control on the new scene",
       [](Board& b) { b.s.d().scenes().scene("first")->view()->child(1)->setFillTint(0, 1, 0); },
       true},
      {"another scene", [](Board& b) { b.s.d().scenes().showScene("second"); }, false},
  };
  // Gives `part` a finished picture to update before the first step; `whole` needs none, as it is
  // invalidated before each render.
  part.s.canvas().render();
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change(part);
    step.change(whole);
    // Read before rendering, since only a rise in the counter during this step's render tells that
    // it was drawn in part.
    const uint64_t before = part.s.canvas().partialRedraws();
    part.s.canvas().render();
    EXPECT_EQ(part.s.canvas().partialRedraws() > before, step.drawnInPart);
    // Forces a full frame even in the step that changes nothing.
    whole.s.d().invalidate();
    whole.s.canvas().render();
    // Differences of up to 2 levels in a channel pass.
    EXPECT_LE(worstDifference(part, whole), 2u);
  }
}
