// The model's screen calls in the running app: the decade buttons of the decade screen shown
// last, the views' overlays and the scene change.
#include "app/model_bridge.h"

#include <gtest/gtest.h>

#include "common/ui/qv.h"
#include "common/ui/qv_panels.h"
#include "game/board/home.h"
#include "game/model/blackboard.h"
#include "game/views/overlays.h"
#include "game/views/views.h"
#include "tests/app/startup_fixture.h"

using model::BB;

namespace {

using ModelBridgeTest = StartupTest;

TEST_F(ModelBridgeTest, TheButtonCallsReachTheDecadeScreenShownLast) {
  start({"menu", "balance"});
  rt->advance(1500);
  model::ModelUi& ui = game->modelUi();
  lines.clear();
  // No decade screen yet: nothing to relabel, and nothing to report.
  ui.setNextButtonLabel("Start Year 2");
  ui.showStateButton();
  ui.hideSummaryControls();
  EXPECT_TRUE(lines.empty());

  run("goto-scene home\nwait 10");
  ASSERT_TRUE(board::nextBtn);
  ui.setNextButtonLabel("Start Year 7");
  EXPECT_EQ(board::nextBtn->label(), "Start Year 7");
  ui.hideNextButton();
  EXPECT_FALSE(board::nextBtn->isShown());

  run("goto-scene simulate\nwait 10");
  ui.setNextButtonLabel("Start Year 8");
  ui.showNextButton();
  ui.showStateButton();
  EXPECT_TRUE(text("Start Year 8"));
  EXPECT_TRUE(text("Show Current State"));
  EXPECT_EQ(board::nextBtn->label(), "Start Year 7"); // the board's stays as it was
  ui.hideSummaryControls();
  EXPECT_FALSE(text("Start Year 8"));

  run("goto-scene home\nwait 10");
  ui.setNextButtonLabel("Start Year 9");
  EXPECT_EQ(board::nextBtn->label(), "Start Year 9");
}

TEST_F(ModelBridgeTest, TheOverlaysAreTheViewsAndTheCalculationOverlayStopsTaps) {
  start();
  rt->advance(1500);
  int taps = 0;
  // On the current scene, where the views put their overlays.
  auto button = display().makeRect(display().scenes().scene(scene())->view(), 960, 600, 200, 100);
  button->addTapListener([&](const engine::TapEvent&) { return ++taps, true; });
  model::ModelUi& ui = game->modelUi();

  ui.openCalcOverlay();
  ui.spinner(true);
  ASSERT_TRUE(common::stands(views::pmodel));
  EXPECT_TRUE(views::pmodel->flag("calculation"));
  ASSERT_NE(BB.APPmask, nullptr);
  EXPECT_TRUE(QV.spinnerOn());
  display().tapAt(960, 600);
  EXPECT_EQ(taps, 0);

  ui.removeCalcOverlay();
  EXPECT_EQ(BB.APPmask, nullptr);
  EXPECT_FALSE(common::stands(views::pmodel));
  EXPECT_FALSE(QV.spinnerOn());
  display().tapAt(960, 600);
  EXPECT_EQ(taps, 1);

  ui.setTradeBal();
  ui.showEconomies();
  EXPECT_TRUE(common::stands(views::tbGroup));
  EXPECT_TRUE(common::stands(views::econGroup));

  ui.showScene("balance");
  rt->advance(10);
  EXPECT_EQ(scene(), "balance");
}

} // namespace
