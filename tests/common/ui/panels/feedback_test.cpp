// Button feedback, the platform stand-ins, polyline shapes and the page dots.
#include <gtest/gtest.h>

#include "tests/common/ui/panels/panels_fixture.h"

using common::BUTCLICK;

using panelkit::Screen;

TEST(PressButton, APressedButtonBlinksForHalfASecondWithOrWithoutSound) {
  for (bool sound : {true, false}) {
    Screen s;
    // The blink must not depend on this setting; it decides whether the press counts as a played
    // sound.
    common::lobal.set("sound", sound);
    auto button = s.d().makeRect(nullptr, 100, 100, 50, 50);
    // 0.6 differs from both blink values, 1 and 0.3, so the readings below prove that the press
    // set the alpha. The button ends at 1, not back at 0.6.
    button->setAlpha(0.6);
    EXPECT_TRUE(QV.pressButton(button));
    EXPECT_DOUBLE_EQ(button->alpha(), 1) << "at 0 ms";
    s.advance(250);
    EXPECT_DOUBLE_EQ(button->alpha(), 0.3) << "at 250 ms";
    s.advance(250);
    EXPECT_DOUBLE_EQ(button->alpha(), 1) << "at 500 ms";
    // One more 250 ms step shows the blink is over: another round would have dimmed the button to
    // 0.3 again.
    s.advance(250);
    EXPECT_DOUBLE_EQ(button->alpha(), 1) << "at 750 ms";
    EXPECT_EQ(button->number("blinkCount"), 0);
    // The case with sound runs first, so the 0 expected in the second turn also needs the count to
    // start afresh with a new Screen.
    EXPECT_EQ(QV.soundsPlayed(), sound ? 1 : 0);
    if (sound) {
      EXPECT_EQ(QV.lastSound(), "QVstick");
    }
  }
}

TEST(PressButton, SoundOnlyPressesDoNotBlinkAndARemovedTargetIsHarmless) {
  Screen s;
  auto button = s.d().makeRect(nullptr, 100, 100, 50, 50);
  button->setAlpha(0.6);
  // With true as second argument the sound plays and the alpha is left alone. The 300 ms below go
  // past the 250 ms mark, where a blink would show 0.3.
  QV.pressButton(button, true);
  s.advance(300);
  EXPECT_DOUBLE_EQ(button->alpha(), 0.6);
  EXPECT_EQ(QV.soundsPlayed(), 1);

  // The sound's name is built as "QV" plus this value, so "tick" plays "QVtick".
  BUTCLICK = "tick";
  QV.pressButton(button);
  EXPECT_EQ(QV.lastSound(), "QVtick");
  button->discard(); // its blink timer fires on a removed object
  s.advance(1000);

  BUTCLICK = "";
  auto other = s.d().makeRect(nullptr, 100, 100, 50, 50);
  other->setAlpha(0.6);
  QV.pressButton(other);
  EXPECT_DOUBLE_EQ(other->alpha(), 0.6);
  // Two sounds so far: the sound-only press and the tick. The press of the other button added none
  // and left its alpha at 0.6.
  EXPECT_EQ(QV.soundsPlayed(), 2);
  EXPECT_TRUE(QV.pressButton(nullptr));

  BUTCLICK = "on";
  EXPECT_TRUE(QV.pressButton(std::make_shared<engine::Object>())); // a target that draws nothing
  EXPECT_EQ(QV.soundsPlayed(), 3);
  s.advance(1000);
}

TEST(PlatformStandIns, SpeechAndBusyCoverSaySoOnce) {
  Screen s;
  EXPECT_TRUE(QV.voiceText("hello"));
  QV.voiceText("again");
  // Two calls leave one console line, so the notice is not repeated.
  EXPECT_EQ(s.count("voiceText: text-to-speech is not available on this platform"), 1);
  QV.spinner(true);
  EXPECT_TRUE(QV.spinnerOn());
  QV.spinner(false);
  EXPECT_FALSE(QV.spinnerOn());
}

TEST(Shapes, CircleThroughItsPoints) {
  Screen s;
  auto line = QV.drawCircle(0, 0, 2);
  const double r3 = 1.7320508075688772;
  // The half with negative y is moved by +0.5 and the other half by -0.5, so (0, -2) becomes (0,
  // -1.5) and the halves cross at the sides: the first ends at (2, 0.5), the second starts at (2,
  // -0.5).
  const std::vector<std::pair<double, double>> expected = {
      {-2, 0},   {-2, 0.5},     {-1, -r3 + 0.5}, {0, -1.5},      {1, -r3 + 0.5}, {2, 0.5},
      {2, -0.5}, {1, r3 - 0.5}, {0, 1.5},        {-1, r3 - 0.5}, {-2, -0.5}};
  // Points are kept relative to the first one.
  const auto& pts = line->points();
  ASSERT_EQ(pts.size(), expected.size());
  for (size_t i = 0; i < pts.size(); ++i) {
    auto p = line->localToDesign(pts[i].x, pts[i].y);
    EXPECT_NEAR(p.x, expected[i].first, 1e-9) << i;
    EXPECT_NEAR(p.y, expected[i].second, 1e-9) << i;
  }
  EXPECT_DOUBLE_EQ(line->edgeThickness(), 8);
}

TEST(Shapes, PageDotsAreCentredWithTheCurrentOneOpaque) {
  Screen s;
  auto dots = QV.makeDots(3, 100, 2);
  ASSERT_EQ(dots->childCount(), 3u);
  // The row is centred on 960, half of the 1920 width, with 39 between neighbours.
  const double xs[] = {960 - 39, 960, 960 + 39};
  for (size_t i = 0; i < 3; ++i) {
    auto dot = std::dynamic_pointer_cast<engine::Shape>(dots->child(i));
    EXPECT_DOUBLE_EQ(dot->x(), xs[i]);
    EXPECT_DOUBLE_EQ(dot->y(), 100);
    // The current page is counted from 1, so page 2 is the dot at index 1.
    EXPECT_DOUBLE_EQ(dot->fillTint().a, i == 1 ? 1 : 0.4);
  }
}

TEST(Collisions, RectanglesAndCirclesCollideByTheirReach) {
  Screen s;
  auto a = s.d().makeRect(nullptr, 100, 100, 100, 100);        // 50..150
  auto touching = s.d().makeRect(nullptr, 200, 100, 100, 100); // 150..250
  auto sameTop = s.d().makeRect(nullptr, 120, 100, 100, 100);
  // Edges that just meet at x = 150 count as a collision here, but not for the close variant
  // below.
  EXPECT_TRUE(QV.hasCollidedRect(a, touching));
  EXPECT_FALSE(QV.hasCollidedCloseR(a, touching));
  EXPECT_FALSE(QV.hasCollidedCloseR(a, sameTop));
  EXPECT_FALSE(QV.hasCollidedRect(a, nullptr));
  auto [hit, dist] = QV.hasCollidedCloseC(a, touching);
  EXPECT_FALSE(hit); // 100 apart, reach 50 + 50
  // The distance comes back even when there is no hit.
  EXPECT_DOUBLE_EQ(dist, 100);
  EXPECT_TRUE(QV.hasCollidedCircle(a, sameTop));
}
