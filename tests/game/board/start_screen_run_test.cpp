// A first run of the game binary from the start screen under the headless driver.
#include <gtest/gtest.h>

#include "tests/game/views/editor_run.h"

namespace {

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

} // namespace
