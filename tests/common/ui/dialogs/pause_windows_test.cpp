// The pause menu's buttons and exit icon, the Sound row and the settings window.
#include "common/ui/dialogs/pause_windows.h"

#include "common/core/diagnostics/app_flags.h"
#include "engine/runtime/files.h"
#include "engine/widgets/button.h"
#include "fixture.h"

using common::HEIGHT;
using common::lobal;

namespace {

// Opens the pause menu and the settings window in different ways and inspects the group in
// QV.pauseGroup, which slot() reads afresh because a later window replaces it. SetUp shows a scene
// for the menu to sit in and creates the settings folder, since the Sound row writes to disk.
// Large buttons are told by their "label" field and the exit icon by its image file, while the
// Sound row is worked by tapping at its coordinates.
class PauseTest : public DialogTest {
protected:
  void SetUp() override {
    DialogTest::SetUp();
    std::filesystem::create_directories(docs());
    loadDefaults(docs());
    display->scenes().registerScene("menu", [] { return std::make_shared<engine::Scene>(); });
    display->scenes().showScene("menu");
    // Just two of the four labels are given; an absent label yields no button.
    common::APPbuttonLabels = ButtonLabels{std::nullopt, std::nullopt, "Return to menu", "About"};
  }
  engine::GroupRef slot() const { return std::dynamic_pointer_cast<engine::Group>(QV.pauseGroup); }
  // The large buttons (label and centre y) in the pause slot.
  std::vector<std::pair<std::string, double>> largeButtons() const {
    std::vector<std::pair<std::string, double>> out;
    for (const auto& c : slot()->children())
      if (c->fields.contains("label")) out.emplace_back(c->text("label"), c->y());
    return out;
  }
  bool hasExit() const {
    for (const auto& c : slot()->children())
      if (auto img = std::dynamic_pointer_cast<engine::Image>(c);
          img && img->file() == "common/pics/exit.png")
        return true;
    return false;
  }
};

TEST_F(PauseTest, TheGamesLabelsGiveTwoButtons) {
  EXPECT_TRUE(common::pauseGame(*display, common::PauseOpener::touch("ended")));
  // The two buttons take the places from the middle downwards, 170 apart, with no gap for the
  // absent labels.
  EXPECT_EQ(largeButtons(), (std::vector<std::pair<std::string, double>>{
                                {"Return to menu", HEIGHT / 2}, {"About", HEIGHT / 2 + 170}}));
  EXPECT_EQ(slot()->parent(), display->scenes().scene("menu")->view());

  // With no labels from the game the menu falls back to its full set of four.
  common::APPbuttonLabels.reset();
  common::pauseGame(*display, common::PauseOpener::touch("ended"));
  EXPECT_EQ(largeButtons().size(), 4u);
}

TEST_F(PauseTest, TheExitIconDependsOnWhatOpenedTheMenu) {
  struct Case {
    common::PauseOpener opener;
    std::string style;
    bool exit;
  };
  // Each opener made whole before it goes into the table: GCC 12 at -O3 takes the braced
  // string members of the table for uninitialised.
  const auto of = [](common::PauseOpener::Kind kind) {
    common::PauseOpener o;
    o.kind = kind;
    return o;
  };
  const Case cases[] = {
      {of(common::PauseOpener::Kind::emptyEvent), "", false},
      {of(common::PauseOpener::Kind::emptyEvent), "simple", true},
      {common::PauseOpener::touch("ended"), "", true},
      {of(common::PauseOpener::Kind::yes), "", true},
  };
  for (const auto& c : cases) {
    // An empty event brings the exit icon only in the "simple" style; a finished touch or a yes
    // brings it with no style set.
    common::QVnavStyle = c.style;
    common::pauseGame(*display, c.opener);
    EXPECT_EQ(hasExit(), c.exit) << c.style;
  }
  // Emptied first, so that finding it still null shows that a touch which has only begun builds
  // nothing.
  QV.pauseGroup = nullptr;
  common::pauseGame(*display, common::PauseOpener::touch("began"));
  EXPECT_EQ(QV.pauseGroup, nullptr);
  EXPECT_TRUE(hasLine("pause phase: began"));
}

TEST_F(PauseTest, TheSoundRowShowsTheStateAndRewritesTheSettingsFile) {
  lobal.set("sound", true);
  common::pauseGame(*display, common::PauseOpener::touch("ended"));
  // These must match the menu's layout exactly, because coverAt compares with ==. Offsets in
  // halves and quarters have exact binary values, so the comparison holds.
  const double y = HEIGHT / 2 + 380.5, offX = common::WIDTH / 2 + 70.5,
               onX = common::WIDTH / 2 + 246.75;
  auto coverAt = [&](double x) -> engine::DisplayRef {
    engine::DisplayRef last;
    for (const auto& c : slot()->children())
      if (std::dynamic_pointer_cast<engine::Button>(c) && c->x() == x && c->y() == y) last = c;
    return last; // the cover lies above its grey button
  };
  // The cover that is shown marks the current state, so exactly one of the two is visible.
  EXPECT_TRUE(coverAt(onX)->isShown());
  EXPECT_FALSE(coverAt(offX)->isShown());

  display->tapAt(offX, y);
  EXPECT_EQ(*lobal.find("sound"), false);
  EXPECT_TRUE(coverAt(offX)->isShown());
  EXPECT_FALSE(coverAt(onX)->isShown());
  // If the file is missing, the empty object makes the next check fail instead of the parse
  // throwing.
  auto saved = common::Json::parse(engine::readFile(common::settingsPath()).value_or("{}"));
  EXPECT_EQ(saved["sound"], false);

  display->tapAt(offX, y); // the blue cover now takes it: nothing changes
  EXPECT_EQ(*lobal.find("sound"), false);
  display->tapAt(onX, y);
  EXPECT_EQ(*lobal.find("sound"), true);
}

TEST_F(PauseTest, ForceSoundDropsTheRowFromThePauseMenuOnly) {
  lobal.set("forceSound", true);
  common::pauseGame(*display, common::PauseOpener::touch("ended"));
  EXPECT_FALSE(shows("Sound:"));
  // Kept because showSettings puts its own group in the slot, and the old one is checked
  // afterwards.
  auto menu = slot();
  common::showSettings(*display, common::PauseOpener::tap());
  EXPECT_TRUE(shows("Sound:"));
  EXPECT_TRUE(shows("Choose Topic"));
  EXPECT_TRUE(menu->removed());
  EXPECT_NE(slot(), menu);
}

TEST_F(PauseTest, ACustomPauseRoutineIsAllThatRuns) {
  int calls = 0;
  // The opener here is a touch phase and not a tap, so the routine gets a null event and has to
  // cope with one.
  common::customPause = [&](const engine::TapEvent* e) {
    EXPECT_EQ(e, nullptr);
    ++calls;
  };
  // The call still reports true, although the custom routine ran in place of the menu and the slot
  // stays empty.
  EXPECT_TRUE(common::pauseGame(*display, common::PauseOpener::touch("ended")));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(QV.pauseGroup, nullptr);
  // The routine refers to the local counter, so it is cleared before the counter goes.
  common::customPause = nullptr;
}

TEST_F(PauseTest, TheBarePauseWindowHasItsExitIcon) {
  auto g = common::makePauseWindow(*display);
  // The bare window uses the same slot as the full menu, which is how removePauseWindow() finds
  // it.
  EXPECT_EQ(QV.pauseGroup, g);
  EXPECT_TRUE(hasExit());
  QV.removePauseWindow();
  EXPECT_TRUE(g->removed());
}

} // namespace
