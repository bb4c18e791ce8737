// The shared overlay slot: one overlay at a time, on the current scene.
#include <gtest/gtest.h>

#include "common/ui/panels/panel_util.h"
#include "game/model/blackboard.h"
#include "game/model/model_ui.h"
#include "game/views/views.h"
#include "tests/common/ui/panels/panels_fixture.h"

using model::BB;

namespace {

// The overlay slot is a global that outlives a test, so each test begins by resetting the views.
struct Pmodel : ::testing::Test {
  void SetUp() override { views::resetViews(); }
  panelkit::Screen s;
};

TEST_F(Pmodel, OpeningOneRemovesTheOtherAndLeavingTheSceneTakesIt) {
  s.go("home");
  auto first = views::newPmodel();
  ASSERT_TRUE(first);
  auto view = s.d().scenes().scene("home")->view();
  EXPECT_EQ(first->parent().get(), view.get());
  auto second = views::newPmodel();
  EXPECT_FALSE(stands(first));
  EXPECT_TRUE(stands(second));
  EXPECT_EQ(views::pmodel, second);
  views::removePmodel();
  EXPECT_FALSE(stands(second));
  EXPECT_EQ(views::pmodel, nullptr);
  views::removePmodel(); // harmless when empty
}

TEST_F(Pmodel, TheCalculationOverlayStopsTapsAndGivesWayToTheNextUserOfTheSlot) {
  s.go("home");
  // Cleared first, so a mask found later must come from openCalcOverlay.
  BB.APPmask = nullptr;
  int taps = 0;
  auto button = s.d().makeRect(s.d().scenes().scene("home")->view(), 960, 600, 200, 100);
  // Counts the taps that get past the overlay to the scene below.
  button->addTapListener([&](const engine::TapEvent&) { return ++taps, true; });
  views::openCalcOverlay();
  views::calcSpinner(true);
  auto overlay = views::pmodel;
  ASSERT_TRUE(overlay);
  ASSERT_TRUE(BB.APPmask);
  EXPECT_EQ(common::asDisplay(BB.APPmask)->parent(), overlay);
  EXPECT_TRUE(QV.spinnerOn());
  s.d().tapAt(960, 600);
  EXPECT_EQ(taps, 0);

  // An editor or picker opening takes the slot; removing the calculation overlay then leaves it.
  auto editor = views::newPmodel();
  EXPECT_FALSE(stands(overlay));
  // Removal still stops the spinner, but it must take down only its own overlay. The slot now
  // belongs to the editor, which stays.
  views::removeCalcOverlay();
  EXPECT_FALSE(QV.spinnerOn());
  EXPECT_TRUE(stands(editor));
  EXPECT_EQ(views::pmodel, editor);

  views::openCalcOverlay();
  views::removeCalcOverlay();
  EXPECT_EQ(BB.APPmask, nullptr);
  s.d().tapAt(960, 600);
  // The same tap now arrives, which shows that the earlier count of 0 was the overlay's doing and
  // not a badly placed button.
  EXPECT_EQ(taps, 1);
}

} // namespace
