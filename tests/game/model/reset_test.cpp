// The game-state reset: start values and their draw order, the per-country tables, seeding,
// what a new game must not inherit, and the effect-table overrides.
#include <functional>
#include <utility>

#include <gtest/gtest.h>

#include "common/core/app_vars.h"
#include "tests/game/model/model_fixture.h"

using common::BALANCES;
using common::lobal;

using namespace modeltest;

TEST(Reset, StartValuesFollowTheDrawOrderAndAreTheSameForEveryCountry) {
  Model m(777);
  // The first game of a run with a fixed seed is seeded with that seed; the seven start values
  // are one uniform draw each, in model order.
  engine::Random r(777);
  const double unempl = 4 + 2 * r.uniform(), profit = 4 + 2 * r.uniform(),
               deficit = 4 + 2 * r.uniform(), col = 4 + 2 * r.uniform(), spend = 4.5 + r.uniform(),
               gdp = 4 + 2 * r.uniform(), gap = 4 + 2 * r.uniform();
  for (int c = 0; c < NUMCOUNTRIES; ++c) {
    const auto& E = BB.econState[static_cast<size_t>(c)];
    for (Econ k : all<Econ>())
      ASSERT_EQ(E[k].size(), 1) << keyName(k);
    EXPECT_EQ(E[Econ::unempl][1], unempl);
    EXPECT_EQ(E[Econ::profit][1], profit);
    EXPECT_EQ(E[Econ::deficit][1], deficit);
    EXPECT_EQ(E[Econ::col][1], col);
    EXPECT_EQ(E[Econ::consumerSpend][1], spend);
    EXPECT_EQ(E[Econ::GDP][1], gdp);
    EXPECT_EQ(E[Econ::gap][1], gap);
  }
}

TEST(Reset, StartValuesStayInTheirRangesOverManyGames) {
  Model m(std::nullopt);
  for (int game = 0; game < 200; ++game) {
    m.reset();
    for (Econ k : all<Econ>()) {
      const double v = BB.econState[3][k][1];
      const double lo = k == Econ::consumerSpend ? 4.5 : 4, hi = k == Econ::consumerSpend ? 5.5 : 6;
      ASSERT_GE(v, lo) << keyName(k);
      ASSERT_LT(v, hi) << keyName(k);
    }
  }
}

TEST(Reset, PerCountryTablesStartAfresh) {
  Model m;
  lobal.set("taxTop", 41);
  // Play a little: the reset must undo all of it.
  BB.deltas[1][Coef::priceIndex] = 3;
  BB.changedState[1].set(Econ::profit, 0.4);
  BB.currentValues[2][Product::science] = 31;
  BB.populations[2] = 18;
  BB.tradePrices[0][Product::education] = 1.3;
  BB.taxChoices[4][TaxKind::taxTop] = 45;
  BB.countries[0].prio = {Product::science, Product::education};
  BB.treaties[0][Product::agriculture] = 1;
  BB.brokenTreaties[1][Product::security] = 2;
  BB.doneSets[3].calculate = true;
  BB.choices[3].set(1, {Product::science, Product::education});
  BB.busted.push_back({2, {Econ::unempl}});
  BB.econState[0][Econ::GDP].set(2, 7);
  lobal.set("decade", 4);
  m.reset();

  EXPECT_EQ(lobal.integer("decade"), 1);
  for (size_t c = 0; c < NUMCOUNTRIES; ++c) {
    for (Coef k : all<Coef>()) {
      EXPECT_EQ(BB.deltas[c][k], 0) << keyName(k);
      EXPECT_TRUE(BB.changedState[c].has(k)) << keyName(k);
      EXPECT_EQ(BB.changedState[c].get(k), 0) << keyName(k);
      EXPECT_EQ(BB.starts[c][k], *lobal.find(std::string(keyName(k)))) << keyName(k);
    }
    EXPECT_FALSE(BB.changedState[c].has(Econ::profit));
    EXPECT_EQ(BB.populations[c], 20);
    for (Product p : all<Product>()) {
      EXPECT_EQ(BB.currentValues[c][p], 20);
      EXPECT_EQ(BB.tradePrices[c][p], 1);
      EXPECT_EQ(BB.treaties[c][p], NOCOUNTRY);
      EXPECT_EQ(BB.brokenTreaties[c][p], NOCOUNTRY);
    }
    for (TaxKind k : Blackboard::taxOptions)
      EXPECT_EQ(BB.taxChoices[c][k], 10);
    EXPECT_FALSE(BB.countries[c].prio[0] || BB.countries[c].prio[1]);
    EXPECT_EQ(BB.countries[c].tax[0], "noChange");
    EXPECT_FALSE(BB.doneSets[c].calculate);
    EXPECT_TRUE(BB.choices[c].empty());
    EXPECT_EQ(BB.pcolors[c], Blackboard::playerColors[c]);
    EXPECT_EQ(BB.econState[c][Econ::GDP].size(), 1);
  }
  EXPECT_TRUE(BB.busted.empty());
  // starts holds the settings as they were at the reset, flags included.
  EXPECT_EQ(BB.starts[0][Coef::taxTop], 41);
  EXPECT_EQ(BB.starts[0][Coef::useCards], false);
  EXPECT_FALSE(gameStarted);
}

TEST(Reset, StartsFollowEachChangeOfTheSettingsBetweenGames) {
  Model m;
  struct Step {
    Json value; // what taxTop is set to before the reset
    Json::value_t kind;
  };
  const Step steps[] = {{41, Json::value_t::number_integer},
                        {41.0, Json::value_t::number_float}, // equal to 41, another kind
                        {41.0, Json::value_t::number_float},
                        {"41", Json::value_t::string},
                        {42, Json::value_t::number_integer}};
  for (const Step& s : steps) {
    lobal.set("taxTop", s.value);
    m.reset();
    for (size_t c = 0; c < NUMCOUNTRIES; ++c) {
      EXPECT_EQ(BB.starts[c][Coef::taxTop], s.value) << s.value.dump();
      EXPECT_EQ(BB.starts[c][Coef::taxTop].type(), s.kind) << s.value.dump();
    }
  }
}

// The reset keeps its copy of the settings between games while only the decade moves; any
// other way of writing the table must reach the next game's starts.
TEST(Reset, StartsFollowEveryWayOfWritingTheSettings) {
  Model m;
  lobal.set("taxTop", 30);
  m.reset();
  ASSERT_EQ(BB.starts[4][Coef::taxTop], 30);
  const struct {
    const char* how;
    std::function<void()> write;
    Json expect;
  } writes[] = {
      {"index", [] { lobal["taxTop"] = 31; }, 31},
      {"data", [] { lobal.data()["taxTop"] = 32; }, 32},
      {"remove", [] { lobal.remove("taxTop"); }, Json()},
      {"set", [] { lobal.set("taxTop", 33); }, 33},
      {"replace",
       [] {
         Json whole = std::as_const(lobal).data();
         whole["taxTop"] = 34;
         lobal.replace(whole);
       },
       34},
  };
  for (const auto& w : writes) {
    w.write();
    lobal.set("decade", 5); // between the write and the reset, as a game's decades do
    m.reset();
    EXPECT_EQ(BB.starts[4][Coef::taxTop], w.expect) << w.how;
  }
}

TEST(Reset, ANewGameInheritsNoBudgetCutAndNoWarnings) {
  Model m;
  BB.PCTAVAIL = 92; // a population catastrophe in the last decade
  BB.warnings.push_back({1, {Econ::unempl}});
  m.reset();
  EXPECT_EQ(BB.PCTAVAIL, 100);
  EXPECT_TRUE(BB.warnings.empty());
}

TEST(Reset, SeedingMakesGamesDistinctAndFixedSeedsReplayable) {
  auto startOf = [] { return BB.econState[0][Econ::unempl][1]; };
  {
    // No seed: resets in the same second (the virtual clock stands still) differ.
    Model m(std::nullopt);
    const double first = startOf();
    m.reset();
    EXPECT_NE(startOf(), first);
  }
  double game1, game2;
  {
    Model m(99);
    game1 = startOf();
    m.reset();
    game2 = startOf();
    EXPECT_NE(game1, game2);
  }
  {
    // The same seed replays the same sequence of games; game n is seed + n - 1.
    Model m(99);
    EXPECT_EQ(startOf(), game1);
    m.reset();
    EXPECT_EQ(startOf(), game2);
  }
  {
    Model m(100);
    EXPECT_EQ(startOf(), game2);
  }
}

TEST(Reset, LoadSetsSimulatedCountriesAndKeepsTheTurnFieldsOnReset) {
  Model m;
  lobal.set("numPlayers", 2);
  loadBlackboard({&m.ui, 1});
  ASSERT_EQ(BB.NPCs.size(), 3u);
  EXPECT_EQ(BB.countryName(BB.NPCs[0]), "Sinhasa");
  EXPECT_EQ(BB.countryName(BB.NPCs[2]), "Xingha");
  BB.currentPlayer = 1;
  BB.step = model::Step::taxes;
  BB.foreignAid[0] = 3;
  BB.lowestEcons[3] = Econ::gap;
  m.reset();
  EXPECT_EQ(BB.currentPlayer, 1);
  EXPECT_EQ(model::toText(BB.step), "taxes");
  EXPECT_EQ(BB.foreignAid[0], 3);
  EXPECT_EQ(BB.lowestEcons[3], Econ::gap);
  EXPECT_EQ(BB.NPCs.size(), 3u);
}

TEST(Reset, StoredEffectOverridesReplaceDefaultsOnlyWithNumbers) {
  testkit::Toolkit tk;
  lobal["prio"] = {{"security", {{"priceIndex", 0}, {"randPct", false}, {"execSalaries", "x"}}},
                   {"science", {{"workerSalaries", -0.5}, {"nonsense", 1}}}};
  lobal["tax"] = {{"taxCorp", {{"execSalaries", 0.25}}}};
  BB = Blackboard{};
  loadBlackboard({nullptr, 5});
  EXPECT_EQ(BB.priorityEffects[Product::security][Param::priceIndex], 0);   // 0 is a value
  EXPECT_EQ(BB.priorityEffects[Product::security][Param::randPct], 1);      // false is not
  EXPECT_EQ(BB.priorityEffects[Product::security][Param::execSalaries], 0); // default kept
  EXPECT_EQ(BB.priorityEffects[Product::science][Param::workerSalaries], -0.5);
  EXPECT_EQ(BB.priorityEffects[Product::science][Param::priceIndex], -1);
  EXPECT_EQ(BB.taxEffects[TaxKind::taxCorp][Param::execSalaries], 0.25);
  EXPECT_EQ(BB.taxEffects[TaxKind::taxCorp][Param::priceIndex], 0.25);
  EXPECT_EQ(BB.taxEffects[TaxKind::nochange][Param::priceIndex], 0);
  EXPECT_TRUE(tk.hasLineContaining("prio.security.execSalaries"));
  // Every priority and tax kind has an entry in the overrides afterwards.
  for (auto name : Blackboard::products)
    EXPECT_TRUE(lobal["prio"].contains(std::string(name)));
  for (TaxKind k : all<TaxKind>())
    EXPECT_TRUE(lobal["tax"].contains(std::string(keyName(k))));
  // The reset does not rebuild them.
  BB.priorityEffects[Product::education][Param::priceIndex] = -0.25;
  tk.rt->bus().broadcast(engine::Event("resetGame"));
  EXPECT_EQ(BB.priorityEffects[Product::education][Param::priceIndex], -0.25);
}

TEST(Vocabulary, NamesResolveBothWays) {
  Model m;
  EXPECT_EQ(BB.countryIndex("Bucillo"), 3);
  EXPECT_EQ(BB.countryIndex("Atlantis"), NOCOUNTRY);
  EXPECT_EQ(BB.countryName(NOCOUNTRY), "none");
  BB.countryNames[1] = "Ostrava"; // replaced from the card table
  EXPECT_EQ(BB.countryIndex("Ostrava"), 1);
  EXPECT_EQ(fromKey<Econ>("consumerSpend"), Econ::consumerSpend);
  EXPECT_EQ(fromKey<Coef>("militSpend"), Coef::militSpend);
  EXPECT_EQ(fromKey<Product>("Science"), std::nullopt);
  EXPECT_EQ(*lookup(Blackboard::prodInverse, "tax top 10%"), "taxTop");
  EXPECT_EQ(lookup(Blackboard::prodInverse, "tax mid 50%"), nullptr);
  EXPECT_EQ(*lookup(Blackboard::prodInverse, "tax middle 50%"), "taxMid");
  EXPECT_EQ(Blackboard::label(Econ::gap), "Wealth Gap");
  EXPECT_EQ(Blackboard::label(Econ::consumerSpend), "Consumer Spend");
  const KeyList* sc = lookup(Blackboard::inverseEcon, "social contract");
  ASSERT_TRUE(sc && sc->list);
  EXPECT_EQ(sc->size, 2u);
  // Every BALANCES key is a coefficient the model knows, and the other way round.
  EXPECT_EQ(BALANCES.size(), COUNT<Coef>);
  for (const auto& [key, value] : BALANCES.items())
    EXPECT_TRUE(fromKey<Coef>(key)) << key;
  // At the start a country's top and corporate taxes lie 15 and 20 points below reference.
  EXPECT_EQ(Blackboard::taxDefaults[TaxKind::taxTop] - Blackboard::taxSetup[TaxKind::taxTop], 15);
  EXPECT_EQ(Blackboard::taxDefaults[TaxKind::taxCorp] - Blackboard::taxSetup[TaxKind::taxCorp], 20);
}

TEST(Choices, TaxTextSitsBesideThePairOfItsDecade) {
  DecadeChoices ch;
  ch.set(2, {Product::science, Product::education});
  ch.setTax(2, "taxCorp:40");
  ch.set(2, {Product::security, Product::humanities}); // a new pair keeps the text
  EXPECT_EQ(ch.tax(2), "taxCorp:40");
  EXPECT_EQ(ch.get(2), (std::array<Product, 2>{Product::security, Product::humanities}));
  EXPECT_FALSE(ch.get(1)); // made on the way, holds nothing
  EXPECT_FALSE(ch.tax(1));
  ch.setTax(4, "taxTop:45"); // a text alone, past the end
  EXPECT_EQ(ch.tax(4), "taxTop:45");
  EXPECT_FALSE(ch.get(4));
  EXPECT_FALSE(ch.tax(5));
  ch.setTax(0, "ignored");
  EXPECT_FALSE(ch.tax(0));
  ch.clear();
  EXPECT_TRUE(ch.empty());
  EXPECT_FALSE(ch.tax(2));
}
