// Button press, drag-off, release and cancel, walked through on the virtual clock.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/widgets/button.h"
#include "scene_fixture.h"

using engine::Button;
using engine::ButtonEvent;
using engine::Color;
using engine::Phase;

namespace {

// Presses buttons with direct touches and scripted ones, and checks their look, their events and
// what gets through to the things beneath. The fixture lays a tap-counting rectangle under one
// button whose three listeners write into a single log, so the order between them can be compared
// as well as their number. UP and DOWN are that button's resting and pressed fills, which makes
// the fill colour a second witness to pressed(). The last test makes its own buttons, which show
// their state by pictures or sheet frames.
const Color UP{0.2, 0.3, 0.8, 1}, DOWN{0.9, 0.1, 0.1, 1};

struct ButtonTest : SceneTest {
  engine::ButtonRef button;
  std::vector<std::string> log;
  int tapsBelow = 0;

  void SetUp() override {
    show([this](BuiltScene& s) {
      // Made before the button and as large as the scene, so it lies beneath: a tap that the
      // button does not stop raises tapsBelow.
      auto below = d.makeRect(s.view(), 960, 600, 1920, 1200);
      below->setFillTint(0, 0, 0);
      below->addTapListener([this](const engine::TapEvent&) {
        ++tapsBelow;
        return true;
      });
      // The inner lambda outlives the call to rec, so it copies the pointer instead of referring
      // to the parameter. The pointer stays valid because the names passed in are string literals.
      auto rec = [this](const char* what) {
        return [this, what](const ButtonEvent& e) {
          log.push_back(std::string(what) + ":" + e.phase);
          return true;
        };
      };
      button = Button::create(d, s.view(),
                              {.x = 960,
                               .y = 600,
                               .width = 300,
                               .height = 100,
                               .shape = engine::ButtonShape::roundedRect,
                               .fill = {UP, DOWN},
                               .label = "Go",
                               .fontSize = 48,
                               .labelTint = {{1, 1, 1, 1}, {1, 1, 0, 1}},
                               .whenPressed = rec("press"),
                               .whenReleased = rec("release"),
                               .whenTouched = rec("event")});
    });
  }
  Color fill() const { return button->background()->fillTint(); }
};

} // namespace

TEST_F(ButtonTest, WalksThroughItsPressTable) {
  // One touch and what must hold right after it. The steps share one button and build on each
  // other, so a row can't be moved or dropped alone.
  struct Step {
    Phase phase;
    double x, y;
    bool pressedAfter;
    std::vector<std::string> logged; // new log lines of this step
  };
  // The button spans x 810 to 1110 and y 550 to 650. So 1050, 640 is still on it, while 960, 900
  // and 1500, 600 are off, and the pressed look follows the finger out and back in.
  const Step steps[] = {
      {Phase::began, 960, 600, true, {"press:began", "event:began"}},
      {Phase::moved, 1000, 620, true, {"event:moved"}},
      {Phase::moved, 960, 900, false, {"event:moved"}}, // off: default look
      {Phase::moved, 1050, 640, true, {"event:moved"}}, // back on
      {Phase::moved, 1500, 600, false, {"event:moved"}},
      {Phase::ended, 1500, 600, false, {"event:cancelled"}}, // released off: no press
      {Phase::began, 900, 580, true, {"press:began", "event:began"}},
      {Phase::ended, 905, 585, false, {"release:ended", "event:ended"}},
      {Phase::began, 960, 600, true, {"press:began", "event:began"}},
      {Phase::cancelled, 960, 600, false, {"event:cancelled"}},
  };
  // Marks how much of the log has been compared, so each step is held only against its own new
  // lines and an extra event fails at the step that caused it.
  size_t seen = 0;
  int n = 0;
  for (const Step& s : steps) {
    ++n;
    rt->advance(40);
    d.touch(s.phase, s.x, s.y);
    EXPECT_EQ(button->pressed(), s.pressedAfter) << "step " << n;
    EXPECT_EQ(fill(), s.pressedAfter ? DOWN : UP) << "step " << n;
    const Color label = s.pressedAfter ? Color{1, 1, 0, 1} : Color{1, 1, 1, 1};
    EXPECT_EQ(button->labelText()->fillTint(), label) << "step " << n;
    std::vector<std::string> fresh(log.begin() + static_cast<long>(seen), log.end());
    EXPECT_EQ(fresh, s.logged) << "step " << n;
    seen = log.size();
  }
  EXPECT_EQ(tapsBelow, 0) << "the still release's tap stops at the button";
}

TEST_F(ButtonTest, PressedDraggedOffAndReleasedDoesNotFireThroughTheDriver) {
  // The finger ends at y 1000, well below the button's lower edge at 650, so the release counts as
  // a cancel.
  script("drag 960 600 960 1000 300\nwait 100\n");
  EXPECT_EQ(std::count(log.begin(), log.end(), "release:ended"), 0);
  EXPECT_EQ(log.back(), "event:cancelled");
  log.clear();
  script("tap \"Go\"\n");
  // The order is part of the check: whenPressed and whenReleased each run before whenTouched gets
  // the same phase.
  EXPECT_EQ(log, (std::vector<std::string>{"press:began", "event:began", "release:ended",
                                           "event:ended"}));
}

TEST_F(ButtonTest, DisabledIgnoresTouchesAndLetsTapsThroughAndLabelChanges) {
  button->setAcceptsTouch(false);
  script("tap \"Go\"\n");
  EXPECT_TRUE(log.empty());
  // The disabled button passes the tap on to the rectangle. The count is still 1 at the end of the
  // test, because the enabled button keeps the second tap to itself.
  EXPECT_EQ(tapsBelow, 1);
  EXPECT_EQ(fill(), UP);
  button->setAcceptsTouch(true);
  button->setLabel("Start Decade 2");
  // The script finds its target by the visible text, so this tap lands only if the new label is
  // really shown.
  script("tap \"Start Decade 2\"\nexpect-not \"Go\"\n");
  EXPECT_EQ(std::count(log.begin(), log.end(), "release:ended"), 1);
  EXPECT_EQ(tapsBelow, 1);
}

TEST_F(ButtonTest, ImageAndFrameButtonsSwapTheirPictures) {
  auto imgButton = Button::create(d, nullptr,
                                  {.x = 200,
                                   .y = 200,
                                   .width = 100,
                                   .height = 100,
                                   .shape = engine::ButtonShape::image,
                                   .restPicture = "pics/up.png",
                                   .pressedPicture = "pics/down.png"});
  d.touch(Phase::began, 200, 200);
  // Both pictures are children from the start, the resting one at 0 and the pressed one at 1; a
  // press only swaps which of them is shown.
  ASSERT_EQ(imgButton->childCount(), 2u);
  EXPECT_FALSE(imgButton->child(0)->isShown());
  EXPECT_TRUE(imgButton->child(1)->isShown());
  d.touch(Phase::ended, 200, 200);
  EXPECT_TRUE(imgButton->child(0)->isShown());
  EXPECT_FALSE(imgButton->child(1)->isShown());

  auto sheet = d.makeSheet("pics/sheet.png", engine::Dir::resource,
                           {.frameWidth = 50, .frameHeight = 50, .frameCount = 4});
  auto frameButton = Button::create(d, nullptr,
                                    {.x = 600,
                                     .y = 200,
                                     .width = 100,
                                     .height = 100,
                                     .shape = engine::ButtonShape::frames,
                                     .sheet = sheet,
                                     .restFrame = 1,
                                     .pressedFrame = 3});
  // The frames shape draws with one Image and changes its frame. The cast gives null for any other
  // kind of object, and the assertion then ends the test before sprite is used.
  auto sprite = std::dynamic_pointer_cast<engine::Image>(frameButton->background());
  ASSERT_TRUE(sprite);
  d.touch(Phase::began, 600, 200);
  EXPECT_EQ(sprite->frame(), 3);
  d.touch(Phase::ended, 600, 200);
  EXPECT_EQ(sprite->frame(), 1);
}
