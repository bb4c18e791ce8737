// The coordinator: the chain of simulated countries and its timings, foreign aid, the decade
// close, and resets that leave no timer of the old game behind.
#include <gtest/gtest.h>

#include "game/model/cycle/turns.h"
#include "tests/game/model/cycle/cycle_fixture.h"

using common::lobal;

namespace {

using namespace cycletest;
constexpr int ALHAMBRA = 0, LAUCATAN = 1, SINHASA = 2;

TEST(Coordinator, TwoHumansThenThreeSimulatedAtTheirTimes) {
  Cycle g(2);
  g.calculate(ALHAMBRA);
  g.tk.rt->advance(5000);
  EXPECT_EQ(g.count("calculateDecade"), 1) << "nothing starts while a human is still to play";
  g.calculate(LAUCATAN);
  const int64_t t0 = g.tk.rt->now();
  g.tk.rt->advance(10000);
  const Heard* sin = g.find("calculateDecade", "Sinhasa");
  const Heard* buc = g.find("calculateDecade", "Bucillo");
  const Heard* xin = g.find("calculateDecade", "Xingha");
  const Heard* done = g.find("doneSimulation");
  ASSERT_TRUE(sin && buc && xin && done);
  EXPECT_EQ(sin->time - t0, 100);
  EXPECT_EQ(buc->time - sin->time, 200);
  EXPECT_EQ(xin->time - buc->time, 300);
  EXPECT_EQ(done->time - xin->time, 2000);
  EXPECT_EQ(g.count("doneSimulation"), 1);
  EXPECT_EQ(g.ui.calls.back(), "showStateButton");
  EXPECT_EQ(turns::pendingTimers(), 0u);
}

TEST(Coordinator, FiveHumansCloseOnTheLastHumanWithNoTimerForAnyone) {
  Cycle g(5);
  for (int c = 0; c < NUMCOUNTRIES; ++c)
    g.calculate(c);
  EXPECT_EQ(g.count("calculateDecade"), 5);
  EXPECT_EQ(turns::pendingTimers(), 1u); // "doneSimulation"
  g.tk.rt->advance(2000);
  EXPECT_EQ(g.count("doneSimulation"), 1);
  EXPECT_EQ(g.count("calculateDecade"), 5);
}

// Sinhasa's unemployment of 7.2 is its weakest indicator; each aid step takes 0.5 off it.
double aidedUnemployment(int humans) {
  Cycle g(humans);
  Cycle::setAll(5);
  Cycle::setEcon(SINHASA, 1, {{Econ::unempl, 7.2}});
  BB.foreignAid[ALHAMBRA] = SINHASA;
  for (int c = 0; c < humans; ++c)
    g.calculate(c);
  g.tk.rt->advance(10000);
  EXPECT_EQ(BB.lowestEcons[SINHASA], Econ::unempl);
  return BB.econState[SINHASA][Econ::unempl][1];
}

TEST(Coordinator, AidIsAppliedOnceMoreForEverySimulatedCountry) {
  EXPECT_NEAR(aidedUnemployment(1), 7.2 - 5 * 0.5, 1e-12); // four simulated: five steps
  EXPECT_NEAR(aidedUnemployment(5), 6.7, 1e-12);           // all human: one step
}

TEST(Coordinator, AidRenewsTheBustAndWarningListsFromIndexD) {
  Cycle g(5);
  Cycle::setAll(5);
  Cycle::setEcon(SINHASA, 1, {{Econ::gap, 7.4}});
  BB.foreignAid[LAUCATAN] = SINHASA;
  BB.warnings = {{ALHAMBRA, {Econ::col}}};
  g.calculate(ALHAMBRA);
  g.calculate(LAUCATAN);
  g.calculate(SINHASA);
  g.calculate(3);
  g.calculate(4); // the aid step: gap 7.4 -> 6.9, no warning left anywhere at index 1
  EXPECT_TRUE(BB.warnings.empty());
  EXPECT_TRUE(BB.busted.empty());
}

TEST(Coordinator, RestartRebuildsTheSimulatedSetAndTheDecadeOnlyOnReset) {
  Cycle g(2);
  lobal.set("decade", 4);
  g.tk.rt->bus().broadcast(engine::Event("resetGame", {{"action", "other"}}));
  // The table's own reset sets the decade to 1 on any action; the coordinator's rule is
  // seen with the table's listener out of the way.
  lobal.set("decade", 4);
  turns::MenuRestart(engine::Event("resetGame", {{"action", "other"}}));
  EXPECT_EQ(lobal.integer("decade"), 4);
  const PerCountry<bool> want{false, false, true, true, true};
  EXPECT_EQ(BB.isSimulated, want);
  turns::MenuRestart(engine::Event("resetGame", {{"action", "reset"}}));
  EXPECT_EQ(lobal.integer("decade"), 1);
}

TEST(Coordinator, ResetMidDecadeLeavesNoTimerOfTheOldGame) {
  Cycle g(0);
  g.allSimulatedTap();
  g.tk.rt->advance(250); // Alhambra computed, Laucatan due at 300
  ASSERT_EQ(g.count("calculateDecade"), 1);
  ASSERT_EQ(turns::pendingTimers(), 1u);
  g.reset();
  EXPECT_EQ(turns::pendingTimers(), 0u);
  g.tk.rt->advance(10000);
  EXPECT_EQ(g.count("calculateDecade"), 1);
  EXPECT_EQ(g.count("doneSimulation"), 0);
  for (int c = 0; c < NUMCOUNTRIES; ++c)
    EXPECT_FALSE(BB.doneSets[static_cast<size_t>(c)].calculate);

  // The same during the wait after a close.
  g.allSimulatedTap();
  g.tk.rt->advance(1600);
  ASSERT_EQ(g.count("calculateDecade"), 6);
  g.reset();
  g.tk.rt->advance(5000);
  EXPECT_EQ(g.count("doneSimulation"), 0);
}

TEST(Coordinator, AllSimulatedTapStartsTheChainAndTheExtraReportRunsTheCloseAgain) {
  Cycle g(0);
  g.allSimulatedTap();
  g.tk.rt->advance(100 + 200 + 300 + 400 + 500);
  EXPECT_EQ(g.count("calculateDecade"), 5);
  const size_t closes =
      static_cast<size_t>(std::count(g.ui.calls.begin(), g.ui.calls.end(), "showStateButton"));
  EXPECT_EQ(closes, 1u);
  g.tk.rt->bus().broadcast(
      engine::Event("countryDone", {{"value", "calculate"}, {"country", "Xingha"}}));
  EXPECT_EQ(std::count(g.ui.calls.begin(), g.ui.calls.end(), "showStateButton"), 2);
}

// The coordinator's events name the country and carry its place, renamed countries included;
// the step computes the country its event gives, by place or, from any other sender, by name.
TEST(Coordinator, ItsCalculateEventsCarryTheCountryByNameAndByPlace) {
  Cycle g(0);
  std::vector<std::pair<std::string, int>> sent;
  g.tk.rt->bus().listenFor("calculateDecade", [&](const engine::Event& e) {
    sent.push_back({e.text("country"), e.index});
    return false;
  });
  g.allSimulatedTap();
  g.tk.rt->advance(1500);
  const std::string before = BB.countryName(SINHASA);
  BB.countryNames[SINHASA] = "Renamed";
  g.reset();
  g.allSimulatedTap();
  g.tk.rt->advance(1500);
  ASSERT_EQ(sent.size(), 10u);
  for (size_t i = 0; i < sent.size(); ++i) {
    const int c = static_cast<int>(i % NUMCOUNTRIES);
    EXPECT_EQ(sent[i].second, c) << i;
    const std::string name = c != SINHASA ? BB.countryName(c) : i < 5 ? before : "Renamed";
    EXPECT_EQ(sent[i].first, name) << i;
  }

  g.reset();
  engine::Event byPlace("calculateDecade", {{"country", BB.countryName(ALHAMBRA)}});
  byPlace.index = LAUCATAN;
  g.tk.rt->bus().broadcast(byPlace);
  g.calculate(SINHASA);
  const PerCountry<bool> want{false, true, true, false, false};
  for (int c = 0; c < NUMCOUNTRIES; ++c)
    EXPECT_EQ(BB.doneSets[static_cast<size_t>(c)].calculate, want[static_cast<size_t>(c)]) << c;
}

} // namespace
