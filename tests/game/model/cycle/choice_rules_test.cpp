// The coordinator under the country choice scene's rules: the chain, a close without aid or
// "doneSimulation", the "Winner" summary once at the last decade, and the switch back.
#include <algorithm>

#include <gtest/gtest.h>

#include "game/model/cycle/turns.h"
#include "tests/game/model/cycle/cycle_fixture.h"

using common::lobal;

namespace {

using namespace cycletest;
constexpr int ALHAMBRA = 0, LAUCATAN = 1, SINHASA = 2;

// The fixture logs a UI call as its name followed by its arguments, and this compares the whole
// string. For calls with a long message, callsStartingWith matches the beginning.
int calls(const Cycle& g, const std::string& call) {
  return static_cast<int>(std::count(g.ui.calls.begin(), g.ui.calls.end(), call));
}
int callsStartingWith(const Cycle& g, const std::string& head) {
  return static_cast<int>(std::count_if(g.ui.calls.begin(), g.ui.calls.end(),
                                        [&](const std::string& c) { return c.starts_with(head); }));
}

// Every country computed: the next report closes the decade.
void allDone(Cycle& g) {
  // The flags are set directly, without computing any country, and before the broadcast, since the
  // report is what makes the coordinator look at them.
  for (auto& s : BB.doneSets)
    s.calculate = true;
  g.tk.rt->bus().broadcast(
      engine::Event("countryDone", {{"value", "calculate"}, {"country", "Xingha"}}));
}

TEST(ChoiceRules, ChainTheSimulatedAndCloseWithoutAidOrDoneSimulation) {
  // One human, Alhambra, leaves the other four countries to be simulated in index order.
  Cycle g(1);
  turns::useRules(turns::Rules::choice);
  int closes = 0;
  turns::setCloseObserver([&] { ++closes; });
  Cycle::setAll(5);
  // High unemployment and a donor are set up so that aid would show: under the board rules the
  // same state ends at 6.7.
  Cycle::setEcon(SINHASA, 1, {{Econ::unempl, 7.2}});
  BB.foreignAid[LAUCATAN] = SINHASA;

  g.calculate(ALHAMBRA);
  const int64_t t0 = g.tk.rt->now();
  g.tk.rt->advance(5000);
  const char* order[] = {"Laucatan", "Sinhasa", "Bucillo", "Xingha"};
  int64_t before = t0;
  for (int i = 0; i < 4; ++i) {
    const Heard* h = g.find("calculateDecade", order[i]);
    ASSERT_TRUE(h) << order[i];
    // The wait grows with each link and counts from the previous country: 100, 200, 300 and 400,
    // so the four start 100, 300, 600 and 1000 after t0.
    EXPECT_EQ(h->time - before, 100 * (i + 1)) << order[i];
    before = h->time;
  }
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(turns::closes(), 1u);
  EXPECT_EQ(calls(g, "setNextButtonLabel Start Year 2"), 1);
  EXPECT_EQ(calls(g, "showNextButton"), 1);
  EXPECT_EQ(calls(g, "showStateButton"), 1);
  EXPECT_EQ(g.count("doneSimulation"), 0);
  EXPECT_EQ(g.count("gameOver"), 0);
  EXPECT_EQ(BB.econState[SINHASA][Econ::unempl][1], 7.2) << "no foreign aid here";
  EXPECT_FALSE(BB.lowestEcons[SINHASA]);
  // With the last country done, the chain must leave no timer that could run into the next decade.
  EXPECT_EQ(turns::pendingTimers(), 0u);
  // The observer holds a reference to the local counter, so it is removed before that variable
  // goes out of scope.
  turns::setCloseObserver(nullptr);
}

TEST(ChoiceRules, BustsDoNotEndTheGameBeforeTheLastDecade) {
  Cycle g(5);
  turns::useRules(turns::Rules::choice);
  lobal.set("decade", 3);
  // A busted country in the middle of the game: showEndDecade would end the game on such a list,
  // but these rules just offer the next year.
  BB.busted = {{LAUCATAN, {Econ::unempl}}};
  allDone(g);
  g.tk.rt->advance(3000);
  EXPECT_EQ(calls(g, "setNextButtonLabel Start Year 4"), 1);
  EXPECT_EQ(calls(g, "showNextButton"), 1);
  EXPECT_EQ(callsStartingWith(g, "alertBig"), 0);
  EXPECT_EQ(g.count("gameOver"), 0);
  EXPECT_FALSE(turns::summarized());
}

TEST(ChoiceRules, LastDecadeGivesOneWinnerSummaryUntilAReset) {
  Cycle g(5);
  turns::useRules(turns::Rules::choice);
  Cycle::setAll(5);
  lobal.set("decade", BB.MAXCYCLES);
  // With all five countries busted there is no candidate left, which brings out the "none" and "no
  // winner" wording.
  for (int c = 0; c < NUMCOUNTRIES; ++c)
    BB.busted.push_back({c, {Econ::gap}});
  // Starts from a real player so that the check for NOCOUNTRY below proves that the close cleared
  // it.
  BB.currentPlayer = ALHAMBRA;
  allDone(g);
  g.tk.rt->advance(3000);

  EXPECT_EQ(calls(g, "hideNextButton"), 1);
  EXPECT_EQ(calls(g, "showNextButton"), 0);
  EXPECT_EQ(calls(g, "hideSummaryControls"), 1);
  EXPECT_EQ(calls(g, "setTradeBal"), 1);
  EXPECT_EQ(calls(g, "showEconomies"), 1);
  EXPECT_EQ(BB.currentPlayer, NOCOUNTRY);
  EXPECT_EQ(g.count("gameOver"), 0);
  EXPECT_EQ(g.count("doneSimulation"), 0);
  // Every country busted: no winner, no goal leaders, the busted list one line per entry.
  const std::string want = "alertBig Winner|"
                           "\nThe competitive winner is: none, \nwith the Highest Trade Surplus: "
                           "0 million.\n\n\n"
                           "\nThere is no winner for Economic Fairness"
                           "\nThere is no winner for Industry"
                           "\nThere is no winner for Standard of Living"
                           "\n\nSome states are busted: \n\t\t"
                           "\n\t\t\t\tAlhambra, \n\t\t\t\tLaucatan, \n\t\t\t\tSinhasa, "
                           "\n\t\t\t\tBucillo, \n\t\t\t\tXingha";
  EXPECT_EQ(calls(g, want), 1);
  EXPECT_TRUE(turns::summarized());

  allDone(g); // a later report closes again, without a second summary
  EXPECT_EQ(callsStartingWith(g, "alertBig"), 1);

  // Any reset with action "reset" allows the next game its summary.
  g.reset();
  EXPECT_FALSE(turns::summarized());
  EXPECT_EQ(lobal.integer("decade"), 1);
}

TEST(ChoiceRules, OneBustedEntrySaysAStateWasBusted) {
  Cycle g(5);
  turns::useRules(turns::Rules::choice);
  Cycle::setAll(5);
  lobal.set("decade", BB.MAXCYCLES);
  // One entry with two indicators: the singular wording depends on the number of entries, and the
  // country is listed once, without its indicators.
  BB.busted = {{SINHASA, {Econ::unempl, Econ::deficit}}};
  allDone(g);
  // Asserting one match here also makes sure that the search below finds something, since its
  // iterator is dereferenced.
  ASSERT_EQ(callsStartingWith(g, "alertBig Winner|"), 1);
  const auto it = std::find_if(g.ui.calls.begin(), g.ui.calls.end(),
                               [](const std::string& c) { return c.starts_with("alertBig"); });
  EXPECT_TRUE(it->ends_with("\n\nA state was busted: \n\t\t\n\t\t\t\tSinhasa")) << *it;
}

TEST(ChoiceRules, TheBoardRulesAgainOnceTheBoardIsShownLast) {
  Cycle g(5);
  turns::useRules(turns::Rules::choice);
  // The latest call decides. If choice were still in force, there would be no doneSimulation and
  // no aid.
  turns::useRules(turns::Rules::board);
  Cycle::setAll(5);
  Cycle::setEcon(SINHASA, 1, {{Econ::unempl, 7.2}});
  BB.foreignAid[LAUCATAN] = SINHASA;
  allDone(g);
  g.tk.rt->advance(2000);
  EXPECT_EQ(turns::closes(), 1u);
  EXPECT_EQ(g.count("doneSimulation"), 1);
  // Laucatan's aid takes 0.5 off Sinhasa's unemployment of 7.2 at the close.
  EXPECT_NEAR(BB.econState[SINHASA][Econ::unempl][1], 6.7, 1e-12);
  EXPECT_EQ(calls(g, "showNextButton"), 0);
}

TEST(ChoiceRules, ResetCancelsTheChainOfEitherRules) {
  Cycle g(0);
  turns::useRules(turns::Rules::choice);
  g.allSimulatedTap();
  // After 150 the first country has started, at 100, and the second is waiting for its 200 more.
  // The reset therefore hits the chain with one timer pending, and the count must stay at 1.
  g.tk.rt->advance(150);
  ASSERT_EQ(turns::pendingTimers(), 1u);
  g.reset();
  g.tk.rt->advance(5000);
  EXPECT_EQ(g.count("calculateDecade"), 1);
  EXPECT_EQ(turns::closes(), 0u);
}

} // namespace
