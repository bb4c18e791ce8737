// A first run of the game binary from the start screen under the headless driver.
#include <gtest/gtest.h>

#include "tests/game/views/editor_run.h"

namespace {

// Runs the game itself with a script and then checks its exit status, its output and the settings
// it saved, which shows that the choices made on the way are written out. A second test looks for
// the tour's picture files on disk.
TEST(StartScreenRun, AFirstRunThroughTheStartScreenToTheBoard) {
  const gamerun::GameRun r = gamerun::runScript("start_screen.txt", "", "");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("script passed"), std::string::npos) << r.out;
  ASSERT_TRUE(r.saved.is_object());
  EXPECT_EQ(r.saved["whenCatTre"], 100);
  EXPECT_EQ(r.saved["catasProb"], 0.8);
  EXPECT_EQ(r.saved["simYears"], 7);
  EXPECT_EQ(r.saved["winMetric"], "GDP");
  EXPECT_EQ(r.saved["experience"], 1);
}

// The tour carries on over a black back when a picture is missing and only writes a console line.
TEST(StartScreenRun, TheTourHasItsThirteenPictures) {
  for (const char* name : {"start_screen", "settings", "econ_model", "game_start", "select_players",
                           "simulated_players", "strategies", "after_strategy", "prio1_select",
                           "prio2_select", "tax_select", "calculate", "after_calc"})
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(VELBORA_RESOURCE_DIR) / "images" /
                                        (std::string(name) + ".png")))
        << name;
}

} // namespace
