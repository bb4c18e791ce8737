// Unlock codes on a stand-in role scene: making and testing a code, wrong and long entries,
// leaving the scene, the computer-played switch with and without a code, the backdrop, and the
// prefix rule of QVequivArray.
#include <gtest/gtest.h>

#include "game/hub/unlock.h"
#include "tests/common/ui/panels/panels_fixture.h"

using common::CORNERS;

namespace {

using namespace board::unlock;

// Plays the unlock keypad by touch on a small role scene and checks which codes exist, who plays
// the role and whether the keypad is still open. Tests open the keypad, type digits or tap the
// computer switch, then advance the clock, because a full entry is checked only after a delay.
// Codes outlast a single keypad, so they are reset before and after each test. The track and back
// icon beneath count the taps that get through.
class Unlock : public ::testing::Test, public panelkit::Screen {
protected:
  Unlock() {
    resetUnlock();
    common::lobal.set("playermode", "multiple");
    go("fiscal");
    advance(10);
    auto& view = d().scenes().scene("fiscal")->view();
    // What a role scene has beneath the keypad: a slider's track and the back icon.
    auto track = d().makeRect(view, 300, 1000, 200, 60);
    // Taps and touches share one counter, so a zero proves that neither kind reached the track.
    track->addTapListener([this](const engine::TapEvent&) { return ++sliderTaps, true; });
    track->addTouchListener([this](const engine::TouchEvent&) { return ++sliderTaps, true; });
    back = d().makeImage(view, "common/pics/back_arrow_icon2.png", engine::Dir::resource, 120, 120);
    back->setPosition(CORNERS[0][0] + 60, CORNERS[0][1] + 60);
    back->addTapListener([this](const engine::TapEvent&) { return ++backTaps, true; });
  }
  ~Unlock() override { resetUnlock(); }

  // Keys 1 to 9 lie in three rows of three, 200 apart around the screen's centre. For '6', i is 5,
  // so x is one step right (5 % 3 - 1 = 1) and y is the middle row (5 / 3 - 1 = 0). A '0' would
  // land outside the grid.
  void digits(const std::string& keys) {
    for (char k : keys) {
      const int i = k - '1';
      const double x = common::WIDTH / 2 + 200.0 * (i % 3 - 1),
                   y = common::HEIGHT / 2 + 200.0 * (i / 3 - 1);
      d().touch(engine::Phase::began, x, y);
      d().touch(engine::Phase::ended, x, y);
      advance(50);
    }
  }
  void toggleComputer() { d().tapAt(5 * common::WIDTH / 6, common::HEIGHT / 2); }
  void open() {
    APPunlock("Fiscal");
    ASSERT_TRUE(keypadOpen());
  }

  int sliderTaps = 0, backTaps = 0;
  engine::ImageRef back;
};

TEST_F(Unlock, SinglePlayerModeShowsNothing) {
  common::lobal.set("playermode", "single");
  APPunlock("Fiscal");
  EXPECT_FALSE(keypadOpen());
  EXPECT_FALSE(showing("Create an unlock code (4 numbers) for Fiscal"));
}

TEST_F(Unlock, FourDigitsMakeTheCodeThenOpenIt) {
  open();
  EXPECT_TRUE(showing("Create an unlock code (4 numbers) for Fiscal"));
  digits("123");
  EXPECT_TRUE(showing("* * * "));
  digits("4");
  advance(600);
  EXPECT_TRUE(hasCode("Fiscal"));
  EXPECT_FALSE(keypadOpen());

  open();
  EXPECT_TRUE(showing("Enter unlock code for Fiscal"));
  digits("1234");
  advance(600);
  EXPECT_FALSE(keypadOpen());
  EXPECT_EQ(count("alerting: Invalid code"), 0);
  // The code must not reach the console lines in clear text.
  for (const auto& l : lines)
    EXPECT_EQ(l.find("1234"), std::string::npos) << l;
}

TEST_F(Unlock, WrongAndOverlongEntriesAreInvalidAndTheKeypadStays) {
  open();
  digits("1234");
  advance(600);
  // The entries cover a wrong last digit, a right code with a fifth digit added, and the right
  // digits reversed. The fifth key follows 50 ms after the fourth, before the pending check has
  // run.
  struct Case {
    const char* keys;
  } cases[] = {{"1235"}, {"12345"}, {"4321"}};
  for (const auto& c : cases) {
    open();
    digits(c.keys);
    advance(600);
    EXPECT_TRUE(keypadOpen()) << c.keys;
    EXPECT_EQ(count("alerting: Invalid code"), 1) << c.keys;
    EXPECT_FALSE(showing("* ")) << c.keys;
    // The alert and the lines are cleared so that the next case again counts exactly one message.
    QV.removeAlert();
    lines.clear();
  }
  EXPECT_TRUE(hasCode("Fiscal"));
}

TEST_F(Unlock, LeavingTheSceneClosesTheKeypadAndMakesNoCode) {
  open();
  digits("12");
  cleanupUnlock();
  EXPECT_FALSE(keypadOpen());
  advance(1000);
  EXPECT_FALSE(hasCode("Fiscal"));
  // A check pending when the scene is left belongs to the keypad that is gone.
  open();
  digits("1234");
  cleanupUnlock();
  // The new keypad opens while the old entry's check is still due. Had that check reached it, 600
  // ms later the keypad would be closed or a code made.
  open();
  advance(600);
  EXPECT_TRUE(keypadOpen());
  EXPECT_FALSE(hasCode("Fiscal"));
}

TEST_F(Unlock, TheComputerSwitchWithoutACodeHandsTheRoleOver) {
  open();
  toggleComputer();
  EXPECT_TRUE(computerPlays("Fiscal"));
  EXPECT_FALSE(keypadOpen());
  open();
  EXPECT_FALSE(showing("Create an unlock code (4 numbers) for Fiscal"));
  // While the computer plays, a digit brings up this message instead of starting a code.
  digits("1");
  EXPECT_TRUE(showing("computer is playing this role"));
  toggleComputer(); // off again: the next entry makes a new code
  EXPECT_FALSE(computerPlays("Fiscal"));
  digits("9876");
  advance(600);
  EXPECT_TRUE(hasCode("Fiscal"));
}

TEST_F(Unlock, TheComputerSwitchNeedsTheCodeWhereThereIsOne) {
  open();
  digits("1234");
  advance(600);

  open();
  // With a code set, the switch alone changes nothing: the keypad stays open for the code, and a
  // wrong one leaves both role and code as they were.
  toggleComputer();
  EXPECT_FALSE(computerPlays("Fiscal"));
  EXPECT_TRUE(keypadOpen());
  digits("1111");
  advance(600);
  EXPECT_EQ(count("alerting: Invalid code"), 1);
  EXPECT_FALSE(computerPlays("Fiscal"));
  EXPECT_TRUE(hasCode("Fiscal"));
  QV.removeAlert();

  toggleComputer();
  digits("1234");
  advance(600);
  EXPECT_TRUE(computerPlays("Fiscal"));
  // Handing the role over also removes its code.
  EXPECT_FALSE(hasCode("Fiscal"));
  EXPECT_FALSE(keypadOpen());
}

TEST_F(Unlock, TheBackdropStopsTapsExceptOnTheBackIcon) {
  open();
  d().tapAt(300, 1000);
  d().touch(engine::Phase::began, 300, 1000);
  d().touch(engine::Phase::ended, 300, 1000);
  EXPECT_EQ(sliderTaps, 0);
  d().tapAt(CORNERS[0][0] + 60, CORNERS[0][1] + 60);
  EXPECT_EQ(backTaps, 1);
}

// The order of the arguments matters: {1, 2} matches {1, 2, 3} but not the other way round, and an
// empty first array matches.
TEST(QVequivArray, TheFirstArrayMatchesWhenItIsAPrefixOfTheSecond) {
  struct Case {
    std::vector<int> first, second;
    bool same;
  } cases[] = {
      {{}, {1, 2}, true},
      {{1, 2}, {1, 2, 3}, true},
      {{1, 2, 3}, {1, 2}, false},
      {{2}, {1}, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(QVequivArray(c.first, c.second), c.same);
}

} // namespace
