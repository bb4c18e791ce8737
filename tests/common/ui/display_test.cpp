// The toolkit on a headless display: metrics that follow resizes, remove, hide and unhide.
#include <gtest/gtest.h>

#include "common/ui/display_link.h"
#include "common/ui/qv.h"
#include "engine/display/display.h"
#include "tests/testkit/toolkit.h"

using namespace common::layout;

TEST(DisplayTable, IsTheCoreTableWithItsDisplayCalls) {
  // The kit binds the table through the core's view; the screens' QV sees the same binding,
  // log and fields, either way round.
  testkit::Toolkit tk;
  EXPECT_EQ(QV.runtime(), tk.rt.get());
  common::nonvisual::QV.console("from the core");
  EXPECT_NE(QV.consoleLog.find("\nfrom the core"), std::string::npos);
  const std::string name = QV.appName;
  QV.appName = "Elsewhere";
  EXPECT_EQ(common::nonvisual::QV.appName, "Elsewhere");
  QV.appName = name;
}

TEST(DisplayLink, MetricsFollowTheScreen) {
  testkit::Toolkit tk;
  engine::Display d(*tk.rt, 2600, 1200);
  common::connectDisplay(d);
  EXPECT_EQ(common::WEXTRA, 340);
  EXPECT_EQ(common::LEFTEDGE, -340);
  EXPECT_EQ(common::RIGHTEDGE, 2260);
  EXPECT_EQ(modWid, 40);
  EXPECT_EQ(common::modWid2, 90);

  d.setScreenSize(1920, 1440);
  EXPECT_EQ(common::HEXTRA, 120);
  EXPECT_EQ(TOPEDGE, -120);
  EXPECT_EQ(common::BOTEDGE, 1320);
  EXPECT_EQ(modWid, 0);

  d.setScreenSize(960, 600); // half size: the same content area
  EXPECT_EQ(common::FULLWID, 1920);
  EXPECT_EQ(common::FULLHGT, 1200);
  EXPECT_EQ(TOPEDGE, 0);
  EXPECT_TRUE(tk.hasLineContaining("ASPRAT: 0.75"));

  // An upright phone is laid out as a 4:3 tablet, with bands above and below.
  d.setScreenSize(1170, 2532);
  EXPECT_EQ(common::FULLWID, 1920);
  EXPECT_EQ(common::FULLHGT, 1440);
  EXPECT_EQ(common::ASPRAT, 0.75);
  EXPECT_EQ(TOPEDGE, -120);
  EXPECT_EQ(common::BOTEDGE, 1320);
  EXPECT_EQ(common::LEFTEDGE, 0);
  EXPECT_EQ(modWid, 0);
}

TEST(DisplayOps, HideAndUnhideFollowTheirFlagAndRemoveIsHarmlessTwice) {
  testkit::Toolkit tk;
  engine::Display d(*tk.rt);
  auto group = d.makeGroup();
  auto rect = d.makeRect(group, 100, 100, 50, 50);

  QV.hide(rect);
  EXPECT_FALSE(rect->isShown());
  QV.hide(rect, false);
  EXPECT_TRUE(rect->isShown());
  QV.hide(rect, true);
  EXPECT_FALSE(rect->isShown());
  QV.unhide(rect);
  EXPECT_TRUE(rect->isShown());
  QV.unhide(rect, false);
  EXPECT_FALSE(rect->isShown());

  QV.remove(rect);
  EXPECT_TRUE(rect->removed());
  EXPECT_EQ(group->childCount(), 0u);
  QV.remove(rect);    // twice is harmless
  QV.remove(nullptr); // so is nothing
  QV.hide(nullptr);
  QV.unhide(nullptr);
  QV.remove(std::make_shared<engine::Object>()); // not a display object
  EXPECT_NE(rect, nullptr); // the caller's reference stays; owners empty their slots
}

TEST(DisplayOps, DeveloperLinesShowInTheirTextObjects) {
  testkit::Toolkit tk;
  engine::Display d(*tk.rt);
  common::connectDisplay(d);
  auto debugLine = d.makeText(nullptr, {.text = "", .x = 10, .y = 10});
  auto consoleLine = d.makeText(nullptr, {.text = "", .x = 10, .y = 50});
  QV.debugMsg = debugLine;
  QV.consoleMessages = consoleLine;
  QV.debMsg("shown");
  EXPECT_EQ(debugLine->text(), "shown");
  QV.console("ordinary");
  EXPECT_EQ(consoleLine->text(), ""); // only in developer mode
  common::lobal.set("realuser", "dev");
  QV.console("for the developer");
  EXPECT_EQ(consoleLine->text(), "for the developer");
  // The engine's console lines too, as they reach the console through the log.
  d.console("image not found: x.png");
  EXPECT_EQ(consoleLine->text(), "image not found: x.png");
  QV.debugMsg = QV.consoleMessages = nullptr;
  QV.setObjectText = {};
}
