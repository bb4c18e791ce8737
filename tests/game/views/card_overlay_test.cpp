// The catastrophe card overlay: its layout at two aspect ratios, its texts, its console line and
// where each tap goes.
#include <gtest/gtest.h>

#include "game/views/card_overlay.h"
#include "tests/game/views/editor_fixture.h"

using model::BB;

namespace {

// Finds a card by its number in BB.cards, which SetUp fills, and returns a copy. A number that
// isn't there gives an empty record and no failure.
model::CardRecord card(const std::string& num) {
  for (const auto& c : BB.cards)
    if (c.cardnum == num) return c;
  return {};
}

struct Card : ::testing::Test {
  editorkit::Screen s;
  // Counts the runs of the return function that show() hands to the overlay. It keeps rising
  // through a test, so checks in a loop compare it with its value before the tap.
  int returns = 0;
  // Builds the overlay and puts it on the stage, where the tap tests can reach it. The comma
  // expression counts the call and then yields true as the listener's result.
  common::PanelGroup show(const model::CardRecord& c) {
    auto g = views::showCard(c, [this](const engine::TapEvent&) { return ++returns, true; });
    if (g) s.d().stage()->insert(g);
    return g;
  }
  // Gives null both for a name the group doesn't hold and for one that is no display object, so
  // the tests can read null as "not drawn". Using find leaves refs unchanged, where operator[]
  // would add an entry.
  static engine::DisplayRef part(const common::PanelGroup& g, const std::string& name) {
    auto it = g->refs.find(name);
    return it == g->refs.end() ? nullptr
                               : std::dynamic_pointer_cast<engine::DisplayObject>(it->second);
  }
  void SetUp() override {
    // The fields run topic, subtopic, priority, qrcode, cardnum, helper. The three subtopics
    // differ on population: it falls on card 50, is not named on 51 and rises on 54.
    BB.cards = {{"CATASTROPHE", "decrease population; increase unemployment; decrease profit",
                 "Pandemic", "VL50", "50", "Harm reduced by healthcare"},
                {"CATASTROPHE", "decrease agriculture; increase prices", "Drought", "VL51", "51",
                 "Harm reduced by agriculture treaty"},
                {"CATASTROPHE", "increase population; increase prices; increase education",
                 "Baby boom", "VL54", "54", "Strain reduced by education"}};
  }
};

TEST_F(Card, LayoutAtTheStandardAspect) {
  // The positions below hold for this ratio, 1200 / 1920, so the test stops here if the screen has
  // another. The side texts then stand 0.35 of the width from the centre: 0.35 * 1920 = 672.
  ASSERT_DOUBLE_EQ(common::ASPRAT, 0.625);
  auto g = show(card("50"));
  EXPECT_EQ(g->x(), common::halfW);
  EXPECT_EQ(g->y(), common::halfH);
  EXPECT_EQ(part(g, "left")->x(), -672);
  EXPECT_EQ(part(g, "right")->x(), 672);
  auto face = std::dynamic_pointer_cast<engine::Image>(part(g, "card"));
  EXPECT_EQ(face->file(), "cards/Velbora_50.jpg");
  EXPECT_DOUBLE_EQ(face->height(), 1020);
  EXPECT_NEAR(face->width(), 728.04, 0.005);
  // Half the card's width plus 90: 364.02 + 90 = 454.02. The exit is 150 wide, which leaves a gap
  // of 15 beside the card.
  EXPECT_NEAR(part(g, "exit")->x(), 454.02, 0.005);
  EXPECT_EQ(part(g, "exit")->y(), -505);
  EXPECT_EQ(part(g, "exit")->width(), 150);
  EXPECT_TRUE(s.has("CATASTROPHE!", g));
  EXPECT_TRUE(s.hasLine(
      R"(card: {"cardnum":"50","helper":"Harm reduced by healthcare","priority":"Pandemic",)"
      R"("qrcode":"VL50","subtopic":"decrease population; increase unemployment; decrease )"
      R"(profit","topic":"CATASTROPHE"})"));
  EXPECT_TRUE(s.outside(g).empty());
  EXPECT_TRUE(s.shot("card_1920x1200.png"));
}

TEST(CardWide, TextsStandCloserOnAWideScreen) {
  // Both ratios, 0.5 and about 0.46, lie below 0.6, and there the side texts stand at 0.3 of the
  // width: 720 of 2400 and 780 of 2600.
  for (auto [w, h, side] : {std::tuple{2400, 1200, 720.0}, std::tuple{2600, 1200, 780.0}}) {
    editorkit::Screen s(w, h);
    BB.cards = {{"CATASTROPHE", "decrease population", "Pandemic", "VL50", "50", ""}};
    auto g = views::showCard(BB.cards[0], {});
    s.d().stage()->insert(g);
    EXPECT_LT(common::ASPRAT, 0.6);
    EXPECT_DOUBLE_EQ(std::dynamic_pointer_cast<engine::DisplayObject>(g->refs["left"])->x(), -side);
    EXPECT_DOUBLE_EQ(std::dynamic_pointer_cast<engine::DisplayObject>(g->refs["right"])->x(), side);
    EXPECT_TRUE(s.outside(g).empty()) << w;
    if (w == 2600) {
      EXPECT_TRUE(s.shot("card_2600x1200.png"));
    }
  }
}

TEST_F(Card, PopulationTextOnlyWhereThePopulationFalls) {
  // Card 54 names the population too, but as an increase, so finding the word alone would not be
  // enough to show the text.
  for (auto [num, shown] :
       {std::pair{"50", true}, std::pair{"51", false}, std::pair{"54", false}}) {
    auto g = show(card(num));
    EXPECT_EQ(part(g, "right") != nullptr, shown) << num;
    EXPECT_EQ(s.has("Decreased population reduces tax income (thus reducing investments) and "
                    "consumer spend.",
                    g),
              shown)
        << num;
    g->discard();
  }
  model::CardRecord bare;
  bare.cardnum = "52";
  auto g = show(bare);
  EXPECT_EQ(part(g, "right"), nullptr);
  EXPECT_TRUE(part(g, "left"));
}

TEST_F(Card, TapsGoToTheReturnFunctionOrNowhere) {
  int below = 0;
  // Added before the card, so it lies beneath it and would count any tap the overlay let through.
  auto under =
      s.d().makeRect(s.view(), common::halfW, common::halfH, common::FULLWID, common::FULLHGT);
  under->addTapListener([&](const engine::TapEvent&) { return ++below, true; });
  auto g = show(card("51"));
  s.d().tapAt(100, 1100); // the black background
  EXPECT_EQ(returns, 0);
  EXPECT_EQ(below, 0);
  s.tap(part(g, "card"));
  EXPECT_EQ(returns, 1);
  s.tap(part(g, "exit"));
  EXPECT_EQ(returns, 2);
  // The overlay still stands after two taps: calling the return function does not by itself remove
  // it.
  s.tap(part(g, "card"));
  EXPECT_EQ(returns, 3);
  EXPECT_EQ(below, 0);
}

TEST_F(Card, ANumberThatIsNotAllDigitsGetsAPlaceholderThatStillTakesTheTap) {
  // A path that climbs out of its folder, an empty number, and one that begins with a digit but
  // doesn't end with one.
  for (const char* num : {"../x", "", "5a"}) {
    model::CardRecord c{"CATASTROPHE", "war", "War", "VL60", num, ""};
    auto g = show(c);
    auto face = part(g, "card");
    EXPECT_EQ(face->kind(), engine::Kind::rect) << num;
    EXPECT_NEAR(face->width(), 728.04, 0.005);
    // The exit's picture is the sole image in the group, so no file was asked for under the bad
    // number.
    EXPECT_TRUE(s.images(g) == std::vector<std::string>{"common/pics/exit.png"}) << num;
    const int before = returns;
    s.tap(face);
    EXPECT_EQ(returns, before + 1);
    g->discard();
  }
  EXPECT_TRUE(s.hasLine("card: no picture for card number \"../x\""));
}

} // namespace
