// The game's last close through the app's model bridge: both overlays over the board, the
// ranking headed by the announced winner.
#include <gtest/gtest.h>

#include "common/core/metrics.h"
#include "common/core/settings.h"
#include "game/model/blackboard.h"
#include "game/model/cycle/decade_start.h"
#include "game/views/overlays.h"
#include "tests/app/startup_fixture.h"
#include "tests/game/views/views_fixture.h"

namespace {

using namespace viewkit;
using ClosingTest = StartupTest;

void playDecade(engine::Runtime& rt) {
  rt.bus().broadcast(engine::Event("countryDone", {{"value", "calculate"}, {"country", "all"}}));
  rt.advance(3000);
}

TEST_F(ClosingTest, ATwoDecadeSimulatedGameEndsWithBothOverlaysAndTheWinnerOnTop) {
  writeSettings(R"({"numPlayers": 0, "simYears": 2, "winMetric": "tradeBalance"})");
  start({"menu", "home"}, 11);
  rt->advance(2000); // past the start screen
  display().scenes().showScene("home");
  views::resetViews();
  common::lobal.set("numPlayers", 0);
  rt->bus().broadcast(engine::Event("resetGame", {{"action", "reset"}}));
  // What the board's player setup leaves for a game of five simulated countries.
  BB.NPCs.clear();
  for (int c = 0; c < NUMCOUNTRIES; ++c)
    BB.NPCs.push_back(c);
  ASSERT_EQ(BB.MAXCYCLES, 2);

  playDecade(*rt);
  EXPECT_FALSE(views::tbGroup);
  model::startDecade();
  playDecade(*rt);
  ASSERT_TRUE(BB.gameOver);

  ASSERT_TRUE(stands(views::tbGroup));
  ASSERT_TRUE(stands(views::econGroup));
  Json trade = engine::Display::dumpObject(*views::tbGroup);
  EXPECT_TRUE(hasText(trade, "Global Trade Balance Year 2"));
  EXPECT_TRUE(hasText(engine::Display::dumpObject(*views::econGroup), "Economies Year 2"));
  // The economies overlay lies on top of the trade balance overlay.
  ASSERT_EQ(scene(), "home");
  auto view = display().scenes().scene("home")->view();
  auto tradeAt = view->indexOf(views::tbGroup.get()),
       econAt = view->indexOf(views::econGroup.get());
  ASSERT_TRUE(tradeAt && econAt);
  EXPECT_LT(*tradeAt, *econAt);

  const std::string top = std::get<0>(rankingRows(trade)[0]);
  const std::string lead = "\nThe competitive winner is: ";
  ASSERT_EQ(BB.gameSummary.rfind(lead, 0), 0u) << BB.gameSummary;
  const std::string winner =
      BB.gameSummary.substr(lead.size(), BB.gameSummary.find(',') - lead.size());
  EXPECT_NE(winner, "none");
  EXPECT_EQ(top, winner + ": ");
}

} // namespace
