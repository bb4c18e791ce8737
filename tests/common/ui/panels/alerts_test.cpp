// The alert queue and the banner on the virtual clock.
#include <gtest/gtest.h>

#include "tests/common/ui/panels/panels_fixture.h"

using panelkit::PanelParts;
using panelkit::Screen;

namespace {
// Exit icons in the 1920 x 1200 content: the normal alert's at (960 + 576 - 100, 600 - 420 + 100).
constexpr double ALERT_EXIT_X = 1436, ALERT_EXIT_Y = 280;
} // namespace

TEST(AlertQueue, TwoAlertsInARowShowOneAfterTheOther) {
  Screen s;
  int firstClosed = 0, secondClosed = 0;
  QV.alert("First", "one", "OK", [&] { ++firstClosed; });
  QV.alert("Second", "two", "OK", [&] { ++secondClosed; });
  EXPECT_TRUE(s.showing("First\none"));
  EXPECT_FALSE(s.showing("Second\ntwo"));
  EXPECT_EQ(s.count("alerting: First"), 1);
  EXPECT_EQ(s.count("alerting: Second"), 0);
  ASSERT_EQ(QV.alertQueue().size(), 2u);

  s.d().tapAt(ALERT_EXIT_X, ALERT_EXIT_Y);
  EXPECT_EQ(firstClosed, 1);
  EXPECT_FALSE(s.showing("First\none"));
  s.advance(99);
  EXPECT_FALSE(s.showing("Second\ntwo"));
  s.advance(1);
  EXPECT_TRUE(s.showing("Second\ntwo"));
  EXPECT_EQ(s.count("alerting: Second"), 1);

  s.d().tapAt(ALERT_EXIT_X, ALERT_EXIT_Y);
  EXPECT_EQ(secondClosed, 1);
  EXPECT_TRUE(QV.alertQueue().empty());
  s.advance(500);
  EXPECT_FALSE(stands(QV.alertGroup));
  EXPECT_EQ(firstClosed, 1);
}

TEST(AlertQueue, PanelSizesAndPlaces) {
  Screen s;
  QV.alert("Head", "message");
  PanelParts a(QV.alertGroup);
  ASSERT_TRUE(a.panel && a.quit);
  // 0.6 x 1920 by 0.7 x 1200, centred on the content.
  EXPECT_DOUBLE_EQ(a.panel->width(), 1152);
  EXPECT_DOUBLE_EQ(a.panel->height(), 840);
  EXPECT_DOUBLE_EQ(a.panel->x(), 960);
  EXPECT_DOUBLE_EQ(a.panel->y(), 600);
  EXPECT_DOUBLE_EQ(a.panel->edgeThickness(), 0);
  EXPECT_EQ(a.panel->fillTint(), (engine::Color{0.75, 0.75, 0.75, 1}));
  EXPECT_DOUBLE_EQ(a.quit->x(), ALERT_EXIT_X);
  EXPECT_DOUBLE_EQ(a.quit->y(), ALERT_EXIT_Y);
  // Alerts sit on the stage, above every scene.
  EXPECT_EQ(a.group->parent(), s.d().stage());
  EXPECT_EQ(QV.pauseGroup, QV.alertGroup);
  QV.removeAlert();

  auto big = QV.alertBig("Big", "message");
  PanelParts b(big);
  ASSERT_TRUE(b.panel && b.quit);
  // 0.76 x 1920 by 0.75 x 1200 (the visible area is wider than high), border 3.
  EXPECT_DOUBLE_EQ(b.panel->width(), 1459.2);
  EXPECT_DOUBLE_EQ(b.panel->height(), 900);
  EXPECT_DOUBLE_EQ(b.panel->edgeThickness(), 3);
  EXPECT_DOUBLE_EQ(b.quit->x(), 960 + 729.6 - 100);
  EXPECT_DOUBLE_EQ(b.quit->y(), 600 - 450 + 100);
}

TEST(AlertQueue, AlertTextColourFollowsTheBackground) {
  Screen s;
  common::ALERTBG = common::Colour{0.1, 0.1, 0.2};
  auto big = QV.alertBig("Dark", "background");
  auto texts = s.d().visibleTexts();
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.front()->text(), "Dark\nbackground");
  EXPECT_EQ(texts.front()->fillTint(), (engine::Color{0.8, 0.8, 0.8, 1}));
  QV.removeAlert();
  // The normal alert keeps its dark grey text on any background.
  QV.alert("Plain", "text");
  EXPECT_EQ(s.d().visibleTexts().front()->fillTint(), (engine::Color{0.2, 0.2, 0.2, 1}));
}

TEST(AlertQueue, AlertBigWhileAnAlertIsOpenReturnsTheOpenPanel) {
  Screen s;
  QV.alert("Open", "first");
  auto open = QV.alertGroup;
  auto got = QV.alertBig("Waiting", "second");
  EXPECT_EQ(got, open);
  ASSERT_EQ(QV.alertQueue().size(), 2u);
  s.d().tapAt(ALERT_EXIT_X, ALERT_EXIT_Y);
  s.advance(100);
  // The queued big alert comes back in the normal panel.
  EXPECT_TRUE(s.showing("Waiting\nsecond"));
  PanelParts p(QV.alertGroup);
  EXPECT_DOUBLE_EQ(p.panel->width(), 1152);
  EXPECT_EQ(s.count("alerting: Waiting"), 1);
}

TEST(AlertQueue, NoquitPanelHasNoExitAndLaterAlertsWait) {
  Screen s;
  auto big = QV.alertBig("Stay", "no exit", "", {}, true);
  EXPECT_FALSE(PanelParts(big).quit);
  QV.alert("Later", "waits");
  EXPECT_FALSE(s.showing("Later\nwaits"));
  EXPECT_EQ(QV.alertQueue().size(), 2u);
}

// An alert panel closed by anything but its own exit leaves the queue without its callback,
// so no alert is shown twice.
TEST(AlertQueue, PanelRemovedOtherwiseLeavesTheQueue) {
  Screen s;
  std::vector<std::string> closed;
  QV.alert("A", "first", "", [&] { closed.push_back("A"); });
  QV.alert("B", "second", "", [&] { closed.push_back("B"); });
  QV.removePauseWindow(); // as a pause window does before it opens
  EXPECT_FALSE(stands(QV.alertGroup));

  QV.alert("C", "third", "", [&] { closed.push_back("C"); });
  EXPECT_TRUE(s.showing("C\nthird"));
  s.d().tapAt(ALERT_EXIT_X, ALERT_EXIT_Y);
  s.advance(100);
  EXPECT_TRUE(s.showing("B\nsecond"));
  s.d().tapAt(ALERT_EXIT_X, ALERT_EXIT_Y);
  s.advance(100);
  EXPECT_TRUE(QV.alertQueue().empty());
  EXPECT_FALSE(stands(QV.alertGroup));
  EXPECT_EQ(s.count("alerting: A"), 1);
  EXPECT_EQ(s.count("alerting: C"), 1);
  // "A" once: removePauseWindow calls the shared panel callback slot by its own rule; the
  // queue itself never runs A's callback and never shows A again.
  EXPECT_EQ(closed, (std::vector<std::string>{"A", "C", "B"}));
}

TEST(AlertQueue, ExitTappedTwiceAndRemovedTwiceAreHarmless) {
  Screen s;
  int closed = 0;
  QV.alert("Once", "only", "", [&] { ++closed; });
  QV.alert("Next", "queued");
  auto quit = PanelParts(QV.alertGroup).quit;
  ASSERT_TRUE(quit);
  quit->dispatchTap(panelkit::tapOn(quit), s.rt->errors());
  quit->dispatchTap(panelkit::tapOn(quit), s.rt->errors());
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(QV.alertQueue().size(), 1u);
  QV.removeAlert();
  QV.removeAlert();
  s.advance(200);
  EXPECT_EQ(s.rt->errors().reported(), 0);
}

TEST(Banner, ClosesAfterAlertTimeOrOnATap) {
  Screen s;
  int returned = 0;
  auto banner =
      QV.microAlert("Not valid.\nThat is not a valid priority card.", [&] { ++returned; });
  ASSERT_TRUE(stands(banner));
  s.advance(ALERTTIME - 1);
  EXPECT_TRUE(stands(banner));
  s.advance(1);
  EXPECT_FALSE(stands(banner));
  EXPECT_EQ(returned, 1);

  auto tapped = QV.microAlert("Tap me", [&] { ++returned; });
  s.d().tapAt(960, 600);
  EXPECT_FALSE(stands(tapped));
  EXPECT_EQ(returned, 2);
  // Its timer still fires later, finds no banner and calls the return function again.
  s.advance(ALERTTIME);
  EXPECT_EQ(returned, 3);
}

TEST(Banner, AReplacingBannerClosesWithTheFirstBannersTimer) {
  Screen s;
  QV.microAlert("first");
  s.advance(2000);
  auto second = QV.microAlert("second");
  s.advance(999);
  EXPECT_TRUE(stands(second));
  s.advance(1);
  EXPECT_FALSE(stands(second));
  EXPECT_EQ(QV.banner(), nullptr);
  s.advance(2000); // the second banner's own timer: nothing left to close
  EXPECT_EQ(s.rt->errors().reported(), 0);
}

TEST(Banner, FrameInPaletteColourAroundABlackBox) {
  Screen s;
  for (bool palette : {false, true}) {
    common::alertBannerPalette = palette ? std::function<std::optional<common::Colour>()>([] {
      return common::Colour{0.2, 0.5, 0.9};
    })
                                         : nullptr;
    auto banner = QV.microAlert("message");
    auto outer = std::dynamic_pointer_cast<engine::Shape>(banner->child(0));
    auto inner = std::dynamic_pointer_cast<engine::Shape>(banner->child(1));
    ASSERT_TRUE(outer && inner);
    EXPECT_DOUBLE_EQ(outer->width(), 1920);
    EXPECT_DOUBLE_EQ(outer->height(), 300);
    EXPECT_DOUBLE_EQ(inner->width(), 1900);
    EXPECT_DOUBLE_EQ(inner->height(), 280);
    EXPECT_DOUBLE_EQ(outer->x(), 960);
    EXPECT_DOUBLE_EQ(outer->y(), 600);
    EXPECT_EQ(outer->fillTint(),
              palette ? (engine::Color{0.2, 0.5, 0.9, 1}) : (engine::Color{0, 0, 0, 1}));
    EXPECT_EQ(inner->fillTint(), (engine::Color{0, 0, 0, 1}));
  }
}
