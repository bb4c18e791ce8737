// Pictures of the panels over a scene, kept in the build tree for a look, with a few pixels
// checked where the layout fixes them.
#include <gtest/gtest.h>

#include "tests/common/ui/panels/panels_fixture.h"

using panelkit::Screen;

namespace {
struct Backdrop : engine::Scene {
  void create(const engine::SceneEvent&) override {
    auto bg = display().makeRect(view(), 960, 600, 1920, 1200);
    bg->setFillTint(0.15, 0.45, 0.35);
    auto t = display().makeText(view(), {.text = "Board", .x = 300, .y = 100, .fontSize = 80});
    t->setFillTint(1, 1, 1);
  }
};
} // namespace

TEST(Screenshots, AnAlertABannerAndADescriptionPanelDrawTheirColours) {
  Screen s;
  s.d().scenes().registerScene("board", [] { return std::make_shared<Backdrop>(); });
  s.go("board");
  QV.alert("Foreign aid", "Alhambra gave 5% of its budget to Sinhasa.");
  s.hs->canvas().render();
  ASSERT_TRUE(s.shot("panels_alert.png"));
  // Inside the panel: the alert grey; outside it: the scene under a 0.5 black mask.
  auto inside = s.hs->canvas().pixel(500, 300);
  EXPECT_EQ(inside.r, 191);
  auto outside = s.hs->canvas().pixel(200, 300);
  EXPECT_NEAR(outside.g, 0.45 * 255 * 0.5, 2);
  QV.removeAlert();
  QV.removePauseWindow();
  common::touchCover->discard();

  QV.microAlert("Not valid.\nThat is not a valid priority card.");
  s.hs->canvas().render();
  ASSERT_TRUE(s.shot("panels_banner.png"));
  s.advance(ALERTTIME);

  QV.descriptionMessage({.text =
                             "How the economy works\nEach decade every player spreads the budget "
                             "over seven priorities and sets four taxes.",
                         .color = {0.3, 0.3, 0.3}});
  s.hs->canvas().render();
  ASSERT_TRUE(s.shot("panels_description.png"));
}
