// Topic lists, topic files, developer messages and the user topic import against the stand-in.
#include <fstream>

#include "tests/common/ui/comm/comm_fixture.h"

#include "common/core/app_vars.h"
#include "common/services/quiz/comments.h"
#include "common/services/quiz/content.h"
#include "common/services/quiz/quiz_tables.h"

using common::EventType;
using common::EventVars;
using common::QVnewTopics;
using common::QVtopicList;

using common::lobal;
using common::QVversions;

namespace {

struct Content : CommTest {
  std::filesystem::path site = freshDir();
  // Runs as the initialiser of site, so the folder exists before SetUp. The process id separates
  // test processes running side by side and the counter separates fixtures within one process.
  static std::filesystem::path freshDir() {
    static int n = 0;
    auto d = std::filesystem::temp_directory_path() /
             ("velbora-site-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
    std::filesystem::remove_all(d);
    std::filesystem::create_directories(d / "content");
    std::filesystem::create_directories(d / "school");
    return d;
  }
  standin::Options serverOptions() override { return {.content = site}; }
  common::ServiceConfig config() override {
    common::ServiceConfig c = CommTest::config();
    c.server.contentBase = server->base();
    c.server.contentFolder = "/content";
    return c;
  }
  void SetUp() override {
    CommTest::SetUp();
    comm::resetContent();
  }
  // The folder goes last, after the base class has torn down, because the server was given it as
  // its content.
  void TearDown() override {
    comm::resetContent();
    CommTest::TearDown();
    std::filesystem::remove_all(site);
  }
  // The parent folder must exist, since ofstream creates none; freshDir() makes content and
  // school. The temporary stream closes at the end of the statement, so the file is complete on
  // return.
  void put(const std::string& rel, const std::string& text) { std::ofstream(site / rel) << text; }
  std::filesystem::path docs() { return screen->rt->folders().path("", engine::Dir::documents); }
  // The extra pair of braces makes the topic's value an array holding one entry; without it the
  // entry itself would be the value and EventVars["Art"][0] would find no such element.
  static std::string topicJson(const std::string& topic, double version) {
    return nlohmann::json{{"EventVars", {{topic, {{{"description", "d"}, {"image", "i"}}}}}},
                          {"displayTopics", {{topic, topic}}},
                          {"QVversions", {{topic, version}}}}
        .dump();
  }
  // Later matches overwrite earlier ones, so the newest alert with this head wins; with no match
  // the result is empty.
  std::string lastAlert(const std::string& head) {
    std::string msg;
    for (const auto& e : QV.alertQueue())
      if (e.head == head) msg = e.msg;
    return msg;
  }
};

} // namespace

TEST_F(Content, AFreshListFetchesEveryLineAndTheAlertListsThemAll) {
  // The line "ab" has no version and must not reach QVnewTopics. The blank in "Ship Names" becomes
  // an underscore in the file name but stays in the topic's own name.
  put("content/QVnewTopics.txt", "Art,2\nab\nShip Names,1\n");
  put("content/Art_data.json", topicJson("Art", 2));
  put("content/Ship_Names_data.json", topicJson("Ship Names", 1));
  comm::fetchUpdates();
  settle();
  EXPECT_EQ(screen->count("updates to fetch: Art, Ship Names, "), 1);
  EXPECT_TRUE(screen->showing("Fetch New Topics"));
  EXPECT_EQ(QVnewTopics, (std::vector<std::string>{"Art,2", "Ship Names,1"}));

  comm::fetchContent("Art,2\nShip Names,1\n");
  settle();
  screen->advance(200);
  EXPECT_TRUE(std::filesystem::exists(docs() / "Art_data.json"));
  EXPECT_TRUE(std::filesystem::exists(docs() / "Ship_Names_data.json"));
  // The files arrive in either order; the last alert lists both.
  const std::string msg = lastAlert("New");
  EXPECT_TRUE(msg == "New or updatd topics loaded: Art, Ship Names" ||
              msg == "New or updatd topics loaded: Ship Names, Art")
      << msg;
  EXPECT_EQ(common::displayTopics["Ship Names"], "Ship Names");
  const std::string list = lobal.text("topicList");
  EXPECT_TRUE(list == "Art;Ship Names" || list == "Ship Names;Art") << list;
}

TEST_F(Content, StoredVersionsRemovedNamesAndUnsafeNames) {
  QVversions = {{"Art", 2}};
  put("content/Art_data.json", topicJson("Art", 2));
  put("content/Maps_data.json", topicJson("Maps", 1));
  put("content/old_removed_data.json", topicJson("old removed", 1));
  // Of six lines one leads to a request: Art is listed at its stored version 2, old_removed is
  // passed over, and the last three hold a slash or percent signs. Maps alone is fetched, so the
  // whole journal has one entry.
  comm::fetchContent("Art,2\nold_removed,1\nMaps,1\n../x,1\na/b,1\n%2e%2e,1\n");
  settle();
  EXPECT_EQ(screen->count("Not new topic: Art"), 1);
  EXPECT_EQ(screen->count("Not new topic: old_removed"), 1) << "a removed name makes no list new";
  EXPECT_FALSE(QVversions.contains("old_removed"));
  EXPECT_EQ(QVversions["Maps"], 1);
  EXPECT_EQ(server->journal("/content/Maps_data.json").size(), 1u);
  EXPECT_EQ(server->journal().size(), 1u) << "no request for an unsafe name";
  EXPECT_EQ(screen->count("not a safe topic name; skipped"), 3);
}

TEST_F(Content, AnErrorPageKeepsTheStoredTopicFile) {
  const std::string good = topicJson("Art", 1);
  std::ofstream(docs() / "Art_data.json") << good;
  server->setReplies("/content/Art_data.json", {"<html>gone</html>"});
  comm::fetchContent("Art,2");
  settle();
  // value_or("") turns a missing file into a plain mismatch, so deletion of the stored file is
  // caught as well as an overwrite.
  EXPECT_EQ(engine::readFile(docs() / "Art_data.json").value_or(""), good);
  EXPECT_TRUE(comm::loadTopicFile("Art").value_or(false));
  EXPECT_EQ(EventVars["Art"][0]["description"], "d");
}

TEST_F(Content, TwoFailedListFetchesRetryOnce) {
  common::ServiceConfig c = config();
  // The list address is built from server.base, so pointing it at a local port where no server is
  // expected makes each fetch fail.
  c.server.base = "http://127.0.0.1:1";
  load(c);
  comm::fetchUpdates();
  settle();
  screen->advance(2000);
  settle();
  screen->advance(10000);
  settle();
  // The v= value is the clock's second when the first request was made. The two advances add 2000
  // + 10000 ms, so that second is now minus 12.
  EXPECT_EQ(screen->count("utils update server: http://127.0.0.1:1/content/QVnewTopics.txt?v=" +
                          std::to_string(screen->rt->clock().wallSeconds() - 12)),
            1);
  // The retry carries a different v= value, so the attempts are counted by the start of the line.
  int checks = 0;
  for (const auto& l : screen->lines)
    checks += l.rfind("utils update server: ", 0) == 0;
  EXPECT_EQ(checks, 2) << "the first try and one retry";
}

TEST_F(Content, DeveloperMessageShowsOncePerNumber) {
  struct Case {
    std::string body;
    double stored;
    bool shown;
  } cases[] = {
      {"msg 7 @@ Hello dev @@ tail", 7, true},
      {"msg 7 @@ Hello dev", 7, false}, // the same number again
      {"no digits @@ text", 7, false},
      {"9 without a message", 9, false},
      {"<html>7</html>", 9, false},
      {"msg " + std::string(400, '9') + " @@ Too big @@", 9, false}, // past a double: ignored
  };
  lobal.set("latestDevMsg", 6);
  // The rows depend on their order, because latestDevMsg carries over. Starting from 6, number 7
  // is shown and stored, and its repeat is not. "9 without a message" raises the stored number to
  // 9 without an alert, so the 7 in the next page is already old.
  for (const Case& c : cases) {
    const size_t before = QV.alertQueue().size();
    server->setReplies("/content/QVVelboraMsg.txt", {c.body});
    comm::fetchDevMessages();
    settle();
    EXPECT_EQ(QV.alertQueue().size() - before, c.shown ? 1u : 0u) << c.body;
    EXPECT_EQ(lobal.number("latestDevMsg"), c.stored) << c.body;
  }
  EXPECT_EQ(lastAlert("Developer Message"), "Hello dev");
  EXPECT_EQ(screen->rt->errors().reported(), 0) << "nothing thrown on the way";
}

TEST_F(Content, AnImportedTopicNeedsElevenItemsAndEveryColumnAndSaysWhatItLoaded) {
  const std::string head = "Description\tclues\tLocation\tdate\tAgent\tcategory\timage\turl\n";
  // Makes n rows of which the first `items` have distinct names and the rest are all "ab".
  // rows(11, 3) gives item0 to item2 and eight times "ab". Each row fills three of the eight
  // columns.
  auto rows = [](int n, int items) {
    std::string out;
    for (int i = 0; i < n; ++i)
      out += (i < items ? "item" + std::to_string(i) : "ab") + "\tc\"x\"\tl\n";
    return out;
  };
  struct Case {
    std::string file, body, head, msg;
  } cases[] = {
      {"Eleven.tsv", head + rows(10, 10), "Not enough data",
       "You need to provide at least 11 unique items."},
      {"Few_Items.TSV", head + rows(11, 3), "get new", "No new or updated topics."},
      {"Nocols.tsv", "description\tclues\n" + rows(11, 11), "Missing headers",
       "You are missing columns for location, date, agent, category, image, url"},
      {"Many.tsv", head + rows(11, 5), "New topic", "New topic loaded: Many"},
  };
  // Ten rows are refused, while eleven get past the count. "ab" rows make no entries, so Few_Items
  // ends with three and is reported as nothing new, and Many ends with five and counts as a new
  // topic.
  for (const Case& c : cases) {
    put("school/" + c.file, c.body);
    lobal.set("server", "http://" + server->hostPort() + "/school/" + c.file);
    comm::fetchNewTopics();
    settle();
    EXPECT_EQ(lastAlert(c.head), c.msg) << c.file;
  }
  EXPECT_FALSE(std::filesystem::exists(docs() / "Eleven_data.json"));
  EXPECT_TRUE(std::filesystem::exists(docs() / "Few_Items_data.json"));
  ASSERT_EQ(EventVars["Few Items"].size(), 3u);
  // The clues column lands in "objects", with double quotes turned into single ones. The rows stop
  // before the url column, and the missing cell reads "[...]".
  EXPECT_EQ(EventVars["Few Items"][0]["objects"], "c'x'");
  EXPECT_EQ(EventVars["Few Items"][0]["URL"], "[...]");
  EXPECT_EQ(EventVars["Many"].size(), 5u);

  lobal.set("server", "ftp://" + server->hostPort() + "/school/Many.tsv");
  comm::fetchNewTopics();
  settle();
  EXPECT_EQ(lastAlert("Error loading data").rfind("Error loading the topic file at ftp://", 0), 0u);
}

TEST(QuizTables, DefaultsEightTitlesAndTheEventType) {
  EventType = "trade";
  comm::loadQuizTables();
  EXPECT_EQ(common::Subjects["default"], "Tessary Objects");
  EXPECT_EQ(common::TopUnits["default"], " years");
  EXPECT_EQ(common::QuizQuestions["default"], "Who did this?");
  EXPECT_EQ(common::QuizAnswers["default"], "actor");
  EXPECT_EQ(common::QuizTitles["default"], "date");
  EXPECT_EQ(common::objectTypes["default"], "item");
  EXPECT_EQ(common::ObjTypes["default"], "items");
  EXPECT_EQ(common::TopicIcons["default"], "default_icon.png");
  ASSERT_EQ(QVtopicList.size(), 8u);
  // Each displayed topic needs its key in all three tables and its title in QVtopicList, so a
  // topic added to one table alone fails here.
  for (const auto& [key, title] : common::displayTopics.items()) {
    EXPECT_TRUE(common::Subjects.contains(key) && common::ObjTypes.contains(key) &&
                common::TopicIcons.contains(key))
        << key;
    EXPECT_NE(std::find(QVtopicList.begin(), QVtopicList.end(), title.get<std::string>()),
              QVtopicList.end());
  }
  EXPECT_EQ(common::EventType2, "trade");
  EventType = "no such";
  comm::loadQuizTables();
  // An event type the tables do not know falls back to "default" instead of keeping the earlier
  // "trade".
  EXPECT_EQ(common::EventType2, "default");
  EXPECT_EQ(common::MAXNUMSCORES, 3);
  EXPECT_EQ(common::ONEDAY, 86400);
  // No fixture resets the globals for a plain TEST, so it has to do that itself.
  EventType.clear();
  comm::resetContent();
}
