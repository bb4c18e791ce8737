// Bust and warning limits, the warning text, goal metrics and leaders, the weakest indicator.
#include <gtest/gtest.h>

#include "tests/game/model/model_fixture.h"

using namespace modeltest;
using namespace model::utils;

TEST(Busts, BustAndWarningLimitsFollowEachIndicatorsDirection) {
  Model m;
  struct Case {
    Econ key;
    double value;
    bool early;
    bool busted, warned;
  };
  // High unemployment is bad, so 10 already busts and anything over 7 warns. Low GDP is bad, so
  // 0.1 still only warns while 0.09 busts, and 3 is fine while 2.99 warns. The early flag brings
  // the warning limit one point closer: unemployment warns at 6.01 and profit at 3.99, but 6 and 4
  // do not.
  const Case cases[] = {
      {Econ::unempl, 10, false, true, false},  {Econ::unempl, 9.99, false, false, true},
      {Econ::unempl, 7, false, false, false},  {Econ::unempl, 7.01, false, false, true},
      {Econ::unempl, 6.01, true, false, true}, {Econ::unempl, 6, true, false, false},
      {Econ::gap, 12, true, true, false},      {Econ::GDP, 0.1, false, false, true},
      {Econ::GDP, 0.09, false, true, false},   {Econ::GDP, 3, false, false, false},
      {Econ::GDP, 2.99, false, false, true},   {Econ::profit, 3.99, true, false, true},
      {Econ::profit, 4, true, false, false},   {Econ::consumerSpend, -1, false, true, false},
  };
  for (const Case& t : cases) {
    Model::setAll(5);
    Model::setEcon(0, 1, {{t.key, t.value}});
    const BustResult r = isBusted(0, t.early);
    EXPECT_EQ(r.busted.contains(t.key), t.busted) << keyName(t.key) << " " << t.value;
    EXPECT_EQ(r.warned.contains(t.key), t.warned) << keyName(t.key) << " " << t.value;
    // The other six indicators stay at 5, within every limit, so the total proves that they add
    // nothing and that a busted key is not listed as warned too.
    EXPECT_EQ(r.busted.size() + r.warned.size(), (t.busted || t.warned) ? 1u : 0u);
  }
}

TEST(Busts, ReadTheCurrentDecadeAndListKeysInModelOrder) {
  Model m;
  Model::setAll(5);
  // isBusted without a decade argument takes it from this global, so the gap of 11 in decade 1
  // must not show up below.
  common::lobal.set("decade", 2);
  Model::setEcon(1, 1, {{Econ::gap, 11}}); // an old decade does not count
  Model::setEcon(1, 2,
                 {{Econ::unempl, 11},
                  {Econ::deficit, 8},
                  {Econ::gap, 7.5},
                  {Econ::profit, 5},
                  {Econ::col, 5},
                  {Econ::consumerSpend, 2},
                  {Econ::GDP, 5}});
  const BustResult r = isBusted(1);
  EXPECT_EQ(r.busted, (EconSet{Econ::unempl}));
  // The gap was written before spending above, yet it comes out last: the order is that of the
  // enum, not of the writes.
  const auto warned = r.warned.list();
  ASSERT_EQ(warned.size(), 3u);
  EXPECT_EQ(warned[0], Econ::deficit);
  EXPECT_EQ(warned[1], Econ::consumerSpend);
  EXPECT_EQ(warned[2], Econ::gap);

  // Only country 1 has values in decade 2. The others end at decade 1, so they appear in neither
  // list.
  auto [busts, warns] = getAllWarnBust();
  ASSERT_EQ(busts.size(), 1u);
  EXPECT_EQ(busts[0], (CountryKeys{1, {Econ::unempl}}));
  ASSERT_EQ(warns.size(), 1u);
  EXPECT_EQ(warns[0].country, 1);

  // notBusted goes by BB.busted and not by the history: unemployment is already 11 here, but the
  // country counts as busted only once the list is stored.
  EXPECT_TRUE(notBusted(1));
  BB.busted = busts;
  EXPECT_FALSE(notBusted(1));
  EXPECT_TRUE(notBusted(0));
}

TEST(Busts, ADecadeWithoutAValueIsNeitherBustedNorWarned) {
  Model m;
  Model::setAll(5);
  // Only some indicators reach decades 2 and 4 (3 is a gap); the others end at decade 1.
  Model::setEcon(0, 2, {{Econ::unempl, 11}, {Econ::GDP, 2}});
  Model::setEcon(0, 4, {{Econ::gap, 12}});
  struct Case {
    int d;
    EconSet busted, warned;
  };
  // Room + 4 asks for a decade beyond the part of a history held in place, where nothing was
  // written.
  const int room = static_cast<int>(HISTORYROOM);
  const Case cases[] = {
      {1, {}, {}},        {2, {Econ::unempl}, {Econ::GDP}},
      {3, {}, {}},        {4, {Econ::gap}, {}},
      {0, {}, {}},        {-1, {}, {}},
      {room + 4, {}, {}},
  };
  for (const Case& t : cases)
    for (bool early : {false, true}) {
      // The values in decades 2 and 4 lie beyond the early and the usual limits alike, so both
      // flags must give the same sets.
      const BustResult r = isBusted(0, early, t.d);
      EXPECT_EQ(r.busted, t.busted) << t.d << " " << early;
      EXPECT_EQ(r.warned, t.warned) << t.d << " " << early;
    }
}

TEST(Warnings, TheBoardsWarningTextListsEachWarnedCountryAndItsIndicators) {
  Model m;
  Model::setAll(5);
  EXPECT_EQ(getAllWarnings(), "\nnone");
  EXPECT_TRUE(m.tk.hasLine("checking warnings: []"));

  // The text shows display names, while the console line keeps the raw keys.
  Model::setEcon(1, 1, {{Econ::unempl, 7.5}, {Econ::gap, 8}});
  EXPECT_EQ(getAllWarnings(), "\nLaucatan for Unemployment, Wealth Gap");
  EXPECT_TRUE(m.tk.hasLine("checking warnings: [[\"Laucatan\",[\"unempl\",\"gap\"]]]"));

  Model::setEcon(4, 1, {{Econ::profit, 2}});
  Model::setEcon(0, 1, {{Econ::col, 10}}); // busted, not warned
  EXPECT_EQ(getAllWarnings(),
            "\nLaucatan for Unemployment, Wealth Gap\nXingha for Corporate Profits");
}

TEST(Goals, MetricsReadTheLatestValues) {
  Model m;
  Model::setAll(5);
  Model::setEcon(0, 2,
                 {{Econ::unempl, 4},
                  {Econ::gap, 6},
                  {Econ::profit, 7},
                  {Econ::GDP, 6},
                  {Econ::consumerSpend, 6},
                  {Econ::col, 4.5}});
  // Fairness is 10 - 4 - 6 = 0, industry 7 + 6 - 10 = 3, and living 6 - 4.5 = 1.5.
  EXPECT_EQ(getGoalMetric(Goal::fairness, 0), 0);
  EXPECT_EQ(getGoalMetric(Goal::industry, 0), 3);
  EXPECT_EQ(getGoalMetric(Goal::living, 0), 1.5);
  // Only these two histories grow to decade 3, and fairness follows them without the decade global
  // being set: 10 - 3 - 3.5 = 3.5.
  Model::setEcon(0, 3, {{Econ::unempl, 3}, {Econ::gap, 3.5}});
  EXPECT_EQ(getGoalMetric(Goal::fairness, 0), 3.5);
}

TEST(Goals, GoalLeadersKeepTiesSkipTheBustedAndAreNobodyWhenAllAreZero) {
  Model m;
  Model::setAll(5); // every goal at 0
  GoalLeaders l = getGoalLeaders();
  for (Goal g : all<Goal>()) {
    ASSERT_TRUE(l[g]) << keyName(g);
    EXPECT_EQ(l[g]->value, 0);
    ASSERT_EQ(l[g]->countries.size(), 1u);
    EXPECT_EQ(l[g]->countries[0], NOCOUNTRY);
  }

  // Industry: Laucatan and Bucillo tie at 2, Sinhasa is lower; fairness: Xingha alone, and
  // Alhambra higher still but busted.
  Model::setEcon(1, 1, {{Econ::profit, 6}, {Econ::GDP, 6}});
  Model::setEcon(3, 1, {{Econ::profit, 5.5}, {Econ::GDP, 6.5}});
  Model::setEcon(2, 1, {{Econ::profit, 6}});
  Model::setEcon(4, 1, {{Econ::unempl, 4}});
  Model::setEcon(0, 1, {{Econ::unempl, 1}, {Econ::profit, 9}});
  // The entry in this list is what excludes country 0, whose deficit is still 5. Otherwise it
  // would lead fairness with 10 - 1 - 5 = 4 and industry with 9 + 5 - 10 = 4.
  BB.busted.push_back({0, {Econ::deficit}});
  l = getGoalLeaders();
  ASSERT_TRUE(l[Goal::industry]);
  EXPECT_EQ(l[Goal::industry]->value, 2);
  ASSERT_EQ(l[Goal::industry]->countries.size(), 2u);
  EXPECT_EQ(l[Goal::industry]->countries[0], 1);
  EXPECT_EQ(l[Goal::industry]->countries[1], 3);
  EXPECT_EQ(l[Goal::fairness]->value, 1);
  ASSERT_EQ(l[Goal::fairness]->countries.size(), 1u);
  EXPECT_EQ(l[Goal::fairness]->countries[0], 4);
  EXPECT_EQ(l[Goal::living]->countries[0], NOCOUNTRY);

  for (int c = 0; c < NUMCOUNTRIES; ++c)
    BB.busted.push_back({c, {Econ::unempl}});
  // With every country busted a goal has no entry at all, unlike the all-zero case, which gives an
  // entry holding NOCOUNTRY.
  l = getGoalLeaders();
  for (Goal g : all<Goal>())
    EXPECT_FALSE(l[g]) << keyName(g);
}

TEST(Lowest, WeakestIndicatorWithTiesAndBeyondTheBound) {
  Model m;
  struct Case {
    std::array<double, 7> values; // in model order
    Econ expected;
  };
  // Indicators where high is bad are compared negated, and the smallest result wins. In the third
  // row cost of living gives -3, below -2.5 for the gap and -2 for unemployment. In the last row
  // the negated values are 200 or more, so profit's 150 is the lowest.
  const Case cases[] = {
      // unempl 5, profit 5, deficit 6, col 4, spending 5, GDP 5, gap 6: the first -6 wins.
      {{5, 5, 6, 4, 5, 5, 6}, Econ::deficit},
      {{5, -7, 6, 4, 5, 5, 6}, Econ::profit},
      {{2, 5, 1, 3, 5, 5, 2.5}, Econ::col},
      // Nothing below the usual bound of 100: still a key, the lowest.
      {{-200, 150, -300, -200, 160, 170, -200}, Econ::profit},
  };
  for (const Case& t : cases) {
    for (Econ k : all<Econ>())
      Model::setEcon(2, 1, {{k, t.values[static_cast<size_t>(k)]}});
    EXPECT_EQ(getLowestEcon(2), t.expected);
    // The result is also kept per country on the blackboard, so both must agree.
    EXPECT_EQ(BB.lowestEcons[2], t.expected);
  }
  EXPECT_TRUE(m.tk.hasLine("lowest econ: Sinhasa:profit"));
}
