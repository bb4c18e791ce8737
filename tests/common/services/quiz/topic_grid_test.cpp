// The topic grid: pages, dots, swipes, the choice of a topic and the restart behind the pause
// windows, through touches on the headless screen.
#include <fstream>

#include <gtest/gtest.h>

#include "common/services/quiz/content.h"
#include "common/services/quiz/quiz_tables.h"
#include "common/services/quiz/topic_grid.h"
#include "common/ui/dialogs/pause_windows.h"
#include "common/ui/panels/panel_util.h"
#include "tests/common/ui/panels/panels_fixture.h"

using common::QVtopicList;

namespace {

// Counts its phases, so a restart shows as hide and show without a second create.
struct QuizScene : engine::Scene {
  int* creates;
  int* shows;
  QuizScene(int* c, int* s) : creates(c), shows(s) {}
  void create(const engine::SceneEvent&) override { ++*creates; }
  void show(const engine::SceneEvent& e) override { *shows += e.phase == "did"; }
};

const std::vector<std::string> EIGHT = {"Trade", "Taxes",          "Budgets",     "Inflation",
                                        "Jobs",  "Interest Rates", "Foreign Aid", "Tariffs"};

struct Grid : ::testing::Test {
  panelkit::Screen screen;
  int creates = 0, shows = 0, maskRemovals = 0;

  void SetUp() override {
    comm::resetContent();
    screen.d().scenes().registerScene(
        "quiz", [this] { return std::make_shared<QuizScene>(&creates, &shows); });
    screen.go("quiz");
    comm::installTopicGrid([this] { ++maskRemovals; });
    QVtopicList = EIGHT;
    QVtopicList.push_back("Ship_Names"); // no icon of its own, no title
    comm::askForTopic(comm::TopicGridParams::ended());
  }
  void TearDown() override {
    comm::resetContent();
    comm::resetTopicGrid();
  }

  engine::GroupRef grid() { return std::dynamic_pointer_cast<engine::Group>(QV.pauseGroup); }
  template <class T> std::vector<std::shared_ptr<T>> parts(engine::Kind kind) {
    std::vector<std::shared_ptr<T>> out;
    if (auto g = grid())
      for (size_t i = 0; i < g->childCount(); ++i)
        if (g->child(i)->kind() == kind) out.push_back(std::dynamic_pointer_cast<T>(g->child(i)));
    return out;
  }
  std::vector<engine::ImageRef> icons() {
    std::vector<engine::ImageRef> out;
    for (auto& img : parts<engine::Image>(engine::Kind::image))
      if (img->fields.contains("id")) out.push_back(img);
    return out;
  }
  std::vector<engine::ShapeRef> dots() { return parts<engine::Shape>(engine::Kind::circle); }
  engine::ImageRef icon(const std::string& id) {
    for (auto& i : icons())
      if (i->fields["id"] == id) return i;
    return nullptr;
  }
  // A touch that begins on the icon's centre and ends dx to the side.
  void touchIcon(const std::string& id, double dx) {
    auto i = icon(id);
    ASSERT_TRUE(i) << id;
    const double x = i->x(), y = i->y();
    screen.d().touch(engine::Phase::began, x, y);
    screen.d().touch(engine::Phase::moved, x + dx / 2, y);
    screen.d().touch(engine::Phase::ended, x + dx, y);
  }
  // A drag across the panel below the icons.
  void swipe(double dx) {
    screen.d().touch(engine::Phase::began, 960, 1040);
    screen.d().touch(engine::Phase::moved, 960 + dx / 2, 1040);
    screen.d().touch(engine::Phase::ended, 960 + dx, 1040);
  }
};

} // namespace

TEST_F(Grid, NineTopicsMakeTwoPagesOfSlotsAndDots) {
  ASSERT_EQ(comm::topicPages(), 2);
  auto first = icons();
  ASSERT_EQ(first.size(), 8u);
  // Three columns 400 apart around the middle, rows 280 apart from 600 - 44 - 280.
  EXPECT_EQ(first[0]->fields["id"], "Trade");
  EXPECT_DOUBLE_EQ(first[0]->x(), 560);
  EXPECT_DOUBLE_EQ(first[0]->y(), 276);
  EXPECT_DOUBLE_EQ(first[5]->x(), 1360);
  EXPECT_DOUBLE_EQ(first[5]->y(), 556);
  EXPECT_DOUBLE_EQ(first[7]->x(), 960);
  EXPECT_DOUBLE_EQ(first[7]->y(), 836);
  EXPECT_DOUBLE_EQ(first[0]->width(), 200);
  for (auto& i : first)
    EXPECT_NE(i->file(), "common/pics/default_icon.png") << "every title has its drawn icon";
  EXPECT_TRUE(screen.showing("Interest Rates"));
  EXPECT_TRUE(screen.showing("Select Topic"));
  auto d = dots();
  ASSERT_EQ(d.size(), 2u);
  EXPECT_DOUBLE_EQ(d[0]->x(), 924);
  EXPECT_DOUBLE_EQ(d[1]->x(), 996);
  EXPECT_DOUBLE_EQ(d[0]->y(), 1120);
  EXPECT_DOUBLE_EQ(d[0]->width(), 36);
  EXPECT_DOUBLE_EQ(d[0]->fillTint().a, 1);
  EXPECT_DOUBLE_EQ(d[1]->fillTint().a, 0.4);

  comm::nextTopicPage(1);
  auto second = icons();
  ASSERT_EQ(second.size(), 1u);
  EXPECT_DOUBLE_EQ(second[0]->x(), 560);
  EXPECT_DOUBLE_EQ(second[0]->y(), 276);
  // A topic without an icon shows the default one with its own label, blanks for "_".
  EXPECT_EQ(second[0]->file(), "common/pics/default_icon.png");
  EXPECT_TRUE(screen.showing("Ship Names"));
  EXPECT_FALSE(screen.showing("Trade"));
  ASSERT_EQ(dots().size(), 2u);
  EXPECT_DOUBLE_EQ(dots()[1]->fillTint().a, 1);
  EXPECT_TRUE(first[0]->removed()) << "a page turn rebuilds the grid";
}

TEST_F(Grid, TurningPastEitherEndRebuildsTheSamePage) {
  struct Turn {
    int incr, page;
  } turns[] = {{-1, 0}, {1, 1}, {1, 1}, {-1, 0}, {-1, 0}};
  for (const Turn& t : turns) {
    auto before = grid();
    comm::nextTopicPage(t.incr);
    EXPECT_EQ(comm::topicPage(), t.page) << t.incr;
    EXPECT_TRUE(before->removed());
    EXPECT_EQ(icons().size(), t.page == 0 ? 8u : 1u);
  }
}

TEST_F(Grid, SwipesTurnPagesAfterFiftyMilliseconds) {
  // A right swipe on the first page rebuilds the first page.
  auto before = grid();
  swipe(80);
  EXPECT_TRUE(QV.spinnerOn());
  screen.advance(49);
  EXPECT_FALSE(before->removed());
  screen.advance(1);
  EXPECT_TRUE(before->removed());
  EXPECT_EQ(comm::topicPage(), 0);
  EXPECT_FALSE(QV.spinnerOn());

  swipe(-59); // shorter than 5 % of the height
  screen.advance(100);
  EXPECT_EQ(comm::topicPage(), 0);
  swipe(-60);
  screen.advance(50);
  EXPECT_EQ(comm::topicPage(), 1);
  EXPECT_EQ(icons().size(), 1u);
}

TEST_F(Grid, EightTopicsHaveNoDotsAndNoSwipe) {
  QVtopicList = EIGHT;
  comm::askForTopic(comm::TopicGridParams::tap());
  EXPECT_TRUE(dots().empty());
  auto before = grid();
  swipe(-200);
  screen.advance(100);
  EXPECT_FALSE(before->removed());
  // A touch that has not ended, or no opener at all, opens nothing.
  for (const comm::TopicGridParams& p :
       {comm::TopicGridParams{.phase = "began", .name = ""}, comm::TopicGridParams{}})
    comm::askForTopic(p);
  EXPECT_EQ(grid(), before);
}

TEST_F(Grid, ATouchChoosesOnlyWhenItSlidesLessThanTheTolerance) {
  // Two keys with one title: the first in key order.
  common::displayTopics = {{"trade", "Trade"}, {"a_trade", "Trade"}, {"taxes", "Taxes"}};
  for (double dx : {60.0, -60.0, 99.0}) {
    touchIcon("Trade", dx);
    EXPECT_TRUE(stands(grid())) << dx;
    EXPECT_EQ(shows, 1) << dx;
  }
  touchIcon("Trade", 59);
  EXPECT_FALSE(stands(grid()));
  EXPECT_EQ(common::APPtopic, "a_trade");
  EXPECT_EQ(common::lobal.text("currentTopic"), "a_trade");
  EXPECT_EQ(common::lobal.text("topic"), "a_trade");
  // The quiz screen restarts: hide and show again, no second create.
  EXPECT_EQ(creates, 1);
  EXPECT_EQ(shows, 2);
  EXPECT_EQ(maskRemovals, 1);
  EXPECT_EQ(comm::restartMarks().value(common::gameApp, false), true);
  EXPECT_EQ(screen.count("Selected: a_trade"), 1);
}

TEST_F(Grid, ATopicWithoutATitleTakesItsIdAndLoadsItsFile) {
  std::ofstream(screen.rt->folders().path("Ship_Names_data.json", engine::Dir::documents))
      << R"({"EventVars": {"Ship_Names": [{"description": "a"}, {"description": "b"}]}})";
  common::topicTitle = screen.d().makeText(nullptr, {.text = "old title"});
  comm::nextTopicPage(1);
  touchIcon("Ship_Names", 0);
  EXPECT_EQ(common::APPtopic, "Ship_Names");
  EXPECT_EQ(common::displayTopics["Ship_Names"], "Ship Names");
  EXPECT_EQ(common::EventNum, 2);
  EXPECT_EQ(common::topicTitle->text(), "Ship Names");
  EXPECT_EQ(shows, 2);
}

TEST_F(Grid, PauseWindowButtonsOpenTheGridRestartAndLeave) {
  common::clearSlot(QV.pauseGroup);
  common::showSettings(screen.d(), common::PauseOpener::tap());
  ASSERT_TRUE(screen.showing("Choose Topic"));
  screen.d().tapAt(960, 360); // the button's middle, as a player taps it
  auto texts = screen.texts();
  auto at = [&](const std::string& t) { return std::find(texts.begin(), texts.end(), t); };
  ASSERT_NE(at("Select Topic"), texts.end());
  EXPECT_EQ(at("Choose Topic"), texts.end()) << "the grid took the pause slot";

  // The pause menu's "Play again" and "Return to menu" (labels the app leaves unset here).
  QV.message("note");
  common::pauseGame(screen.d(), common::PauseOpener::tap());
  ASSERT_TRUE(screen.showing("Play again"));
  screen.d().tapAt(960, 260);
  EXPECT_EQ(shows, 2);
  EXPECT_FALSE(stands(QV.pauseGroup));
  EXPECT_FALSE(stands(QV.messageGroup));
  EXPECT_FALSE(stands(common::touchCover));
  EXPECT_EQ(screen.d().scenes().current(), "quiz");

  common::pauseGame(screen.d(), common::PauseOpener::tap());
  screen.d().tapAt(960, 600);
  EXPECT_EQ(screen.d().scenes().current(), "menu");
  EXPECT_EQ(screen.count("returning to menu"), 1);
  EXPECT_FALSE(stands(QV.pauseGroup));
}

TEST_F(Grid, ANewTopicClosesTheMessageAndOpensTheGrid) {
  common::clearSlot(QV.pauseGroup);
  QV.message("Out of questions");
  comm::APPnewTopic();
  EXPECT_FALSE(stands(QV.messageGroup));
  EXPECT_EQ(maskRemovals, 1);
  EXPECT_TRUE(screen.showing("Select Topic"));
}
