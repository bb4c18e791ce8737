// Pictures of known scenes checked at a few pixels, clips, text caching, fonts and missing
// images.
// Tolerance 0 except where noted: SDL's software blender divides by 256 rather than 255,
// so half-transparent pixels get 3.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/backend/sdl/fonts.h"
#include "tests/engine/display/fixture.h"

using namespace engine;

namespace {
void expectPixel(SdlCanvas& c, int x, int y, int r, int g, int b, int tol = 0) {
  auto p = c.pixel(x, y);
  EXPECT_NEAR(p.r, r, tol) << "at " << x << "," << y;
  EXPECT_NEAR(p.g, g, tol) << "at " << x << "," << y;
  EXPECT_NEAR(p.b, b, tol) << "at " << x << "," << y;
}
} // namespace

TEST(Render, ShapesFillTheirPlacesAndStrokesStraddleTheEdge) {
  Screen s;
  auto& d = s.d();
  d.makeRect(nullptr, 400, 300, 400, 200)->setFillTint(1, 0, 0); // x 200..600, y 200..400
  auto framed = d.makeRect(nullptr, 1200, 300, 200, 200);        // x 1100..1300
  framed->setFillTint(0, 0, 1);
  framed->setEdgeTint(1, 1, 1);
  framed->setEdgeThickness(20); // 10 in, 10 out
  d.makeCircle(nullptr, 400, 800, 100)->setFillTint(0, 1, 0);
  auto g = d.makeGroup();
  g->setPosition(1500, 800);
  g->setRotation(45);
  d.makeRect(g, 0, 0, 300, 20)->setFillTint(1, 1, 0);  // a diagonal bar
  auto half = d.makeRect(nullptr, 400, 300, 100, 100); // blue at 0.5 over red
  half->setFillTint(0, 0, 1, 0.5);
  auto line = d.makeLine(nullptr, {{100, 1100}, {700, 1100}});
  line->setEdgeTint(1, 0, 1);
  line->setEdgeThickness(10);

  expectPixel(s.canvas(), 250, 250, 255, 0, 0);
  expectPixel(s.canvas(), 150, 250, 0, 0, 0);
  expectPixel(s.canvas(), 400, 300, 128, 0, 128, 3);
  expectPixel(s.canvas(), 1200, 300, 0, 0, 255);
  expectPixel(s.canvas(), 1095, 300, 255, 255, 255); // outer half of the stroke
  expectPixel(s.canvas(), 1105, 300, 255, 255, 255); // inner half
  expectPixel(s.canvas(), 1085, 300, 0, 0, 0);
  expectPixel(s.canvas(), 400, 800, 0, 255, 0);
  expectPixel(s.canvas(), 480, 880, 0, 0, 0);                // inside the box, outside the circle
  expectPixel(s.canvas(), 1500 + 71, 800 + 71, 255, 255, 0); // 100 units along the diagonal
  expectPixel(s.canvas(), 1500 + 100, 800, 0, 0, 0);
  expectPixel(s.canvas(), 400, 1100, 255, 0, 255);
  expectPixel(s.canvas(), 400, 1110, 0, 0, 0);
}

TEST(Render, LetterboxAndHiDpiUseTheSameTransformAsTouches) {
  struct Case {
    int w, h;
  };
  for (Case c : {Case{2600, 1200}, Case{1920, 1440}, Case{3840, 2400}, Case{1170, 2532}}) {
    Screen s(c.w, c.h);
    auto r = s.d().makeRect(nullptr, 100, 100, 100, 100);
    r->setFillTint(1, 1, 1);
    int taps = 0;
    r->addTapListener([&](const TapEvent&) { return ++taps, true; });
    const ContentArea& a = s.d().content();
    // Content (60, 60) and (140, 140) lie inside; drawn where a finger on them is read back.
    for (Point q : {Point{60, 60}, Point{140, 140}}) {
      Point px = a.toPixel(q.x, q.y);
      expectPixel(s.canvas(), static_cast<int>(px.x), static_cast<int>(px.y), 255, 255, 255);
      Point back = a.toContent(px.x, px.y);
      s.d().tapAt(back.x, back.y);
    }
    EXPECT_EQ(taps, 2);
    // Anything in the bands beyond the content area is drawn too.
    if (a.shownLeft < 0) {
      s.d().makeRect(nullptr, -200, 600, 50, 50)->setFillTint(0, 1, 0);
      Point px = a.toPixel(-200, 600);
      expectPixel(s.canvas(), static_cast<int>(px.x), static_cast<int>(px.y), 0, 255, 0);
    }
    // A screen taller than 4:3 keeps its bands black, even under a cover larger than them.
    if (a.pixelOffsetY > 0) {
      s.d().makeRect(nullptr, 960, 600, 4000, 6000)->setFillTint(0, 0, 1);
      s.d().invalidate();
      const int top = static_cast<int>(a.pixelOffsetY);
      expectPixel(s.canvas(), c.w / 2, top - 2, 0, 0, 0);
      expectPixel(s.canvas(), c.w / 2, c.h - top + 1, 0, 0, 0);
      expectPixel(s.canvas(), c.w / 2, top + 2, 0, 0, 255);
      expectPixel(s.canvas(), c.w / 2, c.h - top - 2, 0, 0, 255);
    }
  }
}

TEST(Render, TextIsRasterisedOnceUntilItChanges) {
  Screen s;
  auto t = s.d().makeText(
      nullptr,
      {.text = "Start Decade 2", .x = 960, .y = 600, .font = "OpenSans-Bold", .fontSize = 60});
  t->setFillTint(1, 1, 1);
  EXPECT_GT(t->width(), 300);
  EXPECT_LT(t->width(), 700);
  s.canvas().render();
  const auto once = s.canvas().textRasterisations();
  for (int i = 0; i < 5; ++i) {
    t->setX(960 + i); // moving needs no new picture of the text
    s.canvas().render();
  }
  EXPECT_EQ(s.canvas().textRasterisations(), once);
  // Some pixel inside the text's box is white, and none outside it.
  Bounds b = t->designBounds();
  int lit = 0;
  for (int x = static_cast<int>(b.xMin); x < b.xMax; x += 2)
    lit += s.canvas().pixel(x, static_cast<int>(b.centre().y)).r > 200;
  EXPECT_GT(lit, 10);
  expectPixel(s.canvas(), static_cast<int>(b.xMin) - 5, static_cast<int>(b.centre().y), 0, 0, 0);

  t->setText("Start Decade 3");
  s.canvas().render();
  EXPECT_EQ(s.canvas().textRasterisations(), once + 1);
  t->setFillTint(1, 0, 0); // colour is applied when drawing, not rasterised
  s.canvas().render();
  EXPECT_EQ(s.canvas().textRasterisations(), once + 1);
}

TEST(Render, WrappedTextGrowsDownAndAligns) {
  Screen s;
  auto one = s.d().makeText(nullptr, {.text = "a few words", .x = 500, .y = 500, .fontSize = 40});
  auto two = s.d().makeText(nullptr,
                            {.text = "a few words\nand more", .x = 500, .y = 500, .fontSize = 40});
  EXPECT_NEAR(two->height(), 2 * one->height(), 1);
  auto wrapped = s.d().makeText(nullptr, {.text = "one two three four five six seven eight",
                                          .x = 500,
                                          .y = 500,
                                          .width = 300,
                                          .fontSize = 40,
                                          .align = Align::center});
  EXPECT_DOUBLE_EQ(wrapped->width(), 300);
  EXPECT_GT(wrapped->height(), 3 * one->height() - 1);
  auto boxed = s.d().makeText(nullptr, {.text = "x", .x = 0, .y = 0, .width = 300, .height = 200});
  EXPECT_DOUBLE_EQ(boxed->height(), 200);
}

TEST(Fonts, NamesOfTheScreensResolveAndUnknownOnesFallBack) {
  for (const char* name :
       {"OpenSans-Regular", "OpenSans-Bold", "OpenSans-Italic", "Roboto-Regular", "Roboto-Bold",
        "Roboto Regular", "Roboto Bold", "system", "systemBold"}) {
    auto p = resolveFont(name, "");
    ASSERT_TRUE(p) << name;
    EXPECT_TRUE(std::filesystem::exists(*p)) << name;
  }
  EXPECT_EQ(resolveFont("Roboto Bold", "")->filename(), "Roboto-Bold.ttf");
  EXPECT_FALSE(resolveFont("NoSuchFont-Regular", ""));

  Screen s;
  s.d().makeText(nullptr, {.text = "a", .font = "NoSuchFont-Regular"});
  s.d().makeText(nullptr, {.text = "b", .font = "NoSuchFont-Regular"});
  s.canvas().render();
  ASSERT_EQ(s.console.size(), 1u); // one line, not one per text or frame
  EXPECT_NE(s.console[0].find("NoSuchFont-Regular"), std::string::npos);
}

TEST(Render, ImagesSheetsAndMissingFiles) {
  Screen s;
  // halves.png is 4x2: green left half, blue right half.
  auto natural = s.d().makeImage(nullptr, "pics/halves.png");
  EXPECT_DOUBLE_EQ(natural->width(), 4);
  EXPECT_FALSE(natural->missing());
  auto big = s.d().makeImage(nullptr, "pics/halves.png", Dir::resource, 400.0, 200.0);
  big->setPosition(300, 300); // x 100..500
  expectPixel(s.canvas(), 150, 300, 0, 255, 0);
  expectPixel(s.canvas(), 450, 300, 0, 0, 255);

  auto sheet = s.d().makeSheet("pics/sheet.png", Dir::resource,
                               {.frameWidth = 4, .frameHeight = 4, .frameCount = 2});
  auto box = s.d().makeSheetImage(nullptr, sheet, 1, 100.0, 100.0);
  box->setPosition(800, 300);
  expectPixel(s.canvas(), 800, 300, 255, 0, 0);
  box->setFrame(2);
  expectPixel(s.canvas(), 800, 300, 255, 255, 0);
  box->setFrame(3); // no such frame: stays
  EXPECT_EQ(box->frame(), 2);

  EXPECT_TRUE(s.console.empty());
  auto gone = s.d().makeImage(nullptr, "pics/none.png", Dir::resource, 300.0, 100.0);
  gone->setPosition(1400, 800);
  EXPECT_TRUE(gone->missing());
  EXPECT_DOUBLE_EQ(gone->width(), 300);
  ASSERT_EQ(s.console.size(), 1u);
  EXPECT_NE(s.console[0].find("pics/none.png"), std::string::npos);
  auto p = s.canvas().pixel(1400 - 100, 800 - 10); // the placeholder's grey, not the black screen
  EXPECT_GT(p.r, 60);
  EXPECT_EQ(p.r, p.g);
}

TEST(Render, ClipsCutChildrenThroughTheGroupTransformAndNest) {
  Screen s;
  auto& d = s.d();
  // Clip local 0..100 x 0..50 at (200, 200), scale 2: content x 200..400, y 200..300.
  auto g = d.makeGroup();
  g->setPosition(200, 200);
  g->setScale(2, 2);
  g->setClip(Bounds{0, 0, 100, 50});
  d.makeRect(g, 50, 25, 200, 100)->setFillTint(1, 0, 0); // content 100..500 x 150..350
  // A clip reaching beyond its parent's: local 75..200 x 0..25, content 350..600 x 200..250,
  // of which only x 350..400 is inside the outer clip. A circle, drawn as triangles.
  auto inner = d.makeGroup(g);
  inner->setClip(Bounds{75, 0, 200, 25});
  d.makeCircle(inner, 90, 12.5, 50)->setFillTint(1, 1, 0);
  // Drawn after the clipped group: not cut any more.
  d.makeRect(nullptr, 700, 250, 100, 100)->setFillTint(0, 0, 1);

  struct Case {
    int x, y, r, g, b;
  };
  const Case cases[] = {
      {200, 250, 255, 0, 0},   {199, 250, 0, 0, 0},     // the left edge
      {399, 280, 255, 0, 0},   {400, 280, 0, 0, 0},     // the right edge
      {250, 299, 255, 0, 0},   {250, 300, 0, 0, 0},     // the bottom edge
      {250, 199, 0, 0, 0},                              // above the top edge
      {375, 225, 255, 255, 0}, {399, 225, 255, 255, 0}, // both clips
      {400, 225, 0, 0, 0},                              // the outer clip cuts the inner one
      {345, 225, 255, 0, 0},   {375, 255, 255, 0, 0},   // beside and below the inner clip
      {700, 250, 0, 0, 255},
  };
  for (const Case& c : cases)
    expectPixel(s.canvas(), c.x, c.y, c.r, c.g, c.b);
}
