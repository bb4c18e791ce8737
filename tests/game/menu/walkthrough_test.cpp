// The tour: the first step's buttons, every way to move on or end, the last step, the scaled
// offsets and a start past the end.
#include "tests/game/menu/menu_fixture.h"

namespace {

struct Tour : menutest::Screens {
  void begin() {
    start();
    common::startWalkthrough("menu");
    ASSERT_TRUE(common::walkthroughOn());
  }
  engine::DisplayRef tourRef(const std::string& name) {
    for (const auto& o : display().stage()->children())
      if (o->text("view") == "walkthrough")
        return std::dynamic_pointer_cast<engine::DisplayObject>(o->refs.at(name));
    return nullptr;
  }
};

TEST_F(Tour, EveryWayOnShowsStepTwoAndRemovesTheFirstButtons) {
  for (const std::string way : {"picture", "forward", "Walkthrough", "backdrop"}) {
    begin();
    EXPECT_EQ(common::walkthroughStep(), 1);
    ASSERT_TRUE(shows("Skip"));
    if (way == "forward")
      tap(tourRef("forward"));
    else if (way == "Walkthrough")
      run("tap \"Walkthrough\"");
    else
      display().tapAt(common::halfW,
                      common::halfH + (way == "picture" ? 60 : -60)); // off the text box
    EXPECT_EQ(common::walkthroughStep(), 2) << way;
    EXPECT_FALSE(shows("Skip")) << way;
    EXPECT_FALSE(shows("Walkthrough")) << way;
    EXPECT_TRUE(shows("On this starting screen you can change the primary Victory Condition, "
                      "length of the game (number of decades -- turns or cycles). "));
  }
}

TEST_F(Tour, SkipOrCloseEndsItOnAnyStep) {
  begin();
  run("goto-scene home\nwait 600");
  run("tap \"Skip\"\nwait 600");
  EXPECT_FALSE(common::walkthroughOn());
  EXPECT_EQ(scene(), "menu");
  for (int steps : {1, 5, 17}) {
    begin();
    for (int i = 1; i < steps; ++i)
      tap(tourRef("forward"));
    EXPECT_EQ(common::walkthroughStep(), steps);
    tap(tourRef("close"));
    EXPECT_FALSE(common::walkthroughOn()) << steps;
  }
}

TEST_F(Tour, ATapOnTheLastStepEndsIt) {
  begin();
  for (int i = 1; i < 18; ++i)
    tap(tourRef("forward"));
  EXPECT_EQ(common::walkthroughStep(), 18);
  EXPECT_TRUE(shows("When everyone is ready, tap 'Start Year x' to continue play."));
  EXPECT_EQ(images("pics/arrow_up.png").size(), 1u);
  tap(tourRef("forward"));
  EXPECT_FALSE(common::walkthroughOn());
  EXPECT_EQ(scene(), "menu");
}

TEST_F(Tour, AStartPastTheLastStepEndsAtOnceWithoutButtons) {
  start();
  common::startWalkthrough("menu", "WTscenes", 18);
  EXPECT_FALSE(common::walkthroughOn());
  EXPECT_FALSE(shows("Skip"));
  common::startWalkthrough("menu", "nothing");
  EXPECT_FALSE(common::walkthroughOn());
  EXPECT_TRUE(hasLineContaining("walkthrough: no steps named nothing"));
}

TEST_F(Tour, AMissingPictureLeavesTheBlackBackAndSaysSo) {
  start();
  common::WTIMGDIR = "no_such_folder";
  common::startWalkthrough("menu");
  EXPECT_TRUE(hasLineContaining("walkthrough: no picture no_such_folder/start_screen.png"));
  EXPECT_TRUE(common::walkthroughOn());
}

TEST_F(Tour, EveryStepsTextStandsInsideItsBox) {
  for (auto [w, h] : {std::pair{1920, 1200}, std::pair{2600, 1200}}) {
    start(R"({"experience": 5})", w, h);
    board::resetWTscenes();
    common::startWalkthrough("menu");
    auto text = std::dynamic_pointer_cast<engine::Text>(tourRef("text"));
    ASSERT_TRUE(text);
    // Backdrop, box, then the box's inner panel.
    auto inner = text->parent()->child(2);
    for (int step = 1; step <= 18; ++step) {
      ASSERT_EQ(common::walkthroughStep(), step);
      const auto t = text->designBounds(), b = inner->designBounds();
      EXPECT_GE(t.yMin, b.yMin) << w << " step " << step;
      EXPECT_LE(t.yMax, b.yMax) << w << " step " << step;
      EXPECT_GE(t.xMin, b.xMin) << w << " step " << step;
      EXPECT_LE(t.xMax, b.xMax) << w << " step " << step;
      tap(tourRef("forward"));
    }
    EXPECT_FALSE(common::walkthroughOn());
  }
}

TEST(TourScale, UnitsFollowTheAspectRatio) {
  struct Case {
    int w, h;
    double W, H;
    bool tablet;
  };
  // 1920x768: ASPRAT 0.4, the pictures shown 0.64 of their size, 1228.8 wide; 1920x1440:
  // ASPRAT 0.75 (FULLHGT 1440); 2600x1200: ASPRAT 0.46, the pictures 1920 wide in the middle,
  // so the steps stand as at 1920x1200.
  const std::vector<Case> cases = {{1920, 768, 0.64 * 1920, 0.55 * 0.64 * 1920, false},
                                   {1920, 1440, 1920, 0.55 / 0.75 * 1440, true},
                                   {1920, 1200, 1920, 0.55 / 0.625 * 1200, true},
                                   {2600, 1200, 1920, 0.55 * 1920, false}};
  for (const auto& c : cases) {
    common::MetricsInput in;
    in.visibleWidth = c.w;
    in.visibleHeight = c.h;
    in.designHeight = 1200;
    common::applyMetrics(in);
    board::resetWTscenes();
    const auto& steps = board::wtScenes();
    ASSERT_EQ(steps.size(), 18u);
    // Step 1's first arrow at (-0.4 W, 0.46 H); step 8's third at 0.25 H on a tablet, else 0.31.
    EXPECT_NEAR(steps[0].arrows[0].x, -0.4 * c.W, 1e-6) << c.h;
    EXPECT_NEAR(steps[0].arrows[0].y, 0.46 * c.H, 1e-6) << c.h;
    EXPECT_NEAR(steps[7].arrows[2].y, (c.tablet ? 0.25 : 0.31) * c.H, 1e-6) << c.h;
    EXPECT_NEAR(steps[7].arrows[1].y, 280, 1e-9);
    EXPECT_NEAR(steps[0].yloc, -0.35 * c.H, 1e-6);
    // Step 3's arrows stand left of the goals' info icons (0.4 of the pictured width right of
    // the middle), inside the picture, and point right at them.
    for (const auto& a : steps[2].arrows) {
      EXPECT_NEAR(a.x, 0.36 * c.W, 1e-6) << c.w;
      EXPECT_LT(a.x, 0.4 * c.W) << c.w;
      EXPECT_EQ(a.rot, 90);
    }
  }
  board::resetWTscenes();
  common::applyMetrics(common::MetricsInput{});
}

} // namespace
