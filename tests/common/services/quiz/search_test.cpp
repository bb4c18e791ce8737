// The search overlay: scoring, the hit on show with its dots and picture, swipes, the field
// and icons a player uses, and a Windows host's query, against the in-process stand-in.
#include <fstream>

#include "tests/common/ui/comm/comm_fixture.h"

#include "common/core/device.h"
#include "common/core/diagnostics/analytics.h"
#include "common/services/quiz/content.h"
#include "common/services/quiz/images.h"
#include "common/services/quiz/search.h"
#include "common/ui/panels/scroll_area.h"
#include "engine/text/text_field.h"
#include "tests/standin/pictures.h"

using common::BonusHits;
using common::Questions;
using common::searchinput;

using common::lobal;
using common::WIDTH;

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using Texts = std::vector<std::string>;

Json question(const std::string& q, const std::string& picture = "") {
  Json e = {{"question", q}, {"answers", Json::array()}, {"reasons", Json::array()}};
  if (!picture.empty()) e["picture"] = picture;
  return e;
}

Json questions(const Texts& qs) {
  Json list = Json::array();
  for (const auto& q : qs)
    list.push_back(question(q));
  return {{"Quiz", list}};
}

// Events have no question, so their description is taken instead.
Texts questionsOf(const std::vector<Json>& hits) {
  Texts out;
  for (const auto& h : hits)
    out.push_back(h.value("question", h.value("description", "")));
  return out;
}

// Every image under a group, depth first.
void imagesIn(const engine::DisplayRef& obj, std::vector<engine::ImageRef>& out) {
  if (auto img = std::dynamic_pointer_cast<engine::Image>(obj)) out.push_back(img);
  if (auto g = std::dynamic_pointer_cast<engine::Group>(obj))
    for (const auto& c : g->children())
      imagesIn(c, out);
}

// Tear-down runs against the set-up: the overlay and the search go first, the base fixture last.
struct Search : SiteTest {
  void SetUp() override {
    SiteTest::SetUp();
    comm::loadSearch();
    screen->go("home");
    screen->advance(1000);
  }
  void TearDown() override {
    QV.removePauseWindow();
    comm::resetSearch();
    SiteTest::TearDown();
  }
  engine::Display& d() { return screen->d(); }
  common::PanelGroup overlay() {
    auto g = std::dynamic_pointer_cast<engine::Group>(QV.pauseGroup);
    return g && common::stands(g) ? g : nullptr;
  }
  std::vector<engine::ImageRef> pictures() {
    std::vector<engine::ImageRef> out, all;
    if (auto g = overlay()) imagesIn(g, all);
    // Only a path that starts with common/pics/ is dropped. find() gives 0 for a match at the
    // start, and no match gives npos, which keeps the image.
    for (auto& i : all)
      if (i->file().find("common/pics/") != 0) out.push_back(i);
    return out;
  }
  // The page dots: the overlay's group whose children all stand at the dots' line.
  size_t dots() {
    auto g = overlay();
    if (!g) return 0;
    for (const auto& c : g->children()) {
      auto sub = std::dynamic_pointer_cast<engine::Group>(c);
      // An empty group has no child to fail the test below and would pass as a row of dots, so it
      // is skipped first.
      if (!sub || sub->childCount() == 0) continue;
      bool all = true;
      for (const auto& dot : sub->children())
        all = all && dot->y() == common::HEIGHT - 50;
      if (all) return sub->childCount();
    }
    return 0;
  }
  std::string shownText() {
    return common::SearchResWindow ? common::SearchResWindow->getText() : "";
  }
  // A drag by dx on the window's free part above the result window.
  void swipe(double dx) {
    d().touch(engine::Phase::began, 700, 260);
    d().touch(engine::Phase::moved, 700 + dx / 2, 260);
    d().touch(engine::Phase::ended, 700 + dx, 260);
    screen->advance(50);
  }
  size_t pictureGets(const std::string& name) {
    // Counts the requests the server saw for a question picture. The path is compared in decoded
    // form, so a name with a blank is passed as it is.
    return server->journal("/Questions/images/" + name + ".png").size();
  }
};

} // namespace

TEST_F(Search, ScoresSortTheEntriesIntoThreeClassesAndTheBestClassIsListed) {
  // For "red car" the phrase in one piece makes "the red car" a bonus hit, both words apart make
  // "red big car" a full hit, and one word makes "red" a part hit; "blue" is in no list. Hyphens,
  // underscores and repeated blanks count as one blank, a question that occurs twice is listed
  // once, and a picture's file name is searched too, so "old map" finds old_map.png.
  struct Case {
    std::string query;
    Json questions;
    Texts bonus, full, part;
    bool found;
  } cases[] = {
      {"red car",
       questions({"the red car", "red big car", "red", "blue"}),
       {"the red car"},
       {"red big car"},
       {"red"},
       true},
      {"red car", questions({"red big car", "red"}), {}, {"red big car"}, {"red"}, true},
      {"red-car", questions({"a red car", "red-car"}), {"a red car", "red-car"}, {}, {}, true},
      {"red  car ",
       questions({"the red car", "red big car"}),
       {"the red car"},
       {"red big car"},
       {},
       true},
      {"   ", questions({"the red car"}), {}, {}, {}, false},
      {"red car", questions({"the red car", "the red car"}), {"the red car"}, {}, {}, true},
      {"old map", {{"Quiz", {question("where", "old_map.png")}}}, {"where"}, {}, {}, true},
      {"map old", {{"Quiz", {question("where", "old_map.png")}}}, {}, {"where"}, {}, true},
      {"green", questions({"the red car"}), {}, {}, {}, false},
  };
  for (const auto& c : cases) {
    // Assigning Questions replaces the previous case's entries, and each search has to start with
    // empty hit lists: the blank query comes after one with hits and expects none.
    Questions = c.questions;
    EXPECT_EQ(comm::searchFor(c.query), c.found) << c.query;
    EXPECT_EQ(questionsOf(BonusHits), c.bonus) << c.query;
    EXPECT_EQ(questionsOf(common::FullHits), c.full) << c.query;
    EXPECT_EQ(questionsOf(common::PartHits), c.part) << c.query;
    const Texts& best = !c.bonus.empty() ? c.bonus : !c.full.empty() ? c.full : c.part;
    EXPECT_EQ(questionsOf(comm::searchHits()), best) << c.query;
  }
}

TEST_F(Search, EveryFieldOfAnEventCountsWhateverItsCaseAndTopicsGoInKeyOrder) {
  // The topics are written with b before a, so the expected order cannot come from the order of
  // writing. Questions come ahead of both topics. One date is a number and the other a text, and
  // an entry with either must be found.
  common::EventVars = {{"b topic",
                        {{{"description", "A treaty"},
                          {"objects", "Quill"},
                          {"location", "Paris"},
                          {"date", 1783},
                          {"actor", "Envoys"},
                          {"category", "Peace"},
                          {"image", "signing_hall.png"}}}},
                       {"a topic", {{{"description", "paris fair"}, {"date", "1900"}}}}};
  Questions = {{"Quiz", {{{"question", "Which city?"}, {"answers", {"PARIS"}}}}}};
  EXPECT_TRUE(comm::searchFor("Paris"));
  EXPECT_EQ(questionsOf(BonusHits), (Texts{"Which city?", "paris fair", "A treaty"}));
  // Each query occurs in a single field of the treaty: objects, the numeric date, actor, category
  // and, with the underscore read as a blank, the image's file name.
  for (const char* q : {"quill", "1783", "envoys", "peace", "signing hall"}) {
    EXPECT_TRUE(comm::searchFor(q)) << q;
    EXPECT_EQ(questionsOf(BonusHits), Texts{"A treaty"}) << q;
  }
}

TEST(SearchTexts, AnEventShowsItsDateFirstAndAQuestionEachAnswerWithItsHint) {
  EXPECT_EQ(
      comm::hitText({{"description", "A treaty"},
                     {"objects", "Quill"},
                     {"location", "Paris"},
                     {"date", 1783},
                     {"actor", "Envoys"},
                     {"category", "Peace"}}),
      "Date: 1783\nLocation: Paris\n\nA treaty\nCategory: Peace\nAgent: Envoys\nClues: Quill");
  EXPECT_EQ(comm::hitText({{"question", "Which city?"},
                           {"answers", {"Paris", "Rome"}},
                           {"reasons", {"Seine", "Tiber"}}}),
            "Question: Which city?\nAnswers:\n\tParis (Hint: Seine)\n\tRome (Hint: Tiber)");
  // Answers and reasons are paired by index. An answer without a reason keeps its brackets with an
  // empty hint.
  EXPECT_EQ(comm::hitText({{"question", "Q"}, {"answers", {"A"}}}),
            "Question: Q\nAnswers:\n\tA (Hint: )");
  EXPECT_EQ(comm::hitText({{"title", "neither"}}), "");
}

TEST_F(Search, FortyOneHitsShowFortyDotsAndSwipesWrapAroundThem) {
  Texts qs;
  for (int i = 1; i <= 41; ++i)
    qs.push_back("item " + std::to_string(i));
  Questions = questions(qs);
  // The stored query has to be set before the overlay opens, because the field takes its first
  // text from it, as the check of "item" below shows.
  lobal.set("sstring", "item");
  ASSERT_TRUE(QVsearch());
  EXPECT_TRUE(screen->showing("Search All Topics"));
  // The threshold is the shortest drag that turns a page: below, 60 does and 59 does not.
  EXPECT_DOUBLE_EQ(comm::searchThreshold(), 60);

  // The player taps the field, types and submits.
  d().tapAt(WIDTH / 2, 200);
  auto field = searchinput.lock();
  ASSERT_TRUE(field);
  EXPECT_TRUE(field->hasFocus());
  EXPECT_EQ(field->text(), "item");
  field->setText("  ITEM ");
  field->submit();
  // The blanks at the ends are cut off before the query is stored but its case is kept; the search
  // itself ignores case, so ITEM still finds the "item" entries.
  EXPECT_EQ(lobal.text("sstring"), "ITEM");
  EXPECT_TRUE(screen->showing("showing only the first 40 results"));
  EXPECT_EQ(dots(), 40u);
  EXPECT_EQ(shownText(), "Question: item 1\nAnswers:");
  EXPECT_FALSE(field->hasFocus());

  swipe(60); // right: the previous hit, from the first the 40th
  EXPECT_EQ(comm::searchPosition(), 40);
  EXPECT_EQ(shownText(), "Question: item 40\nAnswers:");
  swipe(-60); // left: the next, from the 40th the first
  EXPECT_EQ(shownText(), "Question: item 1\nAnswers:");
  swipe(-59);
  swipe(59);
  EXPECT_EQ(comm::searchPosition(), 1) << "a short drag does nothing";
  swipe(-200);
  EXPECT_EQ(comm::searchPosition(), 2);
  EXPECT_EQ(dots(), 40u);

  // Fewer hits: the plain title; a query without hits leaves the result on screen.
  field->setText("item 4");
  field->submit();
  EXPECT_TRUE(screen->showing("Search Results"));
  EXPECT_EQ(dots(), 3u); // "item 4", "item 40" and "item 41"
  field->setText("zebra");
  field->submit();
  EXPECT_EQ(shownText(), "Question: item 4\nAnswers:");
}

TEST_F(Search, TheIconRunsTheQueryAndTheExitClosesTheOverlayWithItsField) {
  Questions = questions({"the red car"});
  QVsearch(common::PauseOpener::touch("began"));
  EXPECT_FALSE(overlay()) << "only an ended touch opens it";
  QVsearch(common::PauseOpener::touch("ended"));
  ASSERT_TRUE(overlay());
  searchinput.lock()->setText("red");
  // The tap goes to the icon beside the field, 520 right of the middle. No submit() is called, so
  // the query has to be read from the field's present text.
  d().tapAt(WIDTH / 2 + 520, 200);
  EXPECT_EQ(screen->count("phase: began"), 1);
  EXPECT_EQ(shownText(), "Question: the red car\nAnswers:");
  EXPECT_EQ(lobal.text("sstring"), "red");
  // The settings file is read straight after the search: the query must be saved by then and not
  // only at exit. A missing key reads as an empty text and fails the comparison.
  const Json saved = Json::parse(
      *engine::readFile(screen->rt->folders().path("Defaults.json", engine::Dir::documents)));
  EXPECT_EQ(saved.value("sstring", ""), "red");

  d().tapAt(WIDTH - 140, 118);
  EXPECT_FALSE(overlay());
  EXPECT_FALSE(searchinput.lock());
  swipe(100); // nothing left to page
  EXPECT_FALSE(overlay());
}

namespace {
struct Recorder : common::AnalyticsPlugin {
  std::vector<std::string> events;
  void logEvent(const std::string& name, const nlohmann::json& params) override {
    events.push_back(name + " " + params.value("action", ""));
  }
};
} // namespace

TEST_F(Search, TheSearchEventCarriesTheQueryOnlyWhenReportsAreAllowed) {
  auto rec = std::make_shared<Recorder>();
  common::appAnalytics.FBA = rec;
  // With reports refused the event is still printed to the local output, but the plugin gets
  // nothing.
  lobal.set("allowLog", false);
  comm::searchFor("secret words");
  EXPECT_TRUE(rec->events.empty());
  EXPECT_EQ(screen->count("Event: Search:secret words:none"), 1);
  lobal.set("allowLog", true);
  comm::searchFor("red car");
  EXPECT_EQ(rec->events, Texts{"Search red+car"});
}

TEST_F(Search, QuestionPicturesComeFromTheServerAndALatePictureIsNotShown) {
  // The picture names decide whether a request goes out: four and five characters and a path with
  // ".." cause none, old_map does. "map two" has no picture at all and serves for the late arrival
  // below.
  Questions = {{"Quiz",
                {question("short name", "abcd"), question("five name", "abcde"),
                 question("unsafe name", "a/../../etc"), question("map one", "old_map"),
                 question("map two")}}};
  lobal.set("sstring", "");
  QVsearch();
  for (const char* q : {"short name", "five name", "unsafe name"}) {
    comm::searchFor(q);
    comm::showHit(0, true);
    settle();
    EXPECT_TRUE(pictures().empty()) << q;
  }
  EXPECT_EQ(server->journal().size(), 0u) << "no picture request for those names";

  comm::searchFor("map one");
  comm::showHit(0, true);
  settle();
  ASSERT_EQ(pictureGets("old_map"), 1u);
  auto shown = pictures();
  ASSERT_EQ(shown.size(), 1u);
  // 160 x 120 fitted into 640 x 800 keeps its proportions.
  EXPECT_DOUBLE_EQ(shown[0]->width(), 640);
  // The smaller factor decides: 640 / 160 = 4 against 800 / 120 = 6.67, so the height is 120 x 4 =
  // 480.
  EXPECT_DOUBLE_EQ(shown[0]->height(), 480);
  EXPECT_DOUBLE_EQ(shown[0]->x(), WIDTH / 3.5);
  EXPECT_DOUBLE_EQ(shown[0]->y(), common::HEIGHT / 2 + 100);

  // The picture of the first hit arrives after the player has moved on.
  comm::searchFor("map");
  ASSERT_EQ(comm::searchHits().size(), 2u);
  comm::showHit(0, true);
  // No settle() between the two calls, so the first hit's picture is still on its way when the
  // second hit is shown. showHit() counts from 0, unlike searchPosition(), which gives 1 for the
  // first hit.
  comm::showHit(1);
  EXPECT_EQ(shownText(), "Question: map two\nAnswers:");
  settle();
  EXPECT_EQ(pictureGets("old_map"), 2u);
  EXPECT_TRUE(pictures().empty());
}

TEST_F(Search, APictureNameWithABlankIsRequestedEncoded) {
  Questions = {{"Quiz", {question("harbour view", "old harbour")}}};
  lobal.set("sstring", "");
  QVsearch();
  comm::searchFor("harbour view");
  comm::showHit(0, true);
  settle();
  EXPECT_EQ(pictureGets("old harbour"), 1u) << "sent as old%20harbour, decoded by the server";
  EXPECT_EQ(pictures().size(), 1u);
}

TEST_F(Search, AnEventPictureComesThroughTheImageLoader) {
  {
    // The inner block closes the stream, so the whole file is written out before the server is
    // asked for it.
    std::ofstream out(site / "img/large/hall.png", std::ios::binary);
    out << standin::drawnPng("hall", 100, 200);
  }
  common::EventVars = {
      {"Treaties", {{{"description", "A treaty"}, {"date", 1783}, {"image", "hall.png"}}}}};
  QVsearch();
  comm::searchFor("treaty");
  comm::showHit(0, true);
  settle();
  EXPECT_EQ(server->journal("/img/large/hall.png").size(), 1u);
  auto shown = pictures();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_DOUBLE_EQ(shown[0]->height(), 800); // 100 x 200 into 640 x 800
  EXPECT_DOUBLE_EQ(shown[0]->width(), 400);
}

TEST_F(Search, AWindowsHostAsksForTheQueryAndItsHandlersRunOncePerQuery) {
  common::device.isWindows = true;
  Questions = questions({"the red car"});
  lobal.set("sstring", "last query");
  std::vector<std::string> asked;
  auto sub = screen->rt->bus().subscribe("requestingSearch", [&](const engine::Event& e) {
    asked.push_back(e.text("sstring"));
    return true;
  });
  // Opening twice checks that the second opening does not add another set of handlers. If it did,
  // the one answer below would print its hit count twice.
  QVsearch();
  QVsearch();
  EXPECT_EQ(asked, (Texts{"last query", "last query"}));
  EXPECT_TRUE(printedLine("displatching search event"));
  EXPECT_FALSE(searchinput.lock()) << "the host has the text field";

  // The test plays the host here: it sends the query back as an event, and the search stores and
  // runs it as if it had come from the field.
  screen->rt->bus().broadcast(
      engine::Event("onSearchString", {{"submitted", true}, {"sstring", "red car"}}));
  EXPECT_EQ(screen->count("hit count: 1"), 1);
  EXPECT_EQ(shownText(), "Question: the red car\nAnswers:");
  EXPECT_EQ(lobal.text("sstring"), "red car");

  // An event with submitted false raises one Cancel alert; the closing of the overlay is checked
  // with the separate onSearchCancel event. The ASSERT comes first because back() needs a queue
  // that is not empty.
  screen->rt->bus().broadcast(engine::Event("onSearchString", {{"submitted", false}}));
  ASSERT_EQ(alerts("Cancel"), 1);
  EXPECT_EQ(QV.alertQueue().back().msg, "Form was canceled.");

  screen->rt->bus().broadcast(engine::Event("onSearchCancel"));
  EXPECT_FALSE(overlay());
}
