// The help overlay, the menu bar and the text helpers.
#include <gtest/gtest.h>

#include "tests/common/ui/panels/panels_fixture.h"

using panelkit::PanelParts;
using panelkit::Screen;

TEST(Help, TheHelpHeaderFollowsTheSceneOrTheTappedContext) {
  Screen s;
  s.go("home");
  QV.showHelp();
  ASSERT_TRUE(stands(QV.helpGroup));
  // In the home scene no "How to play" heading is put in front: the text opens with three blanks,
  // so its first four characters are those and the first letter of the help text.
  EXPECT_EQ(s.d().visibleTexts().front()->text().substr(0, 4),
            "   " + common::helpOverlayTexts.at("Start").substr(0, 1));
  EXPECT_EQ(s.count("hcontext: Start"), 1);

  s.go("fiscal");
  common::gameApp = "Fiscal";
  auto icon = s.d().makeRect(nullptr, 10, 10, 10, 10);
  // The help reads the context from the tapped object's fields, so the event must carry the icon
  // as its target.
  icon->fields["context"] = "Fiscal";
  auto tap = panelkit::tapOn(icon);
  auto panel = QV.showHelp(&tap);
  EXPECT_EQ(QV.helpGroup, panel);
  EXPECT_EQ(s.d().visibleTexts().front()->text(),
            "How to play Fiscal\n" + common::helpOverlayTexts.at("Fiscal"));
  PanelParts parts(panel);
  EXPECT_DOUBLE_EQ(parts.panel->width(), 0.8 * 1920);
  EXPECT_DOUBLE_EQ(parts.panel->height(), 0.9 * 1200);
  EXPECT_EQ(parts.panel->fillTint(), (engine::Color{0.3, 0.3, 0.3, 1}));
}

TEST(Help, ExitRemovesHelpAndAlertAndCallsTheGlobalRoutine) {
  Screen s;
  int global = 0;
  common::callBack = [&] { ++global; };
  QV.alert("Alert", "under help");
  // Exit sets QV.alertGroup to null, so the test keeps its own pointer to ask the panel afterwards
  // whether it was removed.
  auto alertPanel = std::dynamic_pointer_cast<engine::Group>(QV.alertGroup);
  auto help = QV.showHelp(); // a panel without callback empties the shared slot
  auto quit = PanelParts(help).quit;
  ASSERT_TRUE(quit);
  // The tap goes straight to the listeners of the exit, whatever lies above it on the screen.
  quit->dispatchTap(panelkit::tapOn(quit), s.rt->errors());
  EXPECT_TRUE(help->removed());
  EXPECT_TRUE(alertPanel->removed());
  EXPECT_EQ(QV.helpGroup, nullptr);
  EXPECT_EQ(QV.alertGroup, nullptr);
  // With the shared slot empty, the exit falls back to common::callBack, and runs it once although
  // two panels close.
  EXPECT_EQ(global, 1);
}

TEST(MenuBar, HideWithoutMenuIsHarmless) {
  Screen s;
  EXPECT_TRUE(QV.hideMenuBar());
  EXPECT_TRUE(QV.hideMenuBar(nullptr));
}

TEST(MenuBar, SlidesAndTheMenuMaskHidesIt) {
  Screen s;
  s.go("home");
  auto menu = QV.addMenuBar();
  // The bar is built without a parent; the icons test below has to insert it itself before it can
  // be tapped.
  EXPECT_EQ(menu->parent(), nullptr);
  EXPECT_DOUBLE_EQ(menu->x(), -14);
  EXPECT_TRUE(QV.bringBackMenu(menu));
  auto mask = QV.menuMask();
  ASSERT_TRUE(mask);
  s.advance(400);
  EXPECT_DOUBLE_EQ(menu->x(), -14);
  s.d().tapAt(1500, 600); // on the mask, away from the bar
  EXPECT_TRUE(mask->removed());
  s.advance(600);
  // That is x = -1760, far to the left of the screen. The mask goes at the tap itself, while the
  // bar is given 600 ms to slide out.
  EXPECT_DOUBLE_EQ(menu->x(), -8 * 220);
}

TEST(MenuBar, TheMenuBarsIconsRunThePauseAndSettingsRoutines) {
  Screen s;
  int paused = 0, settings = 0;
  // The hooks hold references to this test's local counters and QV outlives them, so both are set
  // back to null at the end.
  QV.pauseGameHook = [&](const engine::TapEvent*) { ++paused; };
  QV.appSettingsHook = [&](const engine::TapEvent*) { ++settings; };
  auto menu = QV.addMenuBar({.settings = true});
  s.d().insert(nullptr, menu);
  // The icons sit at x = 110 within the bar, and the bar at -14, so they are tapped at 96.
  s.d().tapAt(110 - 14, 280);
  s.d().tapAt(110 - 14, 620);
  EXPECT_EQ(paused, 1);
  EXPECT_EQ(settings, 1);
  EXPECT_EQ(common::againBtn->y(), 280);
  EXPECT_EQ(common::helpBtn->text("context"), common::gameApp);
  QV.pauseGameHook = nullptr;
  QV.appSettingsHook = nullptr;
}

TEST(Texts, ShortenStringCutsAtAPeriodOrBlankNearTheLength) {
  Screen s;
  // 20 characters: the only period is the 12th, a blank the 13th.
  const std::string t = "abcdefghijk. mnopqrs";
  ASSERT_EQ(t.size(), 20u);
  // The cut may lie past the wanted 5 characters: here it follows the period, 12 characters in.
  // With true it follows the blank, which is kept, hence the two blanks before the dots.
  EXPECT_EQ(QV.shortenString(t, 5), "abcdefghijk. ...");
  EXPECT_EQ(QV.shortenString(t, 5, true), "abcdefghijk.  ...");
  // A text of just the wanted length comes back whole, without dots.
  EXPECT_EQ(QV.shortenString("exact", 5), "exact");
}

TEST(Texts, HintsFallBackToOther) {
  Screen s;
  // Each field lists a single entry, so the expected result is certain whichever entry is taken.
  common::hints = {{"Quiz", {{"other", {{"descText", {"only"}}, {"pic", {"p1"}}}}}}};
  auto h = QV.getHints("Quiz", "missing");
  EXPECT_EQ(h["descText"], "only");
  EXPECT_EQ(h["pic"], "p1");
  EXPECT_EQ(s.count("app,top: Quiz:missing"), 1);
  common::hints = nlohmann::json::object();
}
