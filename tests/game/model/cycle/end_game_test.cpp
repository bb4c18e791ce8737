// Winners, the end-of-game summary and the "gameOver" that follows it.
#include <gtest/gtest.h>

#include "game/model/cycle/end_game.h"
#include "tests/game/model/cycle/cycle_fixture.h"

using common::lobal;

namespace {

using namespace cycletest;
using calculations::findWinners;
using calculations::showEndDecade;
constexpr int ALHAMBRA = 0, LAUCATAN = 1, SINHASA = 2, BUCILLO = 3, XINGHA = 4;

// Every indicator of every country at 5 for decades 1 and 2 (the latest entry is 2).
void settle() {
  Cycle::setAll(5);
  for (int c = 0; c < NUMCOUNTRIES; ++c)
    for (Econ k : all<Econ>())
      BB.econState[static_cast<size_t>(c)][k].set(2, 5);
}

// The length is compared first, because the unsigned subtraction would wrap round for a string
// shorter than the tail.
bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(Winners, LowestCostOfLivingAmongTheUnbusted) {
  Cycle g;
  settle();
  lobal.set("winMetric", "col");
  const double col[] = {5.2, 4.8, 6.1, 4.9, 7.0};
  for (int c = 0; c < NUMCOUNTRIES; ++c)
    BB.econState[static_cast<size_t>(c)][Econ::col].set(2, col[c]);
  // Laucatan has the lowest value, 4.8, but is busted, so 4.9 wins for Bucillo. Once the list is
  // cleared, 4.8 wins.
  BB.busted = {{LAUCATAN, {Econ::unempl}}};
  const auto w = findWinners();
  EXPECT_EQ(w.first, (calculations::Winner{4.9, BUCILLO}));
  EXPECT_EQ(w.second, calculations::Winner{});
  BB.busted.clear();
  EXPECT_EQ(findWinners().first, (calculations::Winner{4.8, LAUCATAN}));
}

TEST(Winners, OfATieOnALowestMetricTheEarlierUnbustedCountryWins) {
  for (const char* metric : {"col", "deficit"}) {
    // A new game for each metric keeps the busted list of the first pass out of the second.
    Cycle g;
    settle();
    lobal.set("winMetric", metric);
    const Econ key = *fromKey<Econ>(metric);
    // Laucatan, Bucillo and Xingha tie at 3. Country order decides, so busting Laucatan passes the
    // win to Bucillo, and with all five busted the default Winner comes back.
    const double values[] = {5, 3, 4, 3, 3};
    for (int c = 0; c < NUMCOUNTRIES; ++c)
      BB.econState[static_cast<size_t>(c)][key].set(2, values[c]);
    EXPECT_EQ(findWinners().first, (calculations::Winner{3, LAUCATAN})) << metric;
    BB.busted = {{LAUCATAN, {Econ::unempl}}};
    EXPECT_EQ(findWinners().first, (calculations::Winner{3, BUCILLO})) << metric;
    BB.busted.clear();
    for (int c = 0; c < NUMCOUNTRIES; ++c)
      BB.busted.push_back({c, {Econ::unempl}});
    EXPECT_EQ(findWinners().first, calculations::Winner{}) << metric;
  }
}

TEST(Winners, HighestScoreAboveZeroAndTheEarlierOfATie) {
  Cycle g;
  settle();
  lobal.set("winMetric", "GDP");
  BB.econState[SINHASA][Econ::GDP].set(2, 6.5);
  BB.econState[XINGHA][Econ::GDP].set(2, 6.5);
  EXPECT_EQ(findWinners().first, (calculations::Winner{6.5, SINHASA}));
  lobal.set("winMetric", "tradeBalance"); // production equals population: every balance is 0
  // A score has to be above 0 to win, so five zeros give the default Winner and not the first
  // country.
  EXPECT_EQ(findWinners().first, calculations::Winner{});
}

TEST(EndOfGame, LastDecadeShowsTheSummaryAndGameOverFollows) {
  Cycle g;
  settle();
  lobal.set("winMetric", "tradeBalance");
  // Decade 10 is the last one, so the summary comes although no country is busted.
  lobal.set("decade", 10);
  BB.currentPlayer = ALHAMBRA;
  g.ui.calls.clear();
  showEndDecade();
  const std::string& msg = BB.gameSummary;
  EXPECT_EQ(
      msg.rfind(
          "\nThe competitive winner is: none, \nwith the Highest Trade Surplus: 0 million.\n\n", 0),
      0u)
      << msg;
  EXPECT_TRUE(BB.gameOver);
  EXPECT_EQ(BB.currentPlayer, NOCOUNTRY);
  ASSERT_GE(g.ui.calls.size(), 6u);
  // The label is set on the last decade too, naming a year 11 that is not played; the button is
  // then hidden.
  EXPECT_EQ(g.ui.calls[0], "setNextButtonLabel Start Year 11");
  EXPECT_EQ(g.ui.calls[2], "hideNextButton");
  EXPECT_EQ(g.ui.calls[3], "setTradeBal");
  EXPECT_EQ(g.ui.calls[4], "showEconomies");
  EXPECT_EQ(g.ui.calls[5], "alertBig Game Over!\n10 decades|" + msg);
  // The event follows the summary by exactly 1500, so it must be absent at 1499 and present one
  // step later.
  g.tk.rt->advance(1499);
  EXPECT_EQ(g.count("gameOver"), 0);
  g.tk.rt->advance(1);
  EXPECT_EQ(g.count("gameOver"), 1);
}

TEST(EndOfGame, GoalLinesForATieAndNoWinnerLinesWhenAllAreBusted) {
  Cycle g;
  settle();
  lobal.set("decade", 10);
  // Two countries share the lead in profit and GDP, which calls for the plural line with both
  // names in country order.
  for (int c : {LAUCATAN, BUCILLO}) {
    BB.econState[static_cast<size_t>(c)][Econ::profit].set(2, 7);
    BB.econState[static_cast<size_t>(c)][Econ::GDP].set(2, 6);
  }
  showEndDecade();
  EXPECT_NE(BB.gameSummary.find("\nThe Industry winners are Laucatan, Bucillo"), std::string::npos)
      << BB.gameSummary;
  // Fairness and living are 0 everywhere: the winner stays "none".
  EXPECT_NE(BB.gameSummary.find("\nThe Economic Fairness winner is none"), std::string::npos);
  // "winner is none" and "There is no winner" are different cases: the first is for a goal where
  // no score stands out, the second for a game with all countries busted.
  EXPECT_EQ(BB.gameSummary.find("There is no winner"), std::string::npos);

  // Besides clearing the state, the reset allows a second summary; without it showEndDecade would
  // treat the game as already summed up.
  g.reset();
  settle();
  lobal.set("decade", 10);
  for (int c = 0; c < NUMCOUNTRIES; ++c)
    BB.busted.push_back({c, {Econ::gap}});
  showEndDecade();
  const std::string& msg = BB.gameSummary;
  // The first "winner is" belongs to the competitive line, so the search resumes one character
  // after it and must find no other.
  EXPECT_EQ(msg.find("winner is", msg.find("winner is") + 1), std::string::npos) << "no goal line";
  EXPECT_EQ(msg.find("winners are"), std::string::npos);
  for (auto goal : {"Economic Fairness", "Industry", "Standard of Living"})
    EXPECT_NE(msg.find(std::string("\nThere is no winner for ") + goal), std::string::npos) << goal;
  EXPECT_NE(msg.find("\n\nSome states are busted: \n\t\tAlhambra for Wealth Gap"),
            std::string::npos);
}

TEST(EndOfGame, OneBustedEntryEndsTheMessageAndEndsTheGameEarlyOnce) {
  Cycle g;
  settle();
  lobal.set("decade", 4);
  // Decade 4 is not the last, so it is the busted entry that ends the game. Its indicators are
  // joined by a comma without a space.
  BB.busted = {{LAUCATAN, {Econ::unempl, Econ::deficit}}};
  showEndDecade();
  EXPECT_TRUE(endsWith(BB.gameSummary,
                       "\n\nA state was busted: \n\t\tLaucatan for Unemployment,Budget Deficit"))
      << BB.gameSummary;
  EXPECT_TRUE(calculations::summaryShown());

  // Another close of the same game does not show the summary again...
  g.ui.calls.clear();
  // The busted entry is still listed, yet the close makes just the two calls of an ordinary
  // decade, because the summary has been shown.
  showEndDecade();
  EXPECT_EQ(g.ui.calls,
            (std::vector<std::string>{"setNextButtonLabel Start Year 5", "showStateButton"}));
  // ...but the next game, after its reset, ends with its own.
  g.reset();
  EXPECT_FALSE(calculations::summaryShown());
  settle();
  lobal.set("decade", 3);
  BB.busted = {{SINHASA, {Econ::col}}};
  // Calls logged by the reset would spoil the count of six, so the log is emptied right before the
  // close.
  g.ui.calls.clear();
  showEndDecade();
  ASSERT_EQ(g.ui.calls.size(), 6u);
  EXPECT_EQ(g.ui.calls[5].rfind("alertBig Game Over!\n3 decades|", 0), 0u);
}

TEST(EndOfGame, AnOrdinaryCloseOnlyRelabelsTheButton) {
  Cycle g;
  settle();
  lobal.set("decade", 3);
  g.ui.calls.clear();
  showEndDecade();
  EXPECT_EQ(g.ui.calls,
            (std::vector<std::string>{"setNextButtonLabel Start Year 4", "showStateButton"}));
  EXPECT_FALSE(BB.gameOver);
  // Twice the delay of a real ending passes, which shows that an ordinary close has not scheduled
  // the event.
  g.tk.rt->advance(3000);
  EXPECT_EQ(g.count("gameOver"), 0);
}

} // namespace
