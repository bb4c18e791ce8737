// The priority and tax pickers: choices, the refused duplicate, confirming with and without
// both columns, the event, reopening, cards in use and where the captions stand.
#include <gtest/gtest.h>

#include "game/views/pickers.h"
#include "tests/game/views/editor_fixture.h"

using model::BB;

namespace {

using model::Product;

// Plays as Laucatan and collects each "priotaxSet" event in sent, so a test can check both that
// confirming announced a choice and that it did so once. The listener captures this, so TearDown
// must remove it before the fixture goes away.
struct Pickers : ::testing::Test {
  editorkit::Screen s;
  std::vector<engine::Event> sent;
  engine::ListenerId listener = 0;
  void SetUp() override {
    BB.currentPlayer = 1; // Laucatan
    listener = s.rt->bus().listenFor("priotaxSet", [this](const engine::Event& e) {
      sent.push_back(e);
      return true;
    });
  }
  void TearDown() override { s.rt->bus().stopListening(listener); }

  // The row bar under a label of the given column (0 left, 1 right).
  void tapRow(const std::string& text, int col) {
    const double x = common::halfW + (col == 0 ? -0.25 : 0.25) * common::FULLWID;
    for (auto& t : s.d().visibleTexts())
      if (t->text() == text && std::abs(t->x() - x) < 1) return s.d().tapAt(t->x(), t->y());
    ADD_FAILURE() << "no row " << text;
  }
  // Taps the button the open picker has stored in its refs, so a picker must be standing in the
  // shared slot.
  void confirm() {
    s.tap(std::dynamic_pointer_cast<engine::DisplayObject>(views::pmodel->refs["confirm"]));
  }
  model::CountryChoice& choice() { return BB.countries[1]; }
};

// The refusal is tried in both directions. First the right column holds Education and the left one
// stays empty. Then the left takes Agriculture and the right must keep Education instead of
// following.
TEST_F(Pickers, SamePriorityTwiceIsNotValidAndKeepsTheOther) {
  views::priorities();
  tapRow("Education", 1);
  EXPECT_EQ(choice().prio[1], Product::education);
  tapRow("Education", 0);
  // Stops the test here if no alert was queued, since the next lines read element 0.
  ASSERT_FALSE(QV.alertQueue().empty());
  EXPECT_EQ(QV.alertQueue()[0].head, "Not valid");
  EXPECT_EQ(QV.alertQueue()[0].msg, "You cannot have the same priority for both 1 and 2.");
  EXPECT_EQ(choice().prio[0], std::nullopt);
  EXPECT_EQ(choice().prio[1], Product::education);
  QV.removeAlert();
  tapRow("Agriculture", 0);
  tapRow("Agriculture", 1);
  EXPECT_EQ(choice().prio[1], Product::education);
  EXPECT_EQ(choice().prio[0], Product::agriculture);
}

// The two flags in the logged line stand for the left and right columns. With just one of them
// set, confirming still closes the picker but neither sends the event nor marks the task done.
TEST_F(Pickers, OneColumnOnlyClosesWithoutTheEventAndKeepsTheChoice) {
  views::priorities();
  tapRow("Manufacturing", 0);
  EXPECT_TRUE(s.has("Manufacturing")); // the caption shows it
  confirm();
  EXPECT_TRUE(s.hasLine("done: true:false"));
  EXPECT_TRUE(sent.empty());
  EXPECT_FALSE(BB.doneSets[1].priorities);
  EXPECT_FALSE(stands(views::pmodel));
  EXPECT_EQ(choice().prio[0], Product::manufacturing);
}

TEST_F(Pickers, BothPrioritiesSendTheEvent) {
  views::priorities();
  tapRow("Security & Infrastructure", 0);
  tapRow("Healthcare & Medical Research", 1);
  confirm();
  EXPECT_TRUE(s.hasLine("done: true:true"));
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].text("country"), "Laucatan");
  EXPECT_EQ(sent[0].text("value"), "priorities");
  EXPECT_TRUE(BB.doneSets[1].priorities);
}

// Starts from a full choice with a direction of "increase". The single tap must overwrite that
// direction with "noChange" and count both columns as answered, so confirming sends the event at
// once.
TEST_F(Pickers, NoChangeCompletesTheTaxPickerInOneTap) {
  choice().tax = {"taxTop", "increase"};
  views::taxes();
  tapRow("No change", 0);
  EXPECT_TRUE(s.hasLine("new value: noChange:No change"));
  EXPECT_EQ(choice().tax[1], "noChange");
  confirm();
  EXPECT_TRUE(s.hasLine("done: true:true"));
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].text("country"), "Laucatan");
  EXPECT_EQ(sent[0].text("value"), "taxes");
  EXPECT_TRUE(BB.doneSets[1].taxes);
}

TEST_F(Pickers, TheTaxPickerTakesAKindAndADirectionAndConfirmSendsOnce) {
  views::taxes();
  for (const char* row :
       {"No change", "nochange", "Tariffs", "Tax Corporations", "Tax Mid 50%", "Tax top 10%"})
    EXPECT_TRUE(s.has(row)) << row;
  tapRow("Tax Corporations", 0);
  EXPECT_TRUE(s.hasLine("new value: taxCorp:Tax Corporations"));
  tapRow("Decrease", 1);
  // The choice stores keys, not the labels on the rows: the kind first, then the direction.
  EXPECT_EQ(choice().tax, (std::array<std::string, 2>{"taxCorp", "decrease"}));
  confirm();
  ASSERT_EQ(sent.size(), 1u);
}

// Whether a column counts as answered is tracked apart from the choice itself. Both priorities are
// filled in here, yet after reopening nothing has been tapped, so confirming reports false for
// both and sends nothing.
TEST_F(Pickers, ReopeningStartsNotDoneWithTheCurrentChoices) {
  choice().prio = {Product::science, Product::humanities};
  views::priorities();
  EXPECT_TRUE(s.has("Science & Technology"));
  EXPECT_TRUE(s.has("Arts & Entertainment"));
  tapRow("Education", 0);
  views::priorities();
  confirm();
  EXPECT_TRUE(s.hasLine("done: false:false"));
  EXPECT_TRUE(sent.empty());
  choice().tax = {"tariffs", "increase"};
  views::taxes();
  auto shown = s.overlayTexts();
  EXPECT_EQ(std::count(shown.begin(), shown.end(), "Tariffs"), 2); // the row and the caption
  EXPECT_EQ(std::count(shown.begin(), shown.end(), "Increase"), 2);
  // A kind of "none" cannot go with a direction, so opening the picker alone turns "increase" into
  // "noChange".
  choice().tax = {"none", "increase"};
  views::taxes();
  EXPECT_EQ(choice().tax[1], "noChange");
}

// Both conditions leave the picker without texts but with a working confirm button, which must not
// send the event or mark anything done.
TEST_F(Pickers, WithCardsInUseOrNoPlayerOnlyTheFrameShowsAndConfirmSendsNothing) {
  common::lobal.set("useCards", true);
  for (auto open : {&views::priorities, &views::taxes}) {
    // Default arguments do not apply in a call through a function pointer, so the argument is
    // written out.
    open(nullptr);
    EXPECT_TRUE(s.overlayTexts().empty());
    confirm();
  }
  // Switched off again so that the second half depends on the missing player alone.
  common::lobal.set("useCards", false);
  BB.currentPlayer = model::NOCOUNTRY;
  views::priorities();
  EXPECT_TRUE(s.overlayTexts().empty());
  confirm();
  EXPECT_TRUE(sent.empty());
  EXPECT_FALSE(BB.doneSets[1].priorities || BB.doneSets[1].taxes);
}

// Does not use the fixture, because each size needs a screen of its own.
TEST(PickerCaptions, InsideTheVisibleAreaOnEveryScreen) {
  for (auto [w, h] : {std::pair{1920, 1200}, std::pair{1920, 1440}, std::pair{2600, 1200}}) {
    editorkit::Screen s(w, h);
    BB.currentPlayer = 0;
    const std::string size = std::to_string(w) + "x" + std::to_string(h);
    views::priorities();
    EXPECT_EQ(s.outside(views::pmodel), std::vector<std::string>{}) << size;
    // y grows downwards, so the caption must stand at least 40 above the bottom edge. The pointer
    // is used unchecked: the picker must open with a column still showing "none".
    EXPECT_LE(s.findText("none")->y(), common::BOTEDGE - 40) << size;
    // Pictures are taken for the two sizes 1200 high; 1920x1440 is checked by position only.
    if (h == 1200) {
      EXPECT_TRUE(s.shot("priorities_" + size + ".png"));
    }
    views::taxes();
    EXPECT_EQ(s.outside(views::pmodel), std::vector<std::string>{}) << size;
    if (h == 1200) {
      EXPECT_TRUE(s.shot("taxes_" + size + ".png"));
    }
  }
}

} // namespace
