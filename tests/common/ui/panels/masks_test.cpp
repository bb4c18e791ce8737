// The touch mask, the tap-swallowing mask and the message windows.
#include <gtest/gtest.h>

#include "tests/common/ui/panels/panels_fixture.h"

using common::touchCover;

using panelkit::Screen;

namespace {
// The cover is the first child of the mask's group; the cast gives null if that child is not a
// Shape.
std::shared_ptr<engine::Shape> coverOf(const common::PanelGroup& mask) {
  return std::dynamic_pointer_cast<engine::Shape>(mask->child(0));
}

// Something under the masks that counts what reaches it.
struct Target {
  std::shared_ptr<engine::Shape> rect;
  int taps = 0, touches = 0;
  explicit Target(engine::Display& d) {
    // The square spans 200 to 400 both ways, so the taps at (300, 300) fall on its middle.
    rect = d.makeRect(nullptr, 300, 300, 200, 200);
    // The comma counts the tap first and then returns true. The listeners keep this object's
    // address, so a Target must stay where it was built for as long as events may arrive.
    rect->addTapListener([this](const engine::TapEvent&) { return ++taps, true; });
    rect->addTouchListener([this](const engine::TouchEvent&) { return ++touches, true; });
  }
};
} // namespace

TEST(TouchMask, ANewMaskTakesTheOldOneAway) {
  Screen s;
  auto first = QV.maskTouch();
  auto second = QV.maskTouch();
  EXPECT_TRUE(first->removed());
  EXPECT_FALSE(second->removed());
  EXPECT_EQ(touchCover, second);
  // A mask that left with its overlay does not stop the next one.
  auto overlay = s.d().makeGroup();
  overlay->insert(second);
  // This takes the second mask away with its parent, without going through maskTouch. The next
  // call must cope with that and put its mask on the stage, not into the discarded overlay.
  overlay->discard();
  auto third = QV.maskTouch();
  EXPECT_FALSE(third->removed());
  EXPECT_EQ(third->parent(), s.d().stage());
}

TEST(TouchMask, APressDoublesTheCoversOpacityAndTheReleaseRestoresIt) {
  Screen s;
  struct Case {
    // A function rather than a finished mask: maskTouch removes the mask before it, so masks built
    // together in the table would leave just the last one standing.
    std::function<common::PanelGroup()> make;
    engine::Color fill, pressed;
  };
  // Pressing doubles the alpha up to a limit of 1: 0.3 gives 0.6, while 1 stays 1. A colour given
  // without alpha starts at 0.15 and goes to 0.3.
  const std::vector<Case> cases = {
      {[] { return QV.maskTouch(0.5); }, {0, 0, 0, 0.5}, {0, 0, 0, 1}},
      {[] {
         return QV.maskTouch(common::Colour{1, 0, 0, 0.3});
       },
       {1, 0, 0, 0.3},
       {1, 0, 0, 0.6}},
      {[] {
         return QV.maskTouch(common::Colour{1, 0, 0});
       },
       {1, 0, 0, 0.15},
       {1, 0, 0, 0.3}},
      {[] { return QV.maskTouch(1); }, {0, 0, 0, 1}, {0, 0, 0, 1}},
  };
  for (const auto& c : cases) {
    auto cover = coverOf(c.make());
    EXPECT_EQ(cover->fillTint(), c.fill);
    // The cover is 2304 by 1440, a fifth larger than the 1920 by 1200 screen, so it reaches past
    // the edges.
    EXPECT_DOUBLE_EQ(cover->width(), 1920 * 1.2);
    EXPECT_DOUBLE_EQ(cover->height(), 1200 * 1.2);
    // Pressed: twice the opacity and a light blue stroke, back on release.
    s.d().touch(engine::Phase::began, 500, 500);
    EXPECT_EQ(cover->fillTint(), c.pressed);
    EXPECT_EQ(cover->edgeTint(), (engine::Color{0.8, 0.8, 1, 1}));
    s.d().touch(engine::Phase::ended, 500, 500);
    EXPECT_EQ(cover->fillTint(), c.fill);
    EXPECT_EQ(cover->edgeTint(), (engine::Color{0.4, 0.4, 0.4, 1}));
  }
}

TEST(TouchMask, StopsTouchesAndTapsUnlessNodummy) {
  Screen s;
  Target t(s.d());
  QV.maskTouch();
  s.d().tapAt(300, 300);
  EXPECT_EQ(t.taps, 0);
  EXPECT_EQ(t.touches, 0);
  // The third argument lets taps through while touches are still stopped. The call also removes
  // the first mask, which would otherwise go on swallowing the tap.
  QV.maskTouch(0.15, "", true);
  s.d().tapAt(300, 300);
  EXPECT_EQ(t.touches, 0);
  EXPECT_EQ(t.taps, 1);
}

TEST(TouchMask, CapButtonPassesStrictlyInside) {
  Screen s;
  auto cap = s.d().makeRect(nullptr, 100, 100, 50, 50); // 75..125
  QV.capButton = cap;
  // False lets the event pass on, true swallows it. The point (75, 100) lies right on the button's
  // edge and counts as outside.
  EXPECT_FALSE(QV.dummy(panelkit::tapAt(100, 100)));
  EXPECT_TRUE(QV.dummy(panelkit::tapAt(75, 100)));
  EXPECT_TRUE(QV.dummy(panelkit::tapAt(200, 100)));
  // Without a cap button there is no gap: the same point that passed above is now stopped.
  QV.capButton = nullptr;
  EXPECT_TRUE(QV.dummy(panelkit::tapAt(100, 100)));
}

TEST(TouchMask, PlainMaskStopsTapsOnly) {
  Screen s;
  Target t(s.d());
  auto m = QV.mask(0.5);
  auto r = std::dynamic_pointer_cast<engine::Shape>(m->child(0));
  EXPECT_EQ(r->fillTint(), (engine::Color{1, 1, 1, 0.5}));
  // Unlike maskTouch, this mask is not recorded in touchCover.
  EXPECT_EQ(touchCover, nullptr);
  s.d().tapAt(300, 300);
  EXPECT_EQ(t.taps, 0);
  EXPECT_EQ(t.touches, 2); // began and ended pass
}

TEST(MessageWindow, ExitRemovesWindowAndMaskAndCallsBack) {
  Screen s;
  s.go("home");
  int calls = 0, global = 0;
  common::callBack = [&] { ++global; };
  QV.alert("Alert", "open");
  QV.message("Saved.", [&] { ++calls; });
  // Closing the window clears QV.messageGroup, so the test holds the group itself to check its
  // removal.
  auto window = std::dynamic_pointer_cast<engine::Group>(QV.messageGroup);
  ASSERT_TRUE(window);
  auto mask = touchCover;
  // The mask is a child of the window, so it goes when the window goes.
  EXPECT_EQ(mask->parent(), window);
  // d = 1200: exit at (960 + 590 - 80, 600 - 590 + 80).
  s.d().tapAt(1470, 90);
  EXPECT_TRUE(window->removed());
  EXPECT_TRUE(mask->removed());
  EXPECT_EQ(QV.messageGroup, nullptr);
  // The exit of the message also closes the alert opened before it.
  EXPECT_EQ(QV.alertGroup, nullptr);
  EXPECT_EQ(calls, 1);
  // A callback given with the message runs in place of the global one, not in addition to it.
  EXPECT_EQ(global, 0);

  // Without a callback of its own, the global routine runs.
  QV.message("Again.");
  s.d().tapAt(1470, 90);
  EXPECT_EQ(global, 1);
}

TEST(MessageWindow, MinMessageKeepsTheTouchMask) {
  Screen s;
  auto mask = QV.maskTouch();
  int calls = 0;
  QV.minMessage(
      {.xloc = 960, .yloc = 600, .width = 800, .height = 400, .text = "Short", .callBack = [&] {
         ++calls;
       }});
  // The small window leaves the mask that was already there alone, whereas message puts its mask
  // into its own group.
  EXPECT_FALSE(mask->removed());
  // Exit at (960 + 400 - 80, 600 - 200 + 80).
  s.d().tapAt(1280, 480);
  EXPECT_EQ(QV.messageGroup, nullptr);
  EXPECT_EQ(calls, 1);
}

TEST(PauseWindow, RemovingThePauseWindowClosesWhatHoldsTheSlotAndIsHarmlessTwice) {
  Screen s;
  int calls = 0;
  common::DescriptionParams p;
  p.text = "Plain panel";
  p.callBack = [&] { ++calls; };
  auto panel = QV.descriptionMessage(p);
  EXPECT_EQ(QV.pauseGroup, panel);
  auto own = s.d().makeGroup();
  // A second pause slot, apart from QV.pauseGroup; one call to removePauseWindow has to empty
  // both.
  common::QVpauseGroup = own;
  QV.alert("Alert", "too");
  auto alertPanel = std::dynamic_pointer_cast<engine::Group>(QV.alertGroup);
  EXPECT_EQ(QV.pauseGroup, QV.alertGroup); // the alert panel took the pause slot
  EXPECT_TRUE(QV.removePauseWindow());
  EXPECT_FALSE(panel->removed()); // no longer in the slot: only its own exit closes it
  EXPECT_TRUE(own->removed());
  EXPECT_TRUE(alertPanel->removed());
  EXPECT_EQ(QV.pauseGroup, nullptr);
  EXPECT_EQ(common::QVpauseGroup, nullptr);
  EXPECT_EQ(QV.alertGroup, nullptr);
  EXPECT_EQ(calls, 0); // the alert's empty callback replaced the panel's in the shared slot
  // The line reports the slot after the removal, when it is already empty.
  EXPECT_EQ(s.count("removing pause window: nil"), 1);
  EXPECT_TRUE(QV.removePauseWindow()); // again: nothing left, harmless
}
