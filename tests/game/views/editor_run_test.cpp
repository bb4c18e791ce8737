// The editor in the running game under the headless driver: the board's read-only "Economic
// Model" and, in the desktop simulator, the pause icon's transposed view.
#include <gtest/gtest.h>

#include "tests/game/views/editor_run.h"

namespace {

using gamerun::GameRun;
using gamerun::runScript;

TEST(EditorRun, TheBoardsEconomicModelIsReadOnly) {
  const GameRun r = runScript("board_model.txt", "");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("script passed"), std::string::npos) << r.out;
  ASSERT_TRUE(r.saved.is_object());
  for (const char* table : {"prio", "tax"})
    for (const auto& [row, cells] : r.saved[table].items())
      EXPECT_TRUE(cells.empty()) << table << "." << row;
}

TEST(EditorRun, TheSimulatorsPauseIconShowsTheTransposedView) {
  const GameRun r = runScript("simulator_pause.txt", "--simulator");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("script passed"), std::string::npos) << r.out;
}

} // namespace
