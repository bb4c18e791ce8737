// Scroll view drags, momentum and still taps; table view row touches after scrolling.
#include <string>
#include <vector>

#include "engine/widgets/button.h"
#include "engine/widgets/scroll_view.h"
#include "engine/widgets/table_view.h"
#include "scene_fixture.h"

using engine::Phase;

namespace {

// A 600 by 400 view at (100, 100) over twenty rows of 100, "[1]" to "[20]", that record taps.
struct ScrollTest : SceneTest {
  engine::ScrollViewRef view;
  std::vector<int> tapped;
  std::vector<engine::ScrollEvent> events;

  void SetUp() override {
    show([this](BuiltScene& s) {
      view = engine::ScrollView::create(d, s.view(),
                                        {.left = 100,
                                         .top = 100,
                                         .width = 600,
                                         .height = 400,
                                         .backgroundColor = engine::Color{0.1, 0.1, 0.1, 1},
                                         .listener = [this](const engine::ScrollEvent& e) {
                                           events.push_back(e);
                                           return true;
                                         }});
      for (int i = 1; i <= 20; ++i) {
        auto row = d.makeRect(view->content(), 300, (i - 1) * 100 + 50, 580, 100);
        row->setFillTint(0.3, 0.4, i % 2 ? 0.6 : 0.8);
        row->addTapListener([this, i](const engine::TapEvent&) {
          tapped.push_back(i);
          return true;
        });
        d.makeText(view->content(), {.text = "[" + std::to_string(i) + "]",
                                     .x = 300,
                                     .y = (i - 1) * 100.0 + 50,
                                     .fontSize = 40});
      }
      view->refresh();
    });
  }

  // A drag whose finger rests before it lifts: no momentum.
  void restingDrag(double fromY, double toY) {
    d.touch(Phase::began, 400, fromY);
    rt->advance(100);
    d.touch(Phase::moved, 400, (fromY + toY) / 2);
    rt->advance(100);
    d.touch(Phase::moved, 400, toY);
    rt->advance(200);
    d.touch(Phase::ended, 400, toY);
  }
};

} // namespace

TEST_F(ScrollTest, DragMovesTheContentWithTheFingerAndAStillTapReachesARow) {
  EXPECT_EQ(view->minContentY(), 400 - 2000);
  restingDrag(450, 150);
  EXPECT_EQ(view->contentY(), -300);
  rt->advance(1000);
  EXPECT_EQ(view->contentY(), -300) << "a finger that rested flings nothing";
  EXPECT_TRUE(tapped.empty()) << "a drag is no tap";
  // Rows 1 to 3 lie above the viewport now; rows 4 to 8 show.
  script("expect-not \"[2]\"\nexpect \"[4]\"\ntap \"[5]\"\n");
  EXPECT_EQ(tapped, std::vector<int>{5});
  EXPECT_EQ(view->contentY(), -300) << "a still tap does not scroll";
  // A tap at a place: the view's top is at 100, so y = 160 is 360 into the content: row 4.
  script("tap 400 160\n");
  EXPECT_EQ(tapped, (std::vector<int>{5, 4}));
  EXPECT_EQ(events.front().phase, "began");
  EXPECT_EQ(events.back().phase, "ended");
}

TEST_F(ScrollTest, TheViewClipsRowsForPixelsAndTaps) {
  // Row 1 (content 0..100) now stands at 50..150 on the screen, half above the view's top at
  // 100; row 5 at 450..550, half below its bottom at 500. Nothing lies behind the view. The
  // rows span x 110..690 with their labels in the middle, so x 200 shows the rows' colour.
  view->scrollContentTo(-50);
  struct Case {
    int x, y, r, g, b;
  };
  // Rows 1 and 5 are 0.3, 0.4, 0.6 of 255, rounded.
  const Case cases[] = {
      {200, 99, 0, 0, 0},
      {200, 100, 77, 102, 153},
      {200, 499, 77, 102, 153},
      {200, 500, 0, 0, 0},
  };
  for (const Case& c : cases) {
    auto p = hs->canvas().pixel(c.x, c.y);
    EXPECT_EQ((std::vector<int>{p.r, p.g, p.b}), (std::vector<int>{c.r, c.g, c.b}))
        << "at " << c.x << "," << c.y;
  }
  script("tap 400 80\ntap 400 520\n");
  EXPECT_TRUE(tapped.empty()) << "the parts of rows 1 and 5 outside the view take no tap";
  script("tap 400 120\ntap 400 480\n");
  EXPECT_EQ(tapped, (std::vector<int>{1, 5}));
}

TEST_F(ScrollTest, AFlingCoastsOnSlowsDownAndStopsAtTheEnd) {
  script("drag 400 450 400 150 300\n");
  const double atRelease = view->contentY();
  EXPECT_EQ(atRelease, -300);
  rt->advance(100);
  EXPECT_LT(view->contentY(), atRelease) << "momentum carries on after the finger lifts";
  rt->advance(5000);
  const double rest = view->contentY();
  EXPECT_LT(rest, -500);
  EXPECT_GE(rest, -1600);
  EXPECT_FALSE(view->moving());
  // Three fast flings in a row reach the bottom and report it.
  for (int i = 0; i < 3; ++i)
    script("drag 400 480 400 120 100\nwait 50\n");
  rt->advance(5000);
  EXPECT_EQ(view->contentY(), -1600);
  bool limit = false;
  for (auto& e : events)
    limit = limit || e.atEnd;
  EXPECT_TRUE(limit);
}

TEST_F(ScrollTest, ScrollToClampsAndEasesOverTheGivenTime) {
  view->scrollContentTo(-700, 300);
  rt->advance(150);
  EXPECT_LT(view->contentY(), 0);
  EXPECT_GT(view->contentY(), -700);
  rt->advance(200);
  EXPECT_EQ(view->contentY(), -700);
  view->scrollEnd();
  EXPECT_EQ(view->contentY(), -1600);
  view->scrollContentTo(250);
  EXPECT_EQ(view->contentY(), 0);
  // A touch outside the viewport is not the view's.
  d.touch(Phase::began, 900, 300);
  d.touch(Phase::moved, 900, 100);
  d.touch(Phase::ended, 900, 100);
  EXPECT_EQ(view->contentY(), 0);
}

namespace {

struct TableTest : SceneTest {
  engine::TableViewRef table;
  std::vector<std::string> touches;
  int renders = 0;

  void SetUp() override {
    show([this](BuiltScene& s) {
      table = engine::TableView::create(d, s.view(),
                                        {.left = 100,
                                         .top = 100,
                                         .width = 600,
                                         .height = 400,
                                         .backgroundColor = engine::Color{0.4, 0.4, 0.4, 1},
                                         .paintRow =
                                             [this](const engine::RowPaintEvent& e) {
                                               ++renders;
                                               d.makeText(e.view,
                                                          {.text = e.row->params.value("text", ""),
                                                           .x = e.width / 2,
                                                           .y = e.height / 2,
                                                           .fontSize = 30});
                                             },
                                         .rowTouched =
                                             [this](const engine::RowTouchEvent& e) {
                                               touches.push_back(e.phase + " " + e.row->id);
                                               return true;
                                             }});
      for (int i = 1; i <= 30; ++i)
        table->addRow({.id = "r" + std::to_string(i),
                       .rowHeight = 50,
                       .rowTint = {{0.4, 0.6, 0.9, 0.8}, {0, 0, 1, 0.5}},
                       .params = {{"text", "Item " + std::to_string(i)}}});
    });
  }
};

} // namespace

TEST_F(TableTest, TouchCallbackGetsTheRightRowAfterScrolling) {
  EXPECT_EQ(table->rowCount(), 30u);
  EXPECT_EQ(renders, 30);
  // The finger starts 350 into the table, on row 8, which is cancelled once the drag starts.
  d.touch(Phase::began, 400, 450);
  auto r8 = table->row(8);
  EXPECT_EQ(r8->view->child(0)->fillTint(), (engine::Color{0, 0, 1, 0.5})) << "pressed look";
  rt->advance(100);
  d.touch(Phase::moved, 400, 350);
  rt->advance(100);
  d.touch(Phase::moved, 400, 250);
  rt->advance(200);
  d.touch(Phase::ended, 400, 250);
  EXPECT_EQ(table->contentY(), -200);
  EXPECT_EQ(r8->view->child(0)->fillTint(), (engine::Color{0.4, 0.6, 0.9, 0.8}));
  // y = 125 is 25 into the viewport, 225 into the content: row 5.
  script("tap 400 125\n");
  EXPECT_EQ(touches,
            (std::vector<std::string>{"press r8", "cancelled r8", "press r5", "release r5"}));
  touches.clear();
  script("tap \"Item 9\"\n");
  EXPECT_EQ(touches, (std::vector<std::string>{"press r9", "release r9"}));
}

TEST_F(TableTest, ScrollToIndexReloadAndDelete) {
  table->scrollToRow(10);
  EXPECT_EQ(table->contentY(), -450);
  table->scrollToRow(30); // as far as the content allows: 400 - 1500
  EXPECT_EQ(table->contentY(), -1100);
  EXPECT_EQ(table->rowAtContentY(1100 + 10)->index, 23);
  table->row(23)->params["text"] = "Changed";
  table->redrawRows();
  EXPECT_EQ(renders, 60);
  script("expect \"Changed\"\n");
  table->clearRows();
  EXPECT_EQ(table->rowCount(), 0u);
  EXPECT_EQ(table->contentY(), 0);
  script("expect-not \"Item\"\n");
}

TEST_F(TableTest, CategoryRowsTakeNoTouchAndStayPinnedAtTheTop) {
  table->clearRows();
  for (int c = 0; c < 2; ++c) {
    table->addRow({.id = "cat" + std::to_string(c),
                   .rowHeight = 50,
                   .isHeading = true,
                   .params = {{"text", "Group " + std::to_string(c)}}});
    for (int i = 1; i <= 10; ++i)
      table->addRow({.id = "g" + std::to_string(c) + "-" + std::to_string(i),
                     .rowHeight = 50,
                     .params = {{"text", "Entry " + std::to_string(c) + "." + std::to_string(i)}}});
  }
  script("tap \"Group 0\"\n");
  EXPECT_TRUE(touches.empty());
  table->scrollContentTo(-200);
  // The heading of the first group stands at the viewport's top while its rows scroll by.
  bool pinned = false;
  for (auto& t : d.visibleTexts())
    if (t->text() == "Group 0") pinned = std::abs(t->designBounds().centre().y - 125) < 1;
  EXPECT_TRUE(pinned);
  // A tap on the pinned heading does not reach the row beneath it.
  script("tap 400 125\n");
  EXPECT_TRUE(touches.empty());
}

TEST_F(ScrollTest, ADragThatStartsOnAButtonInTheContentScrollsInsteadOfPressing) {
  std::vector<std::string> log;
  auto b = engine::Button::create(d, view->content(),
                                  {.x = 300,
                                   .y = 250,
                                   .width = 400,
                                   .height = 80,
                                   .label = "Inside",
                                   .whenReleased =
                                       [&](const engine::ButtonEvent&) {
                                         log.push_back("release");
                                         return true;
                                       },
                                   .whenTouched =
                                       [&](const engine::ButtonEvent& e) {
                                         log.push_back(e.phase);
                                         return true;
                                       }});
  view->refresh();
  // The button's centre is at 100 + 250 = 350 on the screen.
  d.touch(Phase::began, 400, 350);
  rt->advance(100);
  d.touch(Phase::moved, 400, 300);
  rt->advance(100);
  d.touch(Phase::moved, 400, 250);
  rt->advance(200);
  d.touch(Phase::ended, 400, 250);
  EXPECT_EQ(view->contentY(), -100);
  EXPECT_EQ(log, (std::vector<std::string>{"began", "cancelled"}));
  EXPECT_FALSE(b->pressed());
  script("tap \"Inside\"\n");
  EXPECT_EQ(log.back(), "ended");
  EXPECT_EQ(view->contentY(), -100);
}

TEST_F(ScrollTest, TheWheelScrollsTheViewUnderThePointerAndStopsAtItsEnds) {
  // 120 a step; the content is 2000 high in a 400 view, so it ends at -1600.
  EXPECT_TRUE(d.wheel(400, 300, -2));
  EXPECT_EQ(view->contentY(), -240);
  d.wheel(400, 300, -100);
  EXPECT_EQ(view->contentY(), -1600);
  EXPECT_TRUE(events.back().y == -1600 && events.back().direction == "up");
  d.wheel(400, 300, 1);
  EXPECT_EQ(view->contentY(), -1480);
  // Beside the view nothing scrolls; a locked view does not move either.
  EXPECT_FALSE(d.wheel(900, 300, 5));
  view->setLocked(true);
  EXPECT_FALSE(d.wheel(400, 300, 5));
  EXPECT_EQ(view->contentY(), -1480);
}

TEST_F(ScrollTest, AnOverlayThatTakesTouchesStopsTheWheel) {
  // A mask over the view, as a modal panel lays one: the view beneath stays where it is.
  auto mask = d.makeRect(nullptr, 960, 600, 1920, 1200);
  mask->setFillTint(0, 0, 0, 0.5);
  mask->addTapListener([](const engine::TapEvent&) { return true; });
  EXPECT_FALSE(d.wheel(400, 300, -2));
  EXPECT_EQ(view->contentY(), 0);
  // A plain picture over it takes nothing, so the wheel reaches the view.
  mask->discard();
  d.makeRect(nullptr, 400, 300, 50, 50);
  EXPECT_TRUE(d.wheel(400, 300, -1));
  EXPECT_EQ(view->contentY(), -120);
}

TEST_F(TableTest, TheWheelOverARowScrollsTheTable) {
  // 30 rows of 50 in a 400 view: the end is at -1100.
  EXPECT_TRUE(d.wheel(400, 300, -3));
  EXPECT_EQ(table->contentY(), -360);
  d.wheel(400, 300, -20);
  EXPECT_EQ(table->contentY(), -1100);
  script("tap \"Item 30\"\n");
  EXPECT_EQ(touches.back(), "release r30");
}
