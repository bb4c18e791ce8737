// The model's screen calls in the running app: hooks, the calculation overlay, and the console
// line for a call nothing handles.
#include "app/model_bridge.h"

#include <gtest/gtest.h>

#include "common/ui/qv_panels.h"
#include "game/model/blackboard.h"
#include "tests/app/startup_fixture.h"

namespace {

using ModelBridgeTest = StartupTest;

TEST_F(ModelBridgeTest, ACallNothingHandlesWritesOneLineAndAHookTakesItOver) {
  start();
  model::resetUiHooks(); // the bridge alone, without the screens' hooks
  model::ModelUi& ui = game->modelUi();
  struct Case {
    std::function<void()> call;
    const char* line;
  } cases[] = {
      {[&] { ui.setTradeBal(); }, "not handled: setTradeBal"},
      {[&] { ui.showEconomies(); }, "not handled: showEconomies"},
      {[&] { ui.setNextButtonLabel("Start Decade 2"); },
       "not handled: setNextButtonLabel Start Decade 2"},
      {[&] { ui.hideNextButton(); }, "not handled: hideNextButton"},
      {[&] { ui.showStateButton(); }, "not handled: showStateButton"},
  };
  for (const auto& c : cases) {
    lines.clear();
    c.call();
    EXPECT_EQ(lines, std::vector<std::string>{c.line});
  }

  std::vector<std::string> heard;
  model::uiHooks().setTradeBal = [&] { heard.push_back("setTradeBal"); };
  model::uiHooks().setNextButtonLabel = [&](const std::string& l) { heard.push_back(l); };
  model::uiHooks().showScene = [&](const std::string& n) { heard.push_back("to " + n); };
  lines.clear();
  ui.setTradeBal();
  ui.setNextButtonLabel("Start Decade 3");
  ui.showScene("balance");
  EXPECT_EQ(heard, (std::vector<std::string>{"setTradeBal", "Start Decade 3", "to balance"}));
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(scene(), ""); // the hook went instead of the app's own scene change
}

TEST_F(ModelBridgeTest, TheCalculationOverlayStopsTapsUntilItIsRemoved) {
  start();
  model::resetUiHooks(); // the bridge's own overlay, without the views'
  rt->advance(1500);
  int taps = 0;
  auto button = display().makeRect(nullptr, 960, 600, 200, 100);
  button->addTapListener([&](const engine::TapEvent&) { return ++taps, true; });
  model::ModelUi& ui = game->modelUi();

  ui.openCalcOverlay();
  ui.spinner(true);
  ui.openCalcOverlay(); // a second call replaces the first overlay
  auto& bridge = game->modelUi();
  ASSERT_NE(bridge.calcOverlay(), nullptr);
  EXPECT_EQ(bridge.calcOverlay()->childCount(), 1u);
  ASSERT_NE(BB.APPmask, nullptr);
  EXPECT_EQ(BB.APPmask, touchCover);
  EXPECT_TRUE(QV.spinnerOn());
  display().tapAt(960, 600);
  EXPECT_EQ(taps, 0);

  ui.removeCalcOverlay();
  EXPECT_EQ(BB.APPmask, nullptr);
  EXPECT_EQ(bridge.calcOverlay(), nullptr);
  EXPECT_FALSE(QV.spinnerOn());
  display().tapAt(960, 600);
  EXPECT_EQ(taps, 1);
}

} // namespace
