// Reading catastrophe cards, applying them with their mitigations, and treaties.
#include <gtest/gtest.h>

#include "game/model/cycle/catastrophes.h"
#include "tests/game/model/cycle/cycle_fixture.h"

namespace {

using namespace cycletest;
using namespace model::catastrophes;
constexpr int ALHAMBRA = 0, LAUCATAN = 1, SINHASA = 2;

// One card text with the changes expected from it; an empty set or a false flag means that the
// text must move nothing of that kind.
struct EffectCase {
  const char* text;
  EconSet upEcon, downEcon;
  KeySet<Product> upProd, downProd;
  bool upPop, downPop;
};

TEST(CatastropheText, EffectItemsReadOnlyTheVerbAndTheSecondWord) {
  // Items are split at a semicolon followed by a space; without the space the second word becomes
  // "agriculture;increase" and matches nothing. The verb must come first and in lower case, while
  // the second word may be capitalised. "increased" and "reduce" count as verbs, "raise" does not.
  // "cost of living" and "wealth gap" fail because their second words, "cost" and "wealth", are
  // not known; "prices" is the word that reaches col.
  const EffectCase cases[] = {
      {"decrease agriculture; increase unemployment",
       {Econ::unempl},
       {},
       {},
       {Product::agriculture},
       false,
       false},
      {"Increase unemployment", {}, {}, {}, {}, false, false},
      {"decrease cost of living", {}, {}, {}, {}, false, false},
      {"decrease population", {}, {}, {}, {}, false, true},
      {"increase Prices; reduce consumer,",
       {Econ::col},
       {Econ::consumerSpend},
       {},
       {},
       false,
       false},
      {"increased gdp; decreased security", {Econ::GDP}, {}, {}, {Product::security}, false, false},
      {"sharply increase gdp", {}, {}, {}, {}, false, false},
      {"increase taxes; increase", {}, {}, {}, {}, false, false},
      {"decrease wealth gap; raise profit", {}, {}, {}, {}, false, false},
      {"decrease agriculture;increase unemployment", {}, {}, {}, {}, false, false},
  };
  for (const auto& c : cases) {
    const Changes ch = parseEffects(c.text);
    EXPECT_EQ(ch.upEcon, c.upEcon) << c.text;
    EXPECT_EQ(ch.downEcon, c.downEcon) << c.text;
    EXPECT_EQ(ch.upProd, c.upProd) << c.text;
    EXPECT_EQ(ch.downProd, c.downProd) << c.text;
    EXPECT_EQ(ch.upPopulation, c.upPop) << c.text;
    EXPECT_EQ(ch.downPopulation, c.downPop) << c.text;
  }
}

TEST(CatastropheText, MitigationNamesOneThingAfterReducedBy) {
  struct Case {
    const char* text;
    std::vector<Product> products;
    std::vector<std::string> econs, treaty;
  };
  // A product word fills products, unless "treaty" follows it. Some phrases widen to several
  // indicators: social contract to two, overall tax rate to three. Spaces around the name are
  // dropped. A word that is not recognised is kept in econs as written, so a caller must still
  // check that it is a key.
  const Case cases[] = {
      {"Harm reduced by healthcare", {Product::healthcare}, {}, {}},
      {"reduced by social contract", {}, {"unempl", "gap"}, {}},
      {"reduced by low deficit", {}, {"deficit"}, {}},
      {"reduced by  gdp  ", {}, {"GDP"}, {}},
      {"Harm reduced by agriculture treaty", {}, {}, {"agriculture"}},
      {"reduced by overall tax rate", {}, {"taxTop", "taxCorp", "taxMid"}, {}},
      {"reduced by Healthcare", {}, {"Healthcare"}, {}}, // not lower case: no key
      {"reduced by population", {}, {"population"}, {}},
      {"Nothing softens this one", {}, {}, {}},
  };
  for (const auto& c : cases) {
    const Mitigations m = parseMitigation(c.text);
    EXPECT_EQ(m.products, c.products) << c.text;
    EXPECT_EQ(m.econs, c.econs) << c.text;
    EXPECT_EQ(m.treaty, c.treaty) << c.text;
  }
}

// The effects land in subtopic and the mitigation in helper, the two texts that are parsed when
// the card is applied. With the default empty mitigation the change has its full size.
CardRecord card(const char* effects, const char* mitigation = "") {
  return {"CATASTROPHE", effects, "", "", "50", mitigation};
}

TEST(CatastropheApply, LowersAgricultureAndRaisesUnemploymentEverywhere) {
  Cycle g;
  Cycle::setAll(5);
  // A different starting value for one country shows that the change is a share of the current
  // value, not a fixed step: 5 becomes 5.4 and 6 becomes 6.48.
  Cycle::setEcon(SINHASA, 1, {{Econ::unempl, 6}});
  applyCatastrophe(card("decrease agriculture; increase unemployment"), 0.08);
  for (int c = 0; c < NUMCOUNTRIES; ++c) {
    EXPECT_NEAR(BB.currentValues[static_cast<size_t>(c)][Product::agriculture], 18.4, 1e-12);
    EXPECT_EQ(BB.currentValues[static_cast<size_t>(c)][Product::science], 20);
    EXPECT_NEAR(BB.econState[static_cast<size_t>(c)][Econ::profit][1], 5, 0);
  }
  EXPECT_NEAR(BB.econState[ALHAMBRA][Econ::unempl][1], 5.4, 1e-12);
  EXPECT_NEAR(BB.econState[SINHASA][Econ::unempl][1], 6.48, 1e-12);
}

TEST(CatastropheApply, PopulationLossCutsBudgetPopulationAndSpending) {
  Cycle g;
  Cycle::setAll(5);
  applyCatastrophe(card("decrease population"), 0.08);
  // The 8 percent comes off three things: the available budget goes from 100 to 92, population
  // from 20 to 18.4 and consumer spending from 5 to 4.6.
  EXPECT_NEAR(BB.PCTAVAIL, 92, 1e-12);
  for (int c = 0; c < NUMCOUNTRIES; ++c) {
    EXPECT_NEAR(*BB.populations[static_cast<size_t>(c)], 18.4, 1e-12);
    EXPECT_NEAR(BB.econState[static_cast<size_t>(c)][Econ::consumerSpend][1], 4.6, 1e-12);
  }
  // The budget percentage is set from 100 again and does not build on the 92 left by the first
  // card: 100 + 5 gives 105.
  applyCatastrophe(card("increase population"), 0.05);
  EXPECT_NEAR(BB.PCTAVAIL, 105, 1e-12);
}

TEST(CatastropheApply, ACardWhoseTextsChangeIsReadAgain) {
  // The texts of a card are read once and kept; the same record with new texts, and a second
  // application of the old ones, must each follow their own texts.
  Cycle g;
  CardRecord c = card("decrease agriculture", "Harm reduced by healthcare");
  BB.currentValues[ALHAMBRA][Product::healthcare] = 30; // surplus 10
  applyCatastrophe(c, 0.1);
  // The surplus of 10 gives a factor of 1 + 10 / 50 = 1.2, so the change is 1.2 * 0.1 * 20 = 2.4
  // and 17.6 remains.
  EXPECT_NEAR(BB.currentValues[ALHAMBRA][Product::agriculture], 20 - 1.2 * 0.1 * 20, 1e-12);
  // The same object now has other texts, so a parse remembered by the record's address would be
  // stale. Security rises by the plain 10 percent to 22 although the healthcare surplus is still
  // there, because the helper is empty.
  c.subtopic = "increase security";
  c.helper.clear();
  applyCatastrophe(c, 0.1);
  EXPECT_NEAR(BB.currentValues[ALHAMBRA][Product::security], 22, 1e-12);
  EXPECT_NEAR(BB.currentValues[ALHAMBRA][Product::agriculture], 17.6, 1e-12);
  // The old texts return in a new record and with another size. The size must come from this call,
  // not from the first one: 1.2 * 0.5 * 17.6 = 10.56 is taken off.
  applyCatastrophe(card("decrease agriculture", "Harm reduced by healthcare"), 0.5);
  EXPECT_NEAR(BB.currentValues[ALHAMBRA][Product::agriculture], 17.6 - 1.2 * 0.5 * 17.6, 1e-12);
}

TEST(CatastropheApply, ProductMitigationScalesByTheSurplus) {
  Cycle g;
  BB.currentValues[ALHAMBRA][Product::healthcare] = 30; // surplus 10
  BB.currentValues[LAUCATAN][Product::healthcare] = 10; // surplus -10
  applyCatastrophe(card("decrease agriculture", "Harm reduced by healthcare"), 0.1);
  // The factor is 1 + surplus / 50, with the surplus measured against the population of 20.
  // Alhambra gets 1.2 and ends at 17.6, Laucatan 0.8 and 18.4, Sinhasa, with no surplus, 1 and 18.
  EXPECT_NEAR(BB.currentValues[ALHAMBRA][Product::agriculture], 20 - 1.2 * 0.1 * 20, 1e-12);
  EXPECT_NEAR(BB.currentValues[LAUCATAN][Product::agriculture], 20 - 0.8 * 0.1 * 20, 1e-12);
  EXPECT_NEAR(BB.currentValues[SINHASA][Product::agriculture], 18, 1e-12);
}

TEST(CatastropheApply, SocialContractCountsUnemploymentAsTheLoopHasChangedIt) {
  Cycle g;
  Cycle::setAll(5);
  Cycle::setEcon(ALHAMBRA, 1, {{Econ::gap, 10}});
  applyCatastrophe(card("increase unemployment; decrease profit", "reduced by social contract"),
                   0.1);
  // unempl first: f = 1.1 * 1.2; then profit with the new unemployment of 5.66.
  EXPECT_NEAR(BB.econState[ALHAMBRA][Econ::unempl][1], 5.66, 1e-12);
  // The factor is worked out afresh for this indicator. With the new unemployment profit falls by
  // about 0.668; with the old value of 5 it would fall by 0.66, a gap the tolerance is tight
  // enough to show.
  EXPECT_NEAR(BB.econState[ALHAMBRA][Econ::profit][1], 5 - (1 + 5.66 / 50) * 1.2 * 0.1 * 5, 1e-12);
}

TEST(CatastropheApply, LowDeficitMitigatesNothingAboveMinusFifty) {
  Cycle g;
  Cycle::setAll(5);
  Cycle::setEcon(ALHAMBRA, 1, {{Econ::deficit, 6}});
  Cycle::setEcon(LAUCATAN, 1, {{Econ::deficit, -60}}); // g = -0.2: f = 0.2
  applyCatastrophe(card("decrease profit", "reduced by low deficit"), 0.1);
  // At a deficit of 6 the full 10 percent applies and profit drops to 4.5. At -60 only a fifth of
  // it does, which leaves 4.9.
  EXPECT_NEAR(BB.econState[ALHAMBRA][Econ::profit][1], 4.5, 1e-12);
  EXPECT_NEAR(BB.econState[LAUCATAN][Econ::profit][1], 5 - 0.2 * 0.1 * 5, 1e-12);
}

TEST(CatastropheApply, TreatiesDampTheirProductAndTheirTopicsIndicators) {
  Cycle g;
  Cycle::setAll(5);
  // One call enters the treaty for both partners, as the check on Sinhasa's side shows.
  makeTreaty(ALHAMBRA, SINHASA, Product::agriculture);
  EXPECT_EQ(BB.treaties[SINHASA][Product::agriculture], ALHAMBRA);
  applyCatastrophe(card("decrease agriculture; decrease gdp", "reduced by agriculture treaty"),
                   0.1);
  // A treaty leaves 2 percent of the change: agriculture loses 0.04 instead of 2. GDP is damped as
  // well, losing 0.01 instead of 0.5, because it belongs to the treaty's topic. Laucatan has no
  // treaty and takes both in full.
  EXPECT_NEAR(BB.currentValues[ALHAMBRA][Product::agriculture], 20 - 0.02 * 0.1 * 20, 1e-12);
  EXPECT_NEAR(BB.currentValues[LAUCATAN][Product::agriculture], 18, 1e-12);
  EXPECT_NEAR(BB.econState[SINHASA][Econ::GDP][1], 5 - 0.02 * 0.1 * 5, 1e-12);
  EXPECT_NEAR(BB.econState[LAUCATAN][Econ::GDP][1], 4.5, 1e-12);
}

TEST(CatastropheApply, SizeIsOneBellDrawAroundTheMeanPercent) {
  Cycle g;
  g.draws.clear();
  // Without a size argument the function draws the size itself and returns it as a fraction. Three
  // draws of at most 14 make up one size, which therefore stays between 0.01 and 0.14.
  const double p = applyCatastrophe(card("decrease gdp"));
  ASSERT_EQ(g.draws.size(), 3u);
  for (const auto& d : g.draws)
    EXPECT_EQ(d.max, 14);
  EXPECT_GE(p, 0.01);
  EXPECT_LE(p, 0.14);
}

TEST(Treaties, LeavingATreatyTopicOutBreaksItForBothPartners) {
  Cycle g;
  makeTreaty(ALHAMBRA, LAUCATAN, Product::security);
  makeTreaty(ALHAMBRA, SINHASA, Product::education);
  // Cleared so that the alert about the break is the one call counted below.
  g.ui.calls.clear();
  // The two products are Alhambra's present topics. Security is among them and its treaty stands;
  // education is not, so that treaty breaks.
  checkBrokenTreaties(ALHAMBRA, Product::security, Product::science);
  ASSERT_EQ(g.ui.calls.size(), 1u);
  EXPECT_EQ(g.ui.calls[0], "microAlert Broken treaty\n\nEDUCATION with Sinhasa");
  // Both directions have to be cleared together, and brokenTreaties keeps on each side who the
  // partner was.
  EXPECT_EQ(BB.treaties[ALHAMBRA][Product::education], NOCOUNTRY);
  EXPECT_EQ(BB.treaties[SINHASA][Product::education], NOCOUNTRY);
  EXPECT_EQ(BB.brokenTreaties[ALHAMBRA][Product::education], SINHASA);
  EXPECT_EQ(BB.brokenTreaties[SINHASA][Product::education], ALHAMBRA);
  EXPECT_EQ(BB.treaties[ALHAMBRA][Product::security], LAUCATAN);
  EXPECT_EQ(BB.treaties[LAUCATAN][Product::security], ALHAMBRA);
}

} // namespace
