// The description panel, its slots and shared callback, and the scrolling text.
#include <gtest/gtest.h>

#include "common/ui/panels/scroll_area.h"
#include "tests/common/ui/panels/panels_fixture.h"

using panelkit::PanelParts;
using panelkit::Screen;

namespace {
engine::Color textColourOf(Screen& s, const std::string& text) {
  for (auto& t : s.d().visibleTexts())
    if (t->text() == text) return t->fillTint();
  return {-1, -1, -1, -1};
}
} // namespace

TEST(DescriptionPanel, TextColourFromTheFill) {
  Screen s;
  struct Case {
    common::Colour fill;
    std::optional<common::Colour> fcolor;
    engine::Color expected;
  };
  const Case cases[] = {
      {{0.3, 0.3, 0.3}, std::nullopt, {1, 1, 1, 1}},
      {{0.96, 0.94, 0.88, 1}, std::nullopt, {0, 0, 0, 1}},
      {{0.3, 0.3, 0.3}, common::Colour{0.5, 0.2, 0.1}, {0.5, 0.2, 0.1, 1}},
  };
  for (const auto& c : cases) {
    common::DescriptionParams p;
    p.text = "Colour check";
    p.color = c.fill;
    p.fcolor = c.fcolor;
    auto g = QV.descriptionMessage(p);
    EXPECT_EQ(textColourOf(s, "Colour check"), c.expected);
    g->discard();
  }
}

TEST(DescriptionPanel, ByDefaultItFillsMostOfTheContentWithItsExitInTheCorner) {
  Screen s;
  auto g = QV.descriptionMessage({.text = "Layout"});
  PanelParts parts(g);
  ASSERT_TRUE(parts.panel && parts.quit);
  // 0.9 x 1920 by 0.85 x 1200 around the content's centre.
  EXPECT_DOUBLE_EQ(parts.panel->width(), 1728);
  EXPECT_DOUBLE_EQ(parts.panel->height(), 1020);
  EXPECT_DOUBLE_EQ(parts.panel->cornerRadius(), 50);
  EXPECT_DOUBLE_EQ(parts.quit->x(), 960 + 864 - 100);
  EXPECT_DOUBLE_EQ(parts.quit->y(), 600 - 510 + 100);
  EXPECT_EQ(parts.mask, common::touchCover);
  EXPECT_EQ(std::dynamic_pointer_cast<engine::Shape>(parts.mask->child(0))->fillTint(),
            (engine::Color{0, 0, 0, 0.5}));
  // The scroll area starts 180 below the panel's top and 10 right of its left edge.
  auto area = std::dynamic_pointer_cast<common::ScrollArea>(g->child(2));
  ASSERT_TRUE(area);
  EXPECT_DOUBLE_EQ(area->y(), 90 + 180);
  EXPECT_DOUBLE_EQ(area->x(), 96 + 10);
  EXPECT_DOUBLE_EQ(area->viewHeight(), 820);
  EXPECT_EQ(common::msgQuit, parts.quit);
}

TEST(DescriptionPanel, OnlyUrgentPanelsSurviveASceneChange) {
  Screen s;
  s.go("home");
  auto plain = QV.descriptionMessage({.text = "Plain"});
  auto urgent = QV.descriptionMessage({.text = "Urgent", .urgent = true});
  s.go("balance");
  s.advance(100);
  EXPECT_FALSE(s.showing("Plain"));
  EXPECT_TRUE(s.showing("Urgent"));
}

TEST(DescriptionPanel, ExitCallsTheSharedSlotAndEmptiesAlertAndPauseSlots) {
  Screen s;
  std::vector<std::string> calls;
  common::DescriptionParams first{.text = "First", .callBack = [&] { calls.push_back("first"); }};
  auto one = QV.descriptionMessage(first);
  auto oneQuit = PanelParts(one).quit;
  common::DescriptionParams second{
      .text = "Second", .callBack = [&] { calls.push_back("second"); }, .group = s.d().makeGroup()};
  auto two = QV.descriptionMessage(second);
  // A caller's group: no toolkit slot, the panel handed back in the record.
  EXPECT_EQ(QV.pauseGroup, one);
  EXPECT_EQ(second.group, two);
  QV.alert("Alert", "open");
  auto alertPanel = std::dynamic_pointer_cast<engine::Group>(QV.alertGroup);
  oneQuit->dispatchTap(panelkit::tapOn(oneQuit), s.rt->errors());
  // The alert had emptied the shared slot, so the first panel's exit calls nothing.
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(alertPanel->removed());
  EXPECT_EQ(QV.alertGroup, nullptr);
  EXPECT_EQ(QV.pauseGroup, nullptr);

  auto three =
      QV.descriptionMessage({.text = "Third", .callBack = [&] { calls.push_back("third"); }});
  auto threeQuit = PanelParts(three).quit;
  QV.descriptionMessage({.text = "Fourth",
                         .callBack = [&] { calls.push_back("fourth"); },
                         .group = s.d().makeGroup()});
  threeQuit->dispatchTap(panelkit::tapOn(threeQuit), s.rt->errors());
  EXPECT_EQ(calls, (std::vector<std::string>{"fourth"}));
}

TEST(DescriptionPanel, NoquitHasNoExit) {
  Screen s;
  auto g = QV.descriptionMessage({.text = "Stays", .noquit = true});
  EXPECT_FALSE(PanelParts(g).quit);
}

TEST(ScrollText, AHeadingLineIsTakenOutOfTheBody) {
  Screen s;
  auto whole = QV.scrollText({.text = "Only a heading",
                              .yloc = 600,
                              .width = 1000,
                              .height = 600,
                              .color = {0.3, 0.3, 0.3},
                              .head = true});
  ASSERT_TRUE(whole.heading);
  EXPECT_EQ(whole.heading->text(), "Only a heading");
  EXPECT_EQ(whole.view->body()->text(), "\n\n");
  EXPECT_EQ(whole.heading->fillTint(), (engine::Color{1, 1, 1, 1}));
  EXPECT_DOUBLE_EQ(whole.heading->x(), 960 - 490 + 20);
  EXPECT_DOUBLE_EQ(whole.heading->y(), 600 - 300 - 40);

  auto split = QV.scrollText({.text = "Title\nBody line",
                              .yloc = 600,
                              .width = 1000,
                              .height = 600,
                              .color = {0.9, 0.9, 0.9},
                              .head = true});
  EXPECT_EQ(split.heading->text(), "Title\n");
  EXPECT_EQ(split.view->body()->text(), "Body line\n\n");
  EXPECT_EQ(split.heading->fillTint(), (engine::Color{0, 0, 0, 1}));
  split.view->setText("Replaced");
  EXPECT_EQ(split.view->body()->text(), "Replaced");
  EXPECT_EQ(split.view->getText(), "Title\nBody line");
  // Neither is put into a group.
  EXPECT_EQ(split.view->parent(), nullptr);
  EXPECT_EQ(split.heading->parent(), nullptr);
}

TEST(DescriptionPanel, TheTextIsCutAtTheScrollAreasEdges) {
  Screen s;
  std::string text;
  for (int i = 1; i <= 40; ++i)
    text += "Line " + std::to_string(i) + " of a long description\n";
  auto g = QV.descriptionMessage({.text = text});
  auto area = std::dynamic_pointer_cast<common::ScrollArea>(g->child(2));
  ASSERT_TRUE(area);
  // The area ends at 270 + 820 = 1090; the panel 20 lower, in the same fill. The black text
  // runs on far below, but no pixel of it shows in that strip, and no tap there finds it.
  int dark = 0;
  for (int y = 1091; y < 1110; y += 2)
    for (int x = 200; x < 900; ++x)
      dark += s.hs->canvas().pixel(x, y).r < 150;
  EXPECT_EQ(dark, 0);
  for (auto& hit : s.d().hitTest(200, 1100))
    EXPECT_NE(hit->parent(), area->content());
}

TEST(DescriptionPanel, ALongTextScrollsToItsLastLineByDragAndByWheel) {
  Screen s;
  std::string text;
  for (int i = 1; i <= 40; ++i)
    text += "Line " + std::to_string(i) + " of a long description\n";
  text += "The last line";
  auto g = QV.descriptionMessage({.text = text});
  auto area = std::dynamic_pointer_cast<common::ScrollArea>(g->child(2));
  ASSERT_TRUE(area);
  engine::TextRef shown;
  for (auto& c : area->content()->children())
    if (auto t = std::dynamic_pointer_cast<engine::Text>(c); t && t->text() == text) shown = t;
  ASSERT_TRUE(shown);
  // The view spans 270 to 1090; at its end the text's last line stands 20 above that edge.
  const double bottom = 270 + 820;
  auto atEnd = [&] { return std::abs(shown->designBounds().yMax - (bottom - 20)) < 0.5; };
  ASSERT_GT(shown->designBounds().yMax, bottom + 500);
  for (int i = 0; i < 4; ++i) {
    s.d().touch(engine::Phase::began, 960, 1000);
    s.d().touch(engine::Phase::moved, 960, 300);
    s.d().touch(engine::Phase::ended, 960, 300);
  }
  EXPECT_TRUE(atEnd());
  // The wheel brings it back to the top and down to the end again.
  EXPECT_TRUE(s.d().wheel(960, 600, 50));
  EXPECT_EQ(area->scrollY(), 0);
  s.d().wheel(960, 600, -50);
  EXPECT_TRUE(atEnd());
  // On the mask beside the panel the wheel moves nothing.
  s.d().wheel(960, 600, 1);
  const double y = area->scrollY();
  EXPECT_FALSE(s.d().wheel(40, 600, 5));
  EXPECT_EQ(area->scrollY(), y);
}
