// The role scenes: slider functions, the coupled interest rate, recentring, currency labels, Done.
#include <cmath>

#include <gtest/gtest.h>

#include "common/core/app_vars.h"
#include "common/core/metrics.h"
#include "common/core/settings.h"
#include "common/ui/panels/controls.h"
#include "game/model/app_utils.h"
#include "game/views/grid_menus.h"
#include "game/views/role_scenes.h"
#include "tests/game/views/views_fixture.h"

using namespace common::layout;
using common::lobal;
using common::resetSliders;

namespace {

using namespace viewkit;

// Registers the role scenes with their factories and plays as country 0. The resetSliders flags
// are global, so they are lowered both before and after each test; a raised one would recentre the
// sliders and spoil the values a test has set.
struct RoleScenes : ::testing::Test {
  void SetUp() override {
    for (auto& [k, v] : resetSliders)
      v = false;
    for (const char* name : {"fiscal", "fedres", "legislation", "power", "unions", "corporates"})
      s.d().scenes().registerScene(name,
                                   [n = std::string(name)] { return views::makeRoleScene(n); });
    s.d().scenes().registerScene("policy_menu", views::makePolicyMenuScene);
    BB.currentPlayer = 0;
  }
  void TearDown() override {
    for (auto& [k, v] : resetSliders)
      v = false;
  }
  void visit(const std::string& scene) {
    s.go(scene);
    s.advance(100);
  }
  // The sliders of the current scene, in the order the scene lists its coefficients.
  std::vector<std::shared_ptr<common::SliderGroup>> sliders() {
    std::vector<std::shared_ptr<common::SliderGroup>> out;
    for (auto& c : s.d().scenes().scene(s.d().scenes().current())->view()->children())
      if (auto sl = std::dynamic_pointer_cast<common::SliderGroup>(c)) out.push_back(sl);
    return out;
  }
  ViewScreen s;
};

TEST_F(RoleScenes, SlidersMoveACoefficientBetween80And120PercentOfItsStart) {
  struct Case {
    const char* scene;
    size_t slider;
    const char* key;
    double knob, value;
    const char* shown;
  };
  const Case cases[] = {
      {"fiscal", 0, "taxTop", 0.5, 39, "39"},
      {"legislation", 1, "militSpend", 0, 495, "495"},
      {"legislation", 1, "militSpend", 1, 743, "743"},
      {"power", 0, "electricRate", 0, 0.09, "0.09"},
      {"power", 0, "electricRate", 1, 0.13, "0.13"},
      {"fedres", 0, "govtBonds", 0, 2.14, "2.14"},
      {"fedres", 0, "govtBonds", 1, 3.22, "3.22"},
      {"legislation", 0, "educSpend", 0, 61.9, "61.9"},
      {"legislation", 0, "educSpend", 1, 92.9, "92.9"},
      {"corporates", 1, "execSalaries", 0, 240, "240"},
      {"corporates", 1, "execSalaries", 1, 360, "360"},
  };
  for (const Case& c : cases) {
    visit(c.scene);
    auto sl = sliders();
    // Guards the index below: a scene with too few sliders ends the test instead of reading past
    // the list.
    ASSERT_GT(sl.size(), c.slider) << c.scene;
    sl[c.slider]->set(c.knob);
    EXPECT_NEAR(lobal.number(c.key), c.value, 1e-9) << c.key << " at " << c.knob;
    EXPECT_TRUE(s.showing(c.shown)) << c.key << " at " << c.knob;
  }
  // The interest rate moves against the bonds: 4.5 at the left end, 3 (no decimals) at the right.
  visit("fedres");
  // The rate starts at 3.75. With the bonds at 80 percent it stands at 120 percent, 4.5, and with
  // the bonds at 120 percent it falls to 80 percent, 3.
  sliders()[0]->set(0);
  EXPECT_EQ(lobal.number("intRate"), 4.5);
  EXPECT_TRUE(s.showing("4.5"));
  sliders()[0]->set(1);
  EXPECT_EQ(lobal.number("intRate"), 3);
  EXPECT_TRUE(s.showing("3"));
  EXPECT_EQ(sliders().size(), 1u); // the interest rate has no slider of its own
}

// Zero is a valid start, and 120 percent of it is still 0, so it must not be mistaken for a
// missing one. Text in place of a number is replaced by the default.
TEST_F(RoleScenes, AStartOfZeroStaysAndABrokenStartFallsBackToTheDefault) {
  BB.starts[0][model::Coef::taxTop] = 0;
  BB.starts[0][model::Coef::taxCorp] = "lots";
  visit("fiscal");
  sliders()[0]->set(1);
  EXPECT_EQ(lobal.number("taxTop"), 0);
  // Drops what was logged so far, so the single line counted below comes from moving the slider
  // with the broken start.
  s.lines.clear();
  sliders()[2]->set(1);
  EXPECT_EQ(lobal.number("taxCorp"), 42); // 120 % of the default 35
  EXPECT_EQ(s.lines.size(), 1u);
}

TEST_F(RoleScenes, AResetFlagRecentresEveryVisitAndAGameResetMovesTheStarts) {
  visit("fedres");
  sliders()[0]->set(0);
  ASSERT_EQ(lobal.number("govtBonds"), 2.14);
  s.go("home");
  s.advance(100);
  resetSliders["fedres"] = true;
  visit("fedres");
  EXPECT_EQ(lobal.number("govtBonds"), 2.68);
  EXPECT_EQ(lobal.number("intRate"), 3.75);
  sliders()[0]->set(1);
  s.go("home");
  s.advance(100);
  visit("fedres");
  // The flag stays raised after the first recentring, so the move made in between is undone again
  // on this visit.
  EXPECT_EQ(lobal.number("govtBonds"), 2.68);

  model::utils::resetEconomy();
  for (auto& [k, v] : resetSliders)
    EXPECT_TRUE(v) << k;

  // Moved values become the next starts at a game reset.
  resetSliders["fedres"] = false;
  sliders()[0]->set(1); // 3.22
  s.go("home");
  s.advance(100);
  s.rt->bus().broadcast(engine::Event("resetGame", {{"action", "reset"}}));
  visit("fedres");
  sliders()[0]->set(0);
  // The old end value 3.22 is now the start, so the left end is 80 percent of it: 2.576, rounded
  // to 2.58.
  EXPECT_NEAR(lobal.number("govtBonds"), QV.decimalPlaces(3.22 * 0.8, 2), 1e-9);
}

// Each change of currency is followed by a new visit before the labels are read. Legislation must
// take up EUR, while power keeps its dollar sign even when visited right after it.
TEST_F(RoleScenes, CurrencyLabelsFollowTheSettingExceptInPower) {
  lobal.set("currency", "$");
  visit("legislation");
  visit("power");
  EXPECT_TRUE(s.showing("Electric rate (per kWh)   $"));
  lobal.set("currency", "EUR");
  visit("legislation");
  EXPECT_TRUE(s.showing("Education spend (billions)   EUR"));
  EXPECT_TRUE(s.showing("Infrastructure spend (trillions)   EUR"));
  visit("power");
  EXPECT_TRUE(s.showing("Electric rate (per kWh)   $"));
  EXPECT_FALSE(s.showing("Electric rate (per kWh)   EUR"));
}

// The checks stand between the beginning and the end of the touch, so waiting for the release
// would fail them. The ended phase is still sent, so that no touch is left open for the next
// visit.
TEST_F(RoleScenes, DoneActsWhenTheTouchBeginsAndMarksTheRoleForThePlayer) {
  visit("fedres");
  s.d().touch(engine::Phase::began, halfW, HEIGHT + HEXTRA - 82.5);
  EXPECT_TRUE(BB.doneSets[0].has("fedres"));
  EXPECT_EQ(s.d().scenes().current(), "menu");
  s.d().touch(engine::Phase::ended, halfW, HEIGHT + HEXTRA - 82.5);

  // Without a current player nothing is marked and the start screen still opens.
  BB.currentPlayer = NOCOUNTRY;
  visit("fiscal");
  s.d().touch(engine::Phase::began, halfW, HEIGHT + HEXTRA - 82.5);
  s.d().touch(engine::Phase::ended, halfW, HEIGHT + HEXTRA - 82.5);
  EXPECT_EQ(s.d().scenes().current(), "menu");
  // Looks through every country's set, since a mark made without a player could land on any of
  // them.
  for (const auto& d : BB.doneSets)
    EXPECT_FALSE(d.has("fiscal"));
}

} // namespace
