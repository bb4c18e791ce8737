// The shared overlay slot: one overlay at a time, on the current scene.
#include <gtest/gtest.h>

#include "game/views/views.h"
#include "tests/common/panels/panels_fixture.h"

namespace {

struct Pmodel : ::testing::Test {
  void SetUp() override { views::resetViews(); }
  panelkit::Screen s;
};

TEST_F(Pmodel, OpeningOneRemovesTheOtherAndLeavingTheSceneTakesIt) {
  s.go("home");
  auto first = views::newPmodel();
  ASSERT_TRUE(first);
  auto view = s.d().scenes().scene("home")->view();
  EXPECT_EQ(first->parent().get(), view.get());
  auto second = views::newPmodel();
  EXPECT_FALSE(stands(first));
  EXPECT_TRUE(stands(second));
  EXPECT_EQ(views::pmodel, second);
  views::removePmodel();
  EXPECT_FALSE(stands(second));
  EXPECT_EQ(views::pmodel, nullptr);
  views::removePmodel(); // harmless when empty
}

} // namespace
