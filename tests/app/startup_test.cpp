// Start-up on the virtual clock with a temporary documents folder: its order, its timings, the
// settings it repairs and the hooks it defines.
#include <fstream>

#include <gtest/gtest.h>

#include "common/core/diagnostics/error_listener.h"
#include "common/core/settings.h"
#include "common/services/i18n.h"
#include "common/ui/keys/app_hooks.h"
#include "common/ui/qv.h"
#include "engine/display/display.h"
#include "engine/runtime/files.h"
#include "engine/runtime/runtime.h"
#include "game/model/blackboard.h"
#include "tests/app/startup_fixture.h"

using model::BB;

using common::APPgoHome;

using common::lobal;

namespace {

// The virtual clock stops one millisecond short of the delay first, so a start screen that comes
// too early fails just as one that comes too late. Until then no scene is current and its name is
// empty.
TEST_F(StartupTest, AFreshInstallOpensTheStartScreenAfter1500ms) {
  start();
  EXPECT_TRUE(game->splash() != nullptr);
  rt->advance(1499);
  EXPECT_EQ(scene(), "");
  EXPECT_FALSE(hasLine("restarting"));
  rt->advance(1);
  EXPECT_EQ(scene(), "menu");
  EXPECT_TRUE(hasLine("restarting"));
  EXPECT_EQ(model::toText(BB.step), "Setup");
  EXPECT_EQ(game->splash(), nullptr);
  // This checks order as well as text: the line has to be the first one in the plain capture, so a
  // plain line logged earlier in start-up would fail here.
  EXPECT_EQ(plain.front(), "numPlayers main: 1");
  EXPECT_TRUE(hasLine("debug: true:nil"));
  EXPECT_TRUE(hasLine("UID: " + lobal.text("UID")));
}

// The game leaves localisation off; an app that sets LOCALIZE gets the shipped table.
TEST_F(StartupTest, OnlyWithLocalizeTheShippedTableIsLoadedForTheStoredLanguage) {
  start();
  EXPECT_FALSE(common::i18n.defined());
  EXPECT_EQ(common::LANG, "");

  SetUp();
  // The language has to be in the settings file before start() runs, because start-up takes LANG
  // from it.
  writeSettings(R"({"language": "fa"})");
  // start() hands the lambda on as the launch's beforeStart, and nullopt leaves the seed unset.
  start({"menu"}, std::nullopt, [] { common::LOCALIZE = true; });
  EXPECT_NE(std::find(plain.begin(), plain.end(), "lang: fa"), plain.end());
  EXPECT_EQ(common::LANG, "fa");
  EXPECT_TRUE(common::i18n.defined());
  EXPECT_EQ(L("ask_allow1"), "This app would like to send the developer notice of any severe "
                             "errors -- a crash or freeze.");
  EXPECT_EQ(L("DO NOT ALLOW"), "DO NOT ALLOW");
}

// Each pair is a stored experience and the delay it leads to. For experience 3 there must be no
// scene at 749 ms and the menu at 750 ms.
TEST_F(StartupTest, TheStartScreenDelayFollowsTheExperience) {
  for (auto [experience, delay] : {std::pair{2, 1500}, std::pair{3, 750}}) {
    // GoogleTest calls SetUp and TearDown once around the whole body, so each round makes its own
    // pair of calls to launch anew. Both therefore have to bear being called twice in a row.
    SetUp();
    writeSettings("{\"experience\": " + std::to_string(experience) + "}");
    start();
    rt->advance(delay - 1);
    EXPECT_EQ(scene(), "") << experience;
    rt->advance(1);
    EXPECT_EQ(scene(), "menu") << experience;
    TearDown();
  }
}

TEST_F(StartupTest, TheFirstSceneIsTheStartScreen) {
  start({});
  rt->advance(1500);
  EXPECT_EQ(scene(), "menu");
  EXPECT_TRUE(hasLine("restarting"));
}

TEST_F(StartupTest, StoredSettingsAreRepaired) {
  // The stored text is pasted into the JSON as it stands, so "x" keeps its quotes and is a string
  // while 7 is a number. A value of the wrong type or outside the range becomes 5, not the 1 that
  // a fresh install gets; 3 and 5 are kept.
  struct Case {
    std::string stored;
    int players;
  } cases[] = {
      {"0", 5}, {"\"x\"", 5}, {"7", 5}, {"-2", 5}, {"3", 3}, {"5", 5},
  };
  for (const auto& c : cases) {
    SetUp();
    writeSettings("{\"numPlayers\": " + c.stored + ", \"useCards\": true, \"alias\": \"?\"}");
    start();
    EXPECT_EQ(lobal.integer("numPlayers"), c.players) << c.stored;
    EXPECT_EQ(plain.front(), "numPlayers main: " + std::to_string(c.players));
    // The file says true, so false here shows that start-up overrules the stored value.
    EXPECT_EQ(*lobal.find("useCards"), false);
    // The stored "?" does not count as an alias and is replaced by the UID. The file has no UID
    // either, so start-up has to make one before it can fill the alias.
    EXPECT_EQ(lobal.text("alias"), lobal.text("UID"));
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // that the UID begins with VL.
    EXPECT_EQ(lobal.text("UID").rfind("VL", 0), 0u);
    TearDown();
  }
  // The counterpart to the table: a usable alias and UID must come through unchanged, while the
  // false stored where a number belongs is replaced by 6.
  SetUp();
  writeSettings(R"({"alias": "Bo", "UID": "VL1", "whenCatTre": false})");
  start();
  EXPECT_EQ(lobal.text("alias"), "Bo");
  EXPECT_EQ(lobal.text("UID"), "VL1");
  EXPECT_EQ(lobal.integer("whenCatTre"), 6);
  EXPECT_EQ(common::WHENCATAS, 6);
}

TEST_F(StartupTest, ADamagedSettingsFileStartsAndIsReplacedAtTheExitSave) {
  // The text breaks off inside a value. The numPlayers entry before the break is complete, which
  // makes the 1 expected below proof that nothing is picked out of a damaged file.
  writeSettings("{\"numPlayers\": 2, \"sound\": fal");
  start();
  rt->advance(1500);
  EXPECT_EQ(scene(), "menu");
  rt->lifecycle().dispatch(engine::AppEvent::exit);
  common::Json saved = savedFile();
  // This is an assertion because the lookups by key below need an object.
  ASSERT_TRUE(saved.is_object());
  EXPECT_EQ(saved["numPlayers"], 1); // the damaged file's values are lost; the defaults hold
  EXPECT_EQ(saved["decade"], 1);
  EXPECT_EQ(saved["useCards"], false);
  EXPECT_EQ(saved["experience"], 0);
  EXPECT_EQ(saved["alias"], saved["UID"]);
  EXPECT_TRUE(saved["prio"].is_object());
}

TEST_F(StartupTest, ACardTableTheBoardCannotUseIsToldToThePlayerOnce) {
  // The folder sits beside the documents folder and takes its name from it. The test removes it
  // itself at the end of the rounds.
  const fs::path res = docs.parent_path() / (docs.filename().string() + "-res");
  const std::string header = "topic,subtopic,priority,qrcode,cardnum,helper\n";
  // No value means that no file is written, while an empty text writes an empty file. The second
  // member is the middle part of the message the player gets. The last table has every column but
  // leaves the names blank, and the message points at the first such card.
  const std::pair<std::optional<std::string>, std::string> cases[] = {
      {std::nullopt, "is missing"},
      {"", "holds no cards"},
      {"\x01\x02garbage\x7f\n\xff\xfe junk\n", "has no topic column"},
      {"topic,priority\nCOUNTRY,x\nCOUNTRY,y\nCOUNTRY,z\nCOUNTRY,v\nCOUNTRY,w\n",
       "has no subtopic column"},
      {header + "COUNTRY,,,,,\nCOUNTRY,,,,,\nCOUNTRY,,,,,\nCOUNTRY,,,,,\nCOUNTRY,,,,,\n",
       "has a COUNTRY card without a name (card 1)"},
  };
  for (const auto& [table, problem] : cases) {
    // A table from an earlier round must not remain. A path that does not exist is no error for
    // remove_all, so the first round passes here too.
    fs::remove_all(res);
    fs::create_directories(res / "topics");
    if (table) std::ofstream(res / "topics" / "Velbora.csv", std::ios::binary) << *table;
    // The launch is put together by hand because start() has no parameter for the resource folder.
    testkit::Launch l;
    l.resources = res;
    for (const char* s : {"menu", "home"})
      l.scenes.emplace_back(s, [] { return std::make_shared<Blank>(); });
    launch(std::move(l));
    rt->advance(1500);
    EXPECT_EQ(scene(), "menu") << problem;
    // The count is per launch: an alert carried over from the round before would make it two. It
    // is asserted because the next lines read the first element.
    ASSERT_EQ(QV.alertQueue().size(), 1u) << problem;
    EXPECT_EQ(QV.alertQueue()[0].head, "Card table");
    EXPECT_EQ(QV.alertQueue()[0].msg, "The card table topics/Velbora.csv " + problem +
                                          ". The board keeps the default country names.");
    EXPECT_EQ(BB.countryNames[0], "Alhambra");
  }
  fs::remove_all(res);
  // The shipped table says nothing.
  start();
  rt->advance(1500);
  EXPECT_TRUE(QV.alertQueue().empty());
}

TEST_F(StartupTest, TheFirstResetReachesOnlyTheGameStateTable) {
  // The listener registered by the probe refers to this vector and is called again by the
  // broadcast further down, so the vector has to outlive start().
  std::vector<size_t> listenersAtReset;
  // The first listener of the new bus sees each reset with the listeners registered by then.
  auto probe = [&] {
    rt->bus().listenFor("resetGame", [&](const engine::Event&) {
      listenersAtReset.push_back(rt->bus().listenerCount("resetGame"));
      return false;
    });
  };
  start({"menu"}, std::nullopt, probe);
  // The probe and the game-state table; the coordinator and the model's other listeners came
  // after the first reset and hear the next one.
  EXPECT_EQ(listenersAtReset, std::vector<size_t>{2});
  // The count includes the probe itself. The broadcast makes the probe record the count once more,
  // so the same figure must turn up as the second entry.
  const size_t all = rt->bus().listenerCount("resetGame");
  EXPECT_GT(all, 2u);
  rt->bus().broadcast(engine::Event("resetGame", {{"action", "reset"}}));
  EXPECT_EQ(listenersAtReset, (std::vector<size_t>{2, all}));
  EXPECT_EQ(lobal.integer("decade"), 1);
  // A reset that added to the series instead of beginning it afresh would leave more than one
  // entry after the second reset.
  EXPECT_EQ(BB.econState[0][model::Econ::unempl].size(), 1u);
}

TEST_F(StartupTest, AFixedSeedRepeatsTheRun) {
  start({"menu"}, 42);
  // This has to be a copy, because the second start-up fills BB again.
  auto first = BB.startValues;
  // Drawn after start-up, the number also shows where the generator stands: a run that had used
  // more or fewer draws would most likely give another one.
  int64_t draw = rt->random().whole(1000);
  TearDown();
  SetUp();
  start({"menu"}, 42);
  EXPECT_EQ(BB.startValues, first);
  EXPECT_EQ(rt->random().whole(1000), draw);
}

TEST_F(StartupTest, TheNavigationHooksKeepTheirTimings) {
  start();
  rt->advance(1500);

  // The context decides both target and delay: with "country" APPgoHome reaches home after 10 ms,
  // and with an empty context it reaches the menu after 50 ms. The steps build on each other,
  // since each begins on the scene the last one left.
  BB.context = "country";
  APPgoHome(nullptr);
  EXPECT_TRUE(hasLine("context: country"));
  rt->advance(9);
  EXPECT_EQ(scene(), "menu");
  rt->advance(1);
  EXPECT_EQ(scene(), "home");
  EXPECT_TRUE(hasLine("not going to country menu"));

  BB.context.clear();
  APPgoHome(nullptr);
  rt->advance(49);
  EXPECT_EQ(scene(), "home");
  rt->advance(1);
  EXPECT_EQ(scene(), "menu");

  auto icon = display().makeRect(nullptr, 10, 10, 10, 10);
  icon->fields["context"] = "country";
  // The beginning of a touch must do nothing. The tap that follows changes the scene without any
  // advance of the clock and copies the icon's context into BB.
  common::HookEvent began{"touch", "began", icon};
  common::APPgoSummary(&began);
  EXPECT_EQ(scene(), "menu");
  common::HookEvent tap{"tap", "", icon};
  common::APPgoSummary(&tap);
  EXPECT_EQ(scene(), "balance");
  EXPECT_EQ(BB.context, "country");

  // The menu scene is removed and the context cleared at once, but the scene changes only after
  // 150 ms. From balance the call leads to country_menu; made again from there, it leads to the
  // menu.
  common::APPrestart(&tap);
  EXPECT_EQ(display().scenes().scene("menu"), nullptr);
  EXPECT_EQ(BB.context, "");
  rt->advance(149);
  EXPECT_EQ(scene(), "balance");
  rt->advance(1);
  EXPECT_EQ(scene(), "country_menu");

  common::APPrestart(&tap);
  rt->advance(150);
  EXPECT_EQ(scene(), "menu");
}

TEST_F(StartupTest, AnExceptionInATapHandlerGivesTheAlertAndTheGameGoesOn) {
  start();
  rt->advance(1500);
  auto button = display().makeRect(nullptr, 500, 500, 100, 100);
  int line = 0;
  button->addTapListener([&](const engine::TapEvent&) -> bool {
    // The alert names the line of the throw, so the throw has to stay directly below this
    // assignment.
    line = __LINE__ + 1;
    throw common::ProgrammerError("card has no face");
  });
  display().tapAt(500, 500);
  ASSERT_EQ(QV.alertQueue().size(), 1u);
  EXPECT_EQ(QV.alertQueue()[0].head,
            common::programmerErrorHead("startup_test " + std::to_string(line)));
  EXPECT_EQ(QV.alertQueue()[0].msg, "");
  EXPECT_NE(std::find(plain.begin(), plain.end(), "ERROR: startup_test " + std::to_string(line)),
            plain.end());
  APPgoHome(nullptr);
  rt->advance(50);
  EXPECT_EQ(scene(), "menu");
}

TEST(AndroidSystemUi, FollowsTheVersion) {
  // The version has to be compared by number: as text, "10" would sort before "4.4" and get the
  // older mode. The change comes between 4.3 and 4.4.4, and a version without a number gives no
  // mode.
  struct Case {
    const char* version;
    std::optional<std::string> ui;
  } cases[] = {{"4.3", "lowProfile"},
               {"4.4.4", "immersiveSticky"},
               {"10", "immersiveSticky"},
               {"abc", std::nullopt},
               {"", std::nullopt}};
  for (const auto& c : cases)
    EXPECT_EQ(app::androidSystemUi(c.version), c.ui) << c.version;
}

} // namespace
