// The grid menus: slot layout, ticks from the player's done marks, the experience count, the
// "under construction" cover and the version line.
#include <cmath>
#include <filesystem>

#include <gtest/gtest.h>

#include "common/core/diagnostics/app_flags.h"
#include "common/core/metrics.h"
#include "common/core/settings.h"
#include "common/ui/keys/app_hooks.h"
#include "game/views/grid_menus.h"
#include "tests/game/views/views_fixture.h"

using namespace common::layout;
using common::lobal;

namespace {

using namespace viewkit;

// Slots fill the left column from the top, then the right one, and the rows are centred on the
// screen's middle. With the flag set, the middle slot of an odd count moves to the centre line.
TEST(GridLayout, ColumnsMeetAtTheCentreAndOddSlotsMoveToIt) {
  const double W = 1920, H = 1200, h = 100;
  // The column centres lie (1920 - 220) / 4 = 425 to each side of 960, at 535 and 1385.
  const double left = W / 2 - (W - 220) / 4, right = W / 2 + (W - 220) / 4;
  struct Case {
    size_t n;
    bool centre;
    std::vector<engine::Point> slots;
  };
  // With rows 100 high around y = 600, three rows stand at 500, 600 and 700, and four at 450, 550,
  // 650 and 750.
  const Case cases[] = {
      {5, true, {{left, 500}, {left, 600}, {W / 2, 700}, {right, 500}, {right, 600}}},
      {3, true, {{left, 500}, {W / 2, 600}, {left, 700}}},
      {6, false, {{left, 500}, {left, 600}, {left, 700}, {right, 500}, {right, 600}, {right, 700}}},
      // Seven: four rows, the seventh alone at the bottom centre.
      {7,
       false,
       {{left, 450},
        {left, 550},
        {left, 650},
        {right, 450},
        {right, 550},
        {right, 650},
        {W / 2, 750}}},
  };
  for (const Case& c : cases) {
    auto got = views::gridSlots(c.n, W, H, h, c.centre);
    // Has to stop the test on a mismatch, as the loop below indexes both lists by the size of one.
    ASSERT_EQ(got.size(), c.slots.size()) << c.n;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_DOUBLE_EQ(got[i].x, c.slots[i].x) << c.n << " slot " << i + 1;
      EXPECT_DOUBLE_EQ(got[i].y, c.slots[i].y) << c.n << " slot " << i + 1;
    }
  }
  EXPECT_EQ(views::gridRows(7), 4);
  EXPECT_EQ(views::gridRows(5), 3);
  // The slot edges of the two columns touch at the centre line.
  EXPECT_DOUBLE_EQ(left + (W - 220) / 4, W / 2);
}

// The menus under test are registered with their real builders. "fedres" is an empty scene, there
// only so that a tapped slot has somewhere to go.
struct Menus : ::testing::Test {
  void SetUp() override {
    s.d().scenes().registerScene("policy_menu", views::makePolicyMenuScene);
    s.d().scenes().registerScene("global_menu", views::makeGlobalMenuScene);
    s.d().scenes().registerScene("product_menu_all", views::makeProductMenuAllScene);
    s.d().scenes().registerScene("fedres", [] { return std::make_shared<panelkit::EmptyScene>(); });
    BB.currentPlayer = 0;
  }
  // The 900 ms outlast the 800 ms scene slide, so the menu is at rest when it is examined.
  void visit(const std::string& scene) {
    s.go(scene);
    s.advance(900);
  }
  // Gives a snapshot as JSON; call it again after a change instead of keeping the result.
  Json view(const std::string& scene) { return s.dump(s.d().scenes().scene(scene)->view()); }
  // The visible ticks of a menu, by slot centre.
  std::vector<std::pair<double, double>> ticks(const std::string& scene) {
    // A hidden tick still stands in the tree with isShown false, so the picture name alone is not
    // enough. The order is that of the dump, which callers compare slot by slot.
    std::vector<std::pair<double, double>> out;
    for (const Json& i : ofKind(view(scene), "image"))
      if (i["image"] == "pics/correctCircle.png" && i["isShown"] == true)
        out.emplace_back(i["x"].get<double>(), i["y"].get<double>());
    return out;
  }
  ViewScreen s;
};

// All five roles are done in the last case, in scrambled order, yet only slots 0 to 3 get a tick.
// The ticks must follow slot order, not the order of the done list.
TEST_F(Menus, PolicyTicksFollowTheDoneRolesButNeverTheLastSlot) {
  const double h = (FULLHGT - 80) / 3.5;
  const auto slots = views::gridSlots(5, WIDTH, HEIGHT, h, true);
  struct Case {
    std::vector<std::string> done;
    std::vector<size_t> ticked;
  };
  const Case cases[] = {
      {{}, {}},
      {{"fedres"}, {1}},
      {{"fiscal", "fedres", "unions", "legislation", "corporates"}, {0, 1, 2, 3}},
  };
  for (const Case& c : cases) {
    BB.doneSets[0].scenes = c.done;
    // Going home first makes each case enter the menu anew, after the done marks were changed.
    s.go("home");
    s.advance(900);
    visit("policy_menu");
    auto t = ticks("policy_menu");
    ASSERT_EQ(t.size(), c.ticked.size());
    for (size_t i = 0; i < t.size(); ++i)
      EXPECT_EQ(t[i], std::make_pair(slots[c.ticked[i]].x, slots[c.ticked[i]].y));
  }
  // Titles sit 0.34 h below the slot centres; unions alone at the bottom centre.
  Json unions = textNode(view("policy_menu"), "Unions");
  ASSERT_FALSE(unions.is_null());
  EXPECT_DOUBLE_EQ(unions["x"].get<double>(), WIDTH / 2);
  // The third of three rows is centred one h below the middle, and the title adds its 0.34 h to
  // that.
  EXPECT_DOUBLE_EQ(unions["y"].get<double>(), HEIGHT / 2 + h + 0.34 * h);
  EXPECT_TRUE(hasText(view("policy_menu"), "Alhambra"));
  // The name shown on the menu must change with the current player.
  BB.currentPlayer = 1;
  s.go("home");
  s.advance(900);
  visit("policy_menu");
  EXPECT_TRUE(hasText(view("policy_menu"), "Laucatan"));
}

TEST_F(Menus, ReleasingASlotSlidesToItsScene) {
  visit("policy_menu");
  const double h = (FULLHGT - 80) / 3.5;
  const auto slots = views::gridSlots(5, WIDTH, HEIGHT, h, true);
  s.d().tapAt(slots[1].x, slots[1].y);
  // At 790 ms the slide must still be running; the next 20 ms take it past 800.
  s.advance(790);
  EXPECT_TRUE(s.d().scenes().changing()); // the 800 ms slide
  s.advance(20);
  EXPECT_FALSE(s.d().scenes().changing());
  EXPECT_EQ(s.d().scenes().current(), "fedres");
}

TEST_F(Menus, ExperienceGrowsToAHundredWithASaveAndThenStays) {
  // One below the limit, so the first visit reaches 100 and saves, and the second must do neither.
  lobal.set("experience", 99);
  visit("policy_menu");
  EXPECT_EQ(lobal.number("experience"), 100);
  ASSERT_TRUE(std::filesystem::exists(common::settingsPath()));
  // With the file removed, its return would give away another save.
  std::filesystem::remove(common::settingsPath());
  visit("product_menu_all");
  EXPECT_EQ(lobal.number("experience"), 100);
  EXPECT_FALSE(std::filesystem::exists(common::settingsPath()));
}

TEST_F(Menus, TheGlobalMenuIsUnderConstructionAndKeepsItsCover) {
  visit("global_menu");
  EXPECT_TRUE(s.showing("under construction"));
  const double h = (FULLHGT - 80) / 3;
  const auto slots = views::gridSlots(5, WIDTH, HEIGHT, h, false);
  // This slot would start a slide without the cover; after 900 ms the scene must still be the
  // menu.
  s.d().tapAt(slots[1].x, slots[1].y);
  s.advance(900);
  EXPECT_EQ(s.d().scenes().current(), "global_menu");
  // Slot 4's tick shows as built, slot 5's is hidden.
  auto t = ticks("global_menu");
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0], std::make_pair(slots[3].x, slots[3].y));

  QV.maskTouch(0.2); // a later mask takes the cover
  s.go("home");
  s.advance(900);
  visit("global_menu");
  EXPECT_TRUE(s.showing("under construction"));
  s.d().tapAt(slots[1].x, slots[1].y);
  s.advance(900);
  EXPECT_EQ(s.d().scenes().current(), "global_menu");

  int home = 0;
  common::APPgoHome = [&](const common::HookEvent*) { return ++home, true; };
  // The home corner has to work in spite of the cover, so the tap goes 56.4 in from the corner's
  // origin and must reach the hook once.
  s.d().tapAt(common::CORNERS[0][0] + 56.4, common::CORNERS[0][1] + 56.4);
  EXPECT_EQ(home, 1);
  // The hook holds a reference to the local counter, so it must be cleared before the test
  // returns.
  common::APPgoHome = nullptr;
}

TEST_F(Menus, ProductMenuPutsManufacturingAtTheBottomCentreWithTheVersionLine) {
  // Set before the visit, since the line is expected on the menu as it opens.
  common::VERSION = "1.23";
  visit("product_menu_all");
  const double h = (FULLHGT - 80) / 4;
  Json m = textNode(view("product_menu_all"), "Manufacturing");
  ASSERT_FALSE(m.is_null());
  EXPECT_DOUBLE_EQ(m["x"].get<double>(), WIDTH / 2);
  // Seven products make four rows, so the bottom row is centred 1.5 h below the middle; the title
  // lies another 0.34 h lower.
  EXPECT_DOUBLE_EQ(m["y"].get<double>(), HEIGHT / 2 + 1.5 * h + 0.34 * h);
  EXPECT_TRUE(hasText(view("product_menu_all"), "Version 1.23"));
}

} // namespace
