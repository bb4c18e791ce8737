// The display tree: bounds, tree operations, lifetime after removal, redraw bookkeeping.
#include <gtest/gtest.h>

#include "engine/display/content_area.h"
#include "tests/engine/display/fixture.h"

using namespace engine;

TEST(ContentArea, LetterboxesIntoTheScreen) {
  struct Case {
    int w, h;
    double scale, actualW, actualH, originX, originY, offsetY;
  };
  const Case cases[] = {
      {1920, 1200, 1, 1920, 1200, 0, 0, 0},
      {2600, 1200, 1, 2600, 1200, -340, 0, 0}, // a wide phone: bands left and right
      {1920, 1440, 1, 1920, 1440, 0, -120, 0}, // a 4:3 tablet: bands above and below
      {1440, 900, 0.75, 1920, 1200, 0, 0, 0},  // the default window
      {3840, 2400, 2, 1920, 1200, 0, 0, 0},    // HiDPI: two pixels a unit
      {2048, 1536, 2048.0 / 1920, 1920, 1440, 0, -120, 0},
      // Taller than 4:3: the visible area stays 1920 by 1440, black pixels above and below.
      // 1000 / 1920 pixels a unit; 1440 units are 750 pixels of 1000: 125 pixels each side.
      {1000, 1000, 1000.0 / 1920, 1920, 1440, 0, -120, 125},
      // A phone held upright: 0.609375 pixels a unit, 877.5 visible pixels of 2532.
      {1170, 2532, 0.609375, 1920, 1440, 0, -120, 827.25},
  };
  for (const auto& c : cases) {
    auto a = ContentArea::letterbox(c.w, c.h);
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    EXPECT_DOUBLE_EQ(a.scale, c.scale);
    EXPECT_DOUBLE_EQ(a.shownWidth, c.actualW);
    EXPECT_DOUBLE_EQ(a.shownHeight, c.actualH);
    EXPECT_NEAR(a.shownLeft, c.originX, 1e-9);
    EXPECT_NEAR(a.shownTop, c.originY, 1e-9);
    EXPECT_NEAR(a.pixelOffsetY, c.offsetY, 1e-9);
    EXPECT_EQ(a.pixelOffsetX, 0);
    // The first visible pixel row shows the screen origin; the content centre is the screen
    // centre.
    EXPECT_NEAR(a.toContent(0, c.offsetY).x, c.originX, 1e-9);
    EXPECT_NEAR(a.toContent(0, c.offsetY).y, c.originY, 1e-9);
    EXPECT_NEAR(a.toPixel(960, 600).x, c.w / 2.0, 1e-9);
    EXPECT_NEAR(a.toPixel(960, 600).y, c.h / 2.0, 1e-9);
    EXPECT_NEAR(a.visiblePixels().yMin, c.offsetY, 1e-9);
    EXPECT_NEAR(a.visiblePixels().yMax, c.h - c.offsetY, 1e-9);
    // Drawing and input share one mapping: the renderer's transform is toPixel, and
    // toContent undoes it.
    for (const Point p : {Point{0, 0}, Point{1920, 1200}, Point{-50, 1300}}) {
      const Point px = a.toPixel(p.x, p.y);
      const Point drawn = a.pixelTransform().apply(p);
      EXPECT_NEAR(drawn.x, px.x, 1e-9);
      EXPECT_NEAR(drawn.y, px.y, 1e-9);
      const Point back = a.toContent(px.x, px.y);
      EXPECT_NEAR(back.x, p.x, 1e-9);
      EXPECT_NEAR(back.y, p.y, 1e-9);
    }
  }
}

TEST(ContentArea, ResizeCallsBackWithTheNewArea) {
  Screen s;
  std::vector<double> origins;
  s.d().onResize([&](const ContentArea& a) { origins.push_back(a.shownLeft); });
  s.d().setScreenSize(2600, 1200);
  s.d().setScreenSize(1920, 1440);
  EXPECT_EQ(origins, (std::vector<double>{-340, 0}));
  EXPECT_DOUBLE_EQ(s.d().content().shownTop, -120);
}

TEST(Objects, BoundsFollowAnchorsAndParents) {
  Screen s;
  auto g = s.d().makeGroup();
  g->setPosition(50, 20);
  g->setScale(2, 2);
  auto r = s.d().makeRect(g, 100, 100, 200, 100);
  r->setPivot(0, 0);
  Bounds b = r->designBounds();
  EXPECT_DOUBLE_EQ(b.xMin, 250);
  EXPECT_DOUBLE_EQ(b.yMin, 220);
  EXPECT_DOUBLE_EQ(b.xMax, 650);
  EXPECT_DOUBLE_EQ(b.yMax, 420);
  // A centred circle of radius 30 at (0, 0) in the group: 60 wide, scaled to 120.
  auto c = s.d().makeCircle(g, 0, 0, 30);
  EXPECT_DOUBLE_EQ(c->designBounds().xMin, 50 - 60);
  // The group's bounds are its children's.
  EXPECT_DOUBLE_EQ(g->designBounds().xMin, -10);
  EXPECT_DOUBLE_EQ(g->designBounds().xMax, 650);
  EXPECT_DOUBLE_EQ(g->width(), 330); // local: -30 .. 300
  // A line's position is its first point.
  auto l = s.d().makeLine(nullptr, {{10, 10}, {110, 60}});
  l->append(60, 160);
  EXPECT_DOUBLE_EQ(l->x(), 10);
  EXPECT_DOUBLE_EQ(l->designBounds().yMax, 160);
  EXPECT_DOUBLE_EQ(l->width(), 100);
}

TEST(Objects, ChildrenReorderAndMoveBetweenGroupsBottomFirst) {
  Screen s;
  auto g = s.d().makeGroup();
  auto a = s.d().makeRect(g, 0, 0, 1, 1), b = s.d().makeRect(g, 0, 0, 1, 1),
       c = s.d().makeRect(g, 0, 0, 1, 1);
  auto order = [&] {
    std::string o;
    for (auto& k : g->children())
      o += k == a ? 'a' : k == b ? 'b' : 'c';
    return o;
  };
  EXPECT_EQ(order(), "abc");
  a->bringToTop();
  EXPECT_EQ(order(), "bca");
  a->sendToBottom();
  EXPECT_EQ(order(), "abc");
  g->insert(1, c);
  EXPECT_EQ(order(), "acb");
  g->insert(99, a); // beyond the end: on top
  EXPECT_EQ(order(), "cba");
  EXPECT_EQ(g->childCount(), 3u);

  // Inserting into another group moves the object; a group cannot go into itself.
  auto h = s.d().makeGroup(g);
  h->insert(b);
  EXPECT_EQ(b->parent(), h);
  EXPECT_EQ(g->childCount(), 3u); // c, a, h
  EXPECT_FALSE(h->insert(g));
  EXPECT_FALSE(h->insert(h));
}

TEST(Objects, RemovedObjectsStayUsableAndHarmless) {
  Screen s;
  auto g = s.d().makeGroup();
  auto kid = s.d().makeRect(g, 10, 10, 5, 5);
  kid->fields["country"] = "Alhambra";
  bool completed = false;
  TransitionParams p;
  p.to = {{Prop::x, 500}};
  p.time = 300;
  p.whenDone = [&] { completed = true; };
  s.rt->startAnimation(kid, p);
  s.rt->callLater(100, [kid](const TimerEvent&) {
    kid->setX(99);
    kid->discard();
  });

  g->discard();
  g->discard(); // twice: nothing happens
  remove(g);
  remove(nullptr);
  EXPECT_TRUE(g->removed());
  EXPECT_TRUE(kid->removed()); // children go with their group
  EXPECT_EQ(kid->parent(), nullptr);
  EXPECT_EQ(g->childCount(), 0u);
  EXPECT_EQ(kid->text("country"), "Alhambra"); // the caller's reference still reads

  // Using a removed object is harmless and changes nothing on screen.
  kid->setFillTint(1, 0, 0);
  EXPECT_EQ(kid->addTapListener([](const TapEvent&) { return true; }), 0u);
  EXPECT_FALSE(s.d().stage()->insert(kid));
  EXPECT_FALSE(kid->effectivelyVisible());
  s.rt->advance(500); // the timer fires on it; the transition stops without completing
  EXPECT_FALSE(completed);
  EXPECT_EQ(s.rt->transitions().size(), 0u);
  s.d().tapAt(10, 10);
}

TEST(Objects, ListenerCyclesAreBrokenByRemoval) {
  std::weak_ptr<DisplayObject> watch;
  {
    Screen s;
    auto r = s.d().makeRect(nullptr, 0, 0, 10, 10);
    // The listener keeps its own object alive; removal must let go of it.
    r->addTapListener([r](const TapEvent&) { return r != nullptr; });
    watch = r;
    r->discard();
  }
  EXPECT_TRUE(watch.expired());
}

TEST(Objects, RedrawOnlyWhenSomethingChanged) {
  Screen s;
  auto r = s.d().makeRect(nullptr, 100, 100, 50, 50);
  s.canvas().render();
  EXPECT_FALSE(s.d().needsRedraw());
  r->setX(100);           // the same value
  r->fields["value"] = 3; // extra fields do not show
  EXPECT_FALSE(s.d().needsRedraw());
  r->setX(101);
  EXPECT_TRUE(s.d().needsRedraw());
  s.canvas().render();
  // Idle frames of the runtime leave it drawn.
  s.rt->advance(1000);
  EXPECT_FALSE(s.d().needsRedraw());
  // A running transition changes it frame by frame.
  TransitionParams p;
  p.to = {{Prop::alpha, 0}};
  s.rt->startAnimation(r, p);
  s.rt->advance(100);
  EXPECT_TRUE(s.d().needsRedraw());
}
