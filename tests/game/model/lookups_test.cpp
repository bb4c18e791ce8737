// The shared look-ups (cards by number, display names, the decade's unfinished countries) and
// the check-then-apply choices.
#include <gtest/gtest.h>

#include "game/model/choices.h"
#include "game/model/lookups.h"
#include "tests/game/model/model_fixture.h"

using common::lobal;

namespace {

using namespace model;

// These tests drive the card and name look-ups and the choice functions directly against the
// global blackboard, then check the answer and what was left in BB. The Model base resets the
// globals for each test, and SetUp puts twelve known cards in place of whatever was loaded. The
// choice tests run as short games in which a later call depends on what an earlier one stored, so
// their lines cannot be reordered.
class Lookups : public ::testing::Test, public modeltest::Model {
protected:
  void SetUp() override {
    BB.cards.clear();
    // Codes are padded to two digits, VL01 to VL12, because the look-up pads a typed "7" to "07"
    // before it compares.
    for (int n = 1; n <= 12; ++n)
      BB.cards.push_back({"PRIORITY", "s" + std::to_string(n), "Education",
                          n < 10 ? "VL0" + std::to_string(n) : "VL" + std::to_string(n),
                          std::to_string(n), ""});
  }
};

TEST_F(Lookups, FindCardReadsTheFirstDigitsAsText) {
  // Only the first run of digits counts, so "x12y3" is card 12. The two long rows hold more digits
  // than an integer type can take: leading zeros must still reduce to 7, and a huge number must
  // end as not found instead of overflowing.
  struct Case {
    const char* text;
    int card; // 0: not found
  } cases[] = {{"7", 7},
               {"07", 7},
               {"007", 7},
               {"card 12", 12},
               {"x12y3", 12},
               {"no digits", 0},
               {"", 0},
               {"0", 0},
               {"13", 0},
               {"000000000000000000000000000007", 7},
               {"123456789012345678901234567890", 0}};
  for (const auto& c : cases) {
    const CardRecord* r = utils::findCard(c.text);
    EXPECT_EQ(utils::cardNumber(r), c.card) << c.text;
  }
  // A plain substring: VL1 in "VL12" is no match for 1, but "01" is VL01.
  EXPECT_EQ(utils::cardNumberText("1"), "01");
  EXPECT_EQ(utils::cardNumberText("123"), "123");
}

// Card 7 still carries VL07 further down the list, so the order of the records decides. The 3 also
// shows that the number is not derived from the matched code.
TEST_F(Lookups, FindCardTakesTheFirstMatchingRecord) {
  BB.cards[2].qrcode = "VL07"; // card 3 also carries VL07
  EXPECT_EQ(utils::cardNumber(utils::findCard("7")), 3);
}

TEST_F(Lookups, DisplayNamesFallBackToTheKey) {
  EXPECT_EQ(utils::DN("GDP"), "Gross Domestic Product");
  EXPECT_EQ(utils::DN("foo"), "foo");
}

TEST_F(Lookups, NotDoneAllIsFalseOnlyWhenAllFiveAreCalculated) {
  for (int c = 0; c < NUMCOUNTRIES; ++c) {
    // Checked before the flag of country c is set, so the loop covers zero to four finished
    // countries.
    EXPECT_TRUE(utils::notDoneAll()) << c;
    BB.doneSets[static_cast<size_t>(c)].calculate = true;
  }
  EXPECT_FALSE(utils::notDoneAll());
}

TEST_F(Lookups, PrioritiesAreChosenInOrderAndDiffer) {
  EXPECT_FALSE(choices::choosePriority(0, 2, Product::science)); // no first yet
  EXPECT_TRUE(choices::choosePriority(0, 1, Product::education));
  EXPECT_FALSE(BB.doneSets[0].priorities);
  // The second choice may not repeat the first. The refused calls here must leave the first choice
  // alone, as the prio checks below confirm.
  EXPECT_FALSE(choices::choosePriority(0, 2, Product::education));
  EXPECT_FALSE(choices::choosePriority(0, 3, Product::science));
  EXPECT_FALSE(choices::choosePriority(NOCOUNTRY, 1, Product::science));
  EXPECT_TRUE(choices::choosePriority(0, 2, Product::science));
  EXPECT_EQ(BB.countries[0].prio[0], Product::education);
  EXPECT_EQ(BB.countries[0].prio[1], Product::science);
  // The flag rises only with the second choice; after the first it was still false.
  EXPECT_TRUE(BB.doneSets[0].priorities);
}

TEST_F(Lookups, TaxStepsStayWithin0To100) {
  BB.taxChoices[0][TaxKind::taxTop] = 95;
  // 95 + 5 reaches the upper bound exactly and is allowed; the next step would give 105, so it
  // returns nullopt and the stored 100 stays.
  EXPECT_EQ(choices::changeTax(0, TaxKind::taxTop, 5), 100);
  EXPECT_EQ(choices::changeTax(0, TaxKind::taxTop, 5), std::nullopt);
  EXPECT_EQ(BB.taxChoices[0][TaxKind::taxTop], 100);
  BB.taxChoices[0][TaxKind::taxMid] = 0;
  EXPECT_EQ(choices::changeTax(0, TaxKind::taxMid, -5), std::nullopt);
  // 10 would lie within the range, so here it is the size of the step that is refused.
  EXPECT_EQ(choices::changeTax(0, TaxKind::taxMid, 10), std::nullopt);
  EXPECT_EQ(BB.taxChoices[0][TaxKind::taxMid], 0);
}

TEST_F(Lookups, TaxChoiceForeignAidAndDetailedSpend) {
  EXPECT_FALSE(choices::chooseTax(0, "noChange", "noChange"));
  EXPECT_FALSE(choices::chooseTax(0, "taxMid", "more"));
  EXPECT_TRUE(choices::chooseTax(0, "taxMid", "noChange"));
  EXPECT_TRUE(BB.doneSets[0].taxes);

  // The aid must be given before the spending checks below, since it lowers what country 0 may
  // spend.
  EXPECT_TRUE(choices::setForeignAid(0, 0)); // the own country too
  EXPECT_TRUE(BB.lowestEcons[0].has_value());
  EXPECT_FALSE(choices::setForeignAid(0, 2)); // once a decade
  EXPECT_EQ(BB.foreignAid[0], 0);

  ByKey<Product, double> s{};
  s[Product::education] = 0.5;
  s[Product::science] = 0.5;
  // 0.5 + 0.5 is the full budget, which is too much after giving aid; 0.5 + 0.45 meets the 95 %
  // exactly.
  EXPECT_FALSE(choices::setPrioritySelections(0, s)); // a giver spends 95 %
  s[Product::science] = 0.45;
  EXPECT_TRUE(choices::setPrioritySelections(0, s));
  s[Product::science] = 0.43;
  s[Product::security] = 0.07;
  // Country 1 gave no aid and 0.5 + 0.43 + 0.07 makes a full 100 %, so only the uneven shares 43
  // and 7 can be the reason for the refusal.
  EXPECT_FALSE(choices::setPrioritySelections(1, s)); // no multiples of 5 %
}

TEST_F(Lookups, ANewGameSimulatesTheCountriesNobodyTook) {
  lobal.set("remote", false);
  BB.NPCs.clear();
  // The repeated 0 counts once: two distinct players leave countries 1, 3 and 4 to be simulated.
  choices::setUpPlayers({2, 0, 0});
  EXPECT_EQ(std::vector<int>(BB.NPCs.begin(), BB.NPCs.end()), (std::vector<int>{1, 3, 4}));
  EXPECT_EQ(lobal.integer("numPlayers"), 2);
  EXPECT_FALSE(BB.isSimulated[0]);
  EXPECT_TRUE(BB.isSimulated[1]);
  lobal.set("remote", true);
  BB.NPCs.clear();
  choices::setUpPlayers({});
  EXPECT_EQ(BB.NPCs.size(), 5u);
  EXPECT_EQ(lobal.integer("numPlayers"), 2); // unchanged in a networked game
}

} // namespace
