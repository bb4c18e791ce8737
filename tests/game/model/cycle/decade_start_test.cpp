// The model's side of Start Decade: the new decade's state and the catastrophe roll.
#include <gtest/gtest.h>

#include "common/core/app_vars.h"
#include "game/model/cycle/decade_start.h"
#include "tests/game/model/cycle/cycle_fixture.h"

using common::lobal;
using common::WHENCATAS;

namespace {

using namespace cycletest;
constexpr int ALHAMBRA = 0, LAUCATAN = 1;

// WHENCATAS is a global, so it is put back on leaving the test, also when a failed ASSERT returns
// early.
struct Catas {
  explicit Catas(int when) : saved(WHENCATAS) { WHENCATAS = when; }
  ~Catas() { WHENCATAS = saved; }
  int saved;
};

// The catastrophes sit at positions 1 and 3, between other cards, so that a number drawn among
// catastrophes cannot be mistaken for a position in the table.
void twoCatastrophes() {
  BB.cards = {{"COUNTRY", "Alhambra", "", "VL01", "1", ""},
              {"CATASTROPHE", "decrease gdp", "Slump", "VL02", "2", ""},
              {"TAX", "No change", "Tax Middle 50%", "VL03", "3", ""},
              {"CATASTROPHE", "increase prices", "Price shock", "VL04", "4", ""}};
}

TEST(DecadeStart, ClearsTheDecadeAndMovesItOn) {
  Cycle g(0);
  // The new decade is 2, well short of 6, so no roll may take place.
  Catas c(6);
  // Playing a whole decade first sets the calculate flags, so the checks below see them cleared
  // and not merely unset.
  g.allSimulatedTap();
  g.tk.rt->advance(4000);
  BB.foreignAid[ALHAMBRA] = LAUCATAN;
  BB.lowestEcons[LAUCATAN] = Econ::gap;
  BB.warnings = {{LAUCATAN, {Econ::gap}}};
  BB.busted = {{LAUCATAN, {Econ::unempl}}};
  BB.PCTAVAIL = 92;
  BB.populations[ALHAMBRA] = 18.4;
  BB.turnTaken = {ALHAMBRA};
  BB.turnsOver = true;
  g.draws.clear();
  const DecadeStart s = startDecade();
  EXPECT_TRUE(s.hadWarnings);
  EXPECT_FALSE(s.roll);
  EXPECT_TRUE(g.draws.empty()) << "no roll before the decade of catastrophes";
  EXPECT_EQ(lobal.integer("decade"), 2);
  EXPECT_EQ(BB.PCTAVAIL, 100);
  EXPECT_EQ(BB.foreignAid[ALHAMBRA], NOCOUNTRY);
  EXPECT_FALSE(BB.lowestEcons[LAUCATAN]);
  EXPECT_TRUE(BB.warnings.empty());
  EXPECT_TRUE(BB.busted.empty());
  EXPECT_TRUE(BB.turnTaken.empty());
  EXPECT_FALSE(BB.turnsOver);
  for (int i = 0; i < NUMCOUNTRIES; ++i) {
    EXPECT_FALSE(BB.doneSets[static_cast<size_t>(i)].calculate);
    EXPECT_EQ(BB.populations[static_cast<size_t>(i)], 20);
  }
}

TEST(DecadeStart, RollStrikesWithTheProbabilityToTheWholePercent) {
  struct Case {
    double prob;
    int64_t roll;
    bool strikes;
  };
  // The roll runs from 1 to 100 and strikes when it is not above the percentage: at 0.33, 33
  // strikes and 34 does not. At 1 even 100 strikes, and at 0 even 1 misses.
  const Case cases[] = {
      {0.33, 33, true}, {0.33, 34, false}, {1, 100, true}, {0, 1, false}, {0.5, 50, true}};
  for (const auto& c : cases)
    EXPECT_EQ(catastropheStrikes(c.roll, c.prob), c.strikes) << c.prob << " " << c.roll;
}

TEST(DecadeStart, CertainCatastropheDrawsACardUniformlyAndAppliesIt) {
  Cycle g(0);
  Catas c(2);
  twoCatastrophes();
  lobal.set("catasProb", 1);
  Cycle::setAll(5);
  // The catastrophe acts on the new decade's entries, so entry 2 needs a value as well.
  for (int i = 0; i < NUMCOUNTRIES; ++i)
    for (Econ k : all<Econ>())
      BB.econState[static_cast<size_t>(i)][k].set(2, 5);
  g.draws.clear();
  const DecadeStart s = startDecade();
  ASSERT_TRUE(s.roll);
  ASSERT_NE(s.card, nullptr);
  // One draw for the roll, one for the card and three for the size.
  ASSERT_EQ(g.draws.size(), 2u + 3);
  EXPECT_EQ(g.draws[0].max, 100);
  EXPECT_EQ(g.draws[1].max, 2); // one of the two CATASTROPHE records, in table order
  // A draw of 1 means the first catastrophe, at position 1, and a draw of 2 the second, at
  // position 3.
  EXPECT_EQ(s.card, &BB.cards[g.draws[1].value == 1 ? 1 : 3]);
  const double p = s.size;
  for (int i = 0; i < NUMCOUNTRIES; ++i) {
    const auto& E = BB.econState[static_cast<size_t>(i)];
    // Either card may come up, so the expected change follows from the one chosen. Unemployment is
    // on neither card and must stay at 5.
    if (s.card->subtopic == "decrease gdp")
      EXPECT_NEAR(E[Econ::GDP][2], 5 - p * 5, 1e-12);
    else
      EXPECT_NEAR(E[Econ::col][2], 5 + p * 5, 1e-12);
    EXPECT_EQ(E[Econ::unempl][2], 5);
  }
}

TEST(DecadeStart, UnsetProbabilityBecomesOneHalfAndAnEmptyDeckDrawsNothing) {
  Cycle g(0);
  Catas c(2);
  lobal.remove("catasProb");
  BB.cards = {{"COUNTRY", "Alhambra", "", "VL01", "1", ""}};
  g.draws.clear();
  const DecadeStart s = startDecade();
  // The default is also written back to the settings, where later decades can read it.
  EXPECT_EQ(lobal.number("catasProb"), 0.5);
  ASSERT_TRUE(s.roll);
  EXPECT_EQ(s.card, nullptr);
  // The roll is the single draw: with no CATASTROPHE record there is neither a card nor a size to
  // draw, whether or not the roll strikes.
  EXPECT_EQ(g.draws.size(), 1u);
}

} // namespace
