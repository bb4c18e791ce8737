// The store game services module with scripted doubles: the service a platform gets, sign-in,
// leaderboards and scores, and that no line carries a configured value or a raw answer.
#include <gtest/gtest.h>

// Answers are written with designated initializers naming only what each case sets.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include "game/services/game_setup.h"
#include "tests/game/model/model_fixture.h"

using model::BB;

using common::lobal;

namespace {

using namespace board::game_setup;
using engine::GameServiceAnswer;
using engine::GameServiceListener;

// Two scripted doubles stand in for the store services: they note each call as text and hold on to
// the listener, so a test decides when and how the store answers. The fixture hands them to the
// module through the factories in Platform, and the tests then check BB, the recorded screen calls
// and the log lines. A load comes first, since it chooses the service; setupGAME signs in and the
// submit functions send scores. The module and the settings table are global, so the fixture
// clears the module after each test.
struct ScriptedPlayGames : engine::PlayGamesService {
  std::vector<std::string> calls;
  GameServiceListener pending; // the latest listener, answered by the test
  void init(const std::string& a, const std::string& b, const std::string& c) override {
    calls.push_back("init " + a + " " + b + " " + c);
  }
  void login(bool user, GameServiceListener l) override {
    calls.push_back(user ? "login user" : "login silent");
    pending = std::move(l);
  }
  void showLeaderboard(const std::string& id, GameServiceListener l) override {
    calls.push_back("show " + id);
    pending = std::move(l);
  }
  void submitScore(const std::string& id, double score, GameServiceListener l) override {
    calls.push_back("submit " + id + " " + str(score));
    pending = std::move(l);
  }
};

// Double for the Game Center side, where requests are answered through one listener and unprompted
// events arrive through another.
struct ScriptedGameCenter : engine::GameCenterService {
  std::vector<std::string> calls;
  // Kept apart because pending is replaced by each new request that takes a listener, while events
  // must still be callable afterwards.
  GameServiceListener pending, events;
  void init(GameServiceListener l) override {
    calls.push_back("init");
    pending = std::move(l);
  }
  // Not noted in calls, so a test that looks at the last call still sees the request made around
  // it.
  void setEventListener(GameServiceListener l) override { events = std::move(l); }
  void fetchSignedInPlayer(GameServiceListener l) override {
    calls.push_back("player");
    pending = std::move(l);
  }
  void openScoreboards(const std::string& c) override { calls.push_back("boards " + c); }
  void setHighScore(const std::string& c, double v, GameServiceListener l) override {
    calls.push_back("high " + c + " " + str(v));
    pending = std::move(l);
  }
};

// The values are distinctive so that a search of the output can find them. "quiz" has an id for
// both stores and "onlyGoogle" for one, which the tests use to tell the two kinds of board apart.
common::GameServicesConfig config() {
  common::GameServicesConfig c;
  c.clientId = "cid-7f3a";
  c.scope = "scf-19b2";
  c.url = "https://gs.example/cb-55e1";
  c.boardIDs = {{"quiz", "gp-quiz-id"}, {"onlyGoogle", "gp-only-id"}};
  c.iosBoardIDs = {{"quiz", "ios-quiz-cat"}};
  return c;
}

class GameSetup : public ::testing::Test, public modeltest::Model {
protected:
  // This body runs before the members and the Model base are destroyed, so the module lets go of
  // the doubles while BB and the runtime still exist. The logger level is global too and has to be
  // put back for later tests.
  ~GameSetup() override {
    resetGameSetup();
    engine::log::logger("services").setLevel(engine::log::Level::info);
  }
  // Observers only: the module owns the doubles. A pointer stays null until the module calls the
  // matching factory, which is how a test sees which service was asked for, and it must not be
  // used once the module has dropped that service.
  ScriptedPlayGames* google = nullptr;
  ScriptedGameCenter* centre = nullptr;
  testkit::ConsoleLines printed; // the services' lines, debug ones too

  void load(const std::string& platform, const std::string& env = "device") {
    Platform p;
    p.platform = platform;
    p.environment = env;
    p.makePlayGames = [this] {
      auto g = std::make_unique<ScriptedPlayGames>();
      // The raw pointer is taken before ownership leaves with the return.
      google = g.get();
      return g;
    };
    p.makeGameCenter = [this] {
      auto g = std::make_unique<ScriptedGameCenter>();
      centre = g.get();
      return g;
    };
    // Debug output and the capture are switched on before the load, so lines written while the
    // service starts are checked as well.
    engine::log::logger("services").setLevel(engine::log::Level::debug);
    printed.capture({"services"});
    loadGameSetup(p, config());
  }
  // No console line, printed line or shown text holds a configured id or value.
  void expectNothingConfiguredShown() {
    // Gathers the three outlets, console, captured log and screen calls, so that one search covers
    // them all.
    std::vector<std::string> all = tk.lines;
    all.insert(all.end(), printed.lines.begin(), printed.lines.end());
    all.insert(all.end(), ui.calls.begin(), ui.calls.end());
    for (const auto& line : all)
      for (const char* secret : {"cid-7f3a", "scf-19b2", "cb-55e1", "gp-quiz-id", "ios-quiz-cat",
                                 "raw-token-from-service"})
        EXPECT_EQ(line.find(secret), std::string::npos) << line;
  }
};

TEST_F(GameSetup, ThePlatformChoosesTheService) {
  load("linux", "simulator"); // a store plug-in, where there is one, serves the simulator too
  ASSERT_TRUE(google);
  // For Google the load itself calls init, with client id, scope and address in that order. Later
  // counts of 1 therefore mean that nothing followed the start-up.
  EXPECT_EQ(google->calls,
            (std::vector<std::string>{"init cid-7f3a scf-19b2 https://gs.example/cb-55e1"}));
  EXPECT_EQ(BB.gameService, "gpgs");
  setupGAME();
  EXPECT_EQ(google->calls.size(), 1u) << "no sign-in in the simulator";

  // Cleared so that a null afterwards proves the factory was not called; the old pointer would
  // otherwise still be set.
  google = nullptr;
  load("linux");
  EXPECT_FALSE(google);
  EXPECT_FALSE(gpgs());
  EXPECT_FALSE(gameCenter());
  EXPECT_EQ(BB.gameService, "");

  load("ios");
  EXPECT_TRUE(gameCenter());
  EXPECT_EQ(BB.gameService, "gameCenter");
  expectNothingConfiguredShown();
}

TEST_F(GameSetup, TheSimulatorWithoutAStoreGetsTheStandInThatRefusesScores) {
  Platform p;
  // No factories are set, so the module has to bring its own service.
  p.environment = "simulator";
  loadGameSetup(p, config());
  auto* standIn = dynamic_cast<engine::SimulatorPlayGames*>(gpgs());
  ASSERT_TRUE(standIn);
  EXPECT_TRUE(standIn->started);
  lobal.set("useLeaderBoards", true);
  submitScore(12, "quiz");
  // The flag is set although the score was refused, so it records that an attempt was made, not
  // that it succeeded.
  EXPECT_TRUE(lobal.flag("scoresSubmitted"));
  EXPECT_TRUE(ui.calls.empty()) << "an error answer shows nothing";
}

TEST_F(GameSetup, GoogleSignInInitThenSilentThenConnectedAndRetriedAfterAnError) {
  load("android");
  setupGAME();
  ASSERT_EQ(google->calls.back(), "login user");
  // The error leaves the connection flag down, and that is what allows the next setupGAME to try
  // again.
  google->pending(GameServiceAnswer{.isError = true, .kind = "login"});
  EXPECT_FALSE(BB.gpgsConnected);
  setupGAME(); // a failed sign-in is tried again
  EXPECT_EQ(google->calls.back(), "login user");
  // An "init" answer is only the halfway point: the module follows it with a silent login, and
  // only the "login" answer marks the player as connected.
  google->pending(GameServiceAnswer{.kind = "init", .playerId = "raw-token-from-service"});
  EXPECT_EQ(google->calls.back(), "login silent");
  google->pending(GameServiceAnswer{.kind = "login", .playerId = "raw-token-from-service"});
  EXPECT_TRUE(BB.gpgsConnected);
  // The logged answer holds the error flag and the kind but leaves out the player id it came with.
  EXPECT_TRUE(tk.hasLine("GPGS login completed {\"isError\":false,\"kind\":\"login\"}"));
  const size_t n = google->calls.size();
  setupGAME();
  EXPECT_EQ(google->calls.size(), n) << "a second sign-in does nothing";

  // A Kindle Fire or a browser build is no Android target.
  Platform kindle;
  kindle.platform = "android";
  kindle.kindleFire = true;
  // The factory is there on purpose, so the missing service can only come from the kindleFire
  // flag.
  kindle.makePlayGames = [] { return std::make_unique<ScriptedPlayGames>(); };
  loadGameSetup(kindle, config());
  EXPECT_FALSE(gpgs());
  expectNothingConfiguredShown();
}

TEST_F(GameSetup, TheModuleKeepsTheStoreStateAndAResetOfTheTableClearsIt) {
  load("android");
  setupGAME();
  google->pending(GameServiceAnswer{.kind = "login"});
  ASSERT_EQ(BB.gameService, "gpgs");
  ASSERT_TRUE(BB.gpgsConnected);
  EXPECT_TRUE(BB.gameService.bound());
  EXPECT_TRUE(BB.gpgsConnected.bound());
  // A sign-in holds across a new load of the module; the service is chosen again.
  load("ios");
  // The two fields behave differently on a new load: the service name follows the platform while
  // the sign-in flag survives.
  EXPECT_EQ(BB.gameService, "gameCenter");
  EXPECT_TRUE(BB.gpgsConnected);

  // What a new game's fresh table does to it.
  model::resetBlackboardGlobals();
  EXPECT_EQ(BB.gameService, "");
  EXPECT_FALSE(BB.gpgsConnected);
  setupGAME();
  // A load sends nothing to Game Center, unlike Google, so this single call is the init made by
  // setupGAME. Had the flag survived the reset, there would be none.
  EXPECT_EQ(centre->calls.size(), 1u) << "with the sign-in gone, a set-up starts one again";
}

TEST_F(GameSetup, GameCenterStartUpWithAndWithoutData) {
  load("ios");
  setupGAME();
  ASSERT_EQ(centre->calls.back(), "init");
  // This answer is not marked as an error; the lack of data alone means that the connection
  // failed.
  centre->pending(GameServiceAnswer{.kind = "init"}); // no data
  EXPECT_FALSE(BB.gpgsConnected);
  // Exactly two calls, the alert for the player and the line for the log; the size is asserted
  // first because both are indexed below.
  ASSERT_EQ(ui.calls.size(), 2u);
  EXPECT_EQ(ui.calls[0], "alert No game center|Did not connect to the game center. Be sure you "
                         "are signed in to the Game Center (in Settings).");
  EXPECT_EQ(ui.calls[1], "logglyLog Game connect failure: {\"isError\":false,\"kind\":\"init\"}");

  ui.calls.clear();
  setupGAME();
  // With data the module marks the connection and at once asks for the signed-in player, whose
  // answer fills GAMEplayerID.
  centre->pending(GameServiceAnswer{.kind = "init", .hasData = true});
  EXPECT_TRUE(BB.gpgsConnected);
  ASSERT_EQ(centre->calls.back(), "player");
  centre->pending(GameServiceAnswer{.kind = "player", .playerId = "G:42"});
  EXPECT_EQ(BB.GAMEplayerID, "G:42");
  EXPECT_EQ(ui.calls.back(), "alert Your player info|player id: G:42");
  ASSERT_TRUE(centre->events);
  // An event is shown as indented JSON, again without the player id.
  centre->events(GameServiceAnswer{.kind = "challenge", .playerId = "raw-token-from-service"});
  EXPECT_EQ(ui.calls.back(),
            "alert Game listener|{\n  \"isError\": false,\n  \"kind\": \"challenge\"\n}");
  expectNothingConfiguredShown();
}

TEST_F(GameSetup, SubmitScoreNeedsLeaderboardsAndBothIdsAndSaysWhatItSet) {
  load("android");
  submitScore(10, "quiz");
  // The one call is the init from the load, so no score went out.
  EXPECT_EQ(google->calls.size(), 1u) << "leaderboards off";
  lobal.set("useLeaderBoards", true);
  // The Google id exists, but the iOS one is missing, and that is enough to hold the score back
  // even on Android.
  submitScore(10, "onlyGoogle");
  EXPECT_EQ(google->calls.size(), 1u) << "a board without both ids";

  // Any one of the three best flags brings the congratulation, no flag brings the plain message,
  // and an error outranks a best flag and shows nothing.
  struct Case {
    GameServiceAnswer answer;
    const char* shown; // "" for nothing
  } cases[] = {
      {{.bestToday = true}, "alert Congratulations|You set the best leaderboard score!"},
      {{.bestThisWeek = true}, "alert Congratulations|You set the best leaderboard score!"},
      {{.bestEver = true}, "alert Congratulations|You set the best leaderboard score!"},
      {{}, "alert Submitted.|Your score is on the leaderboard."},
      {{.isError = true, .bestEver = true}, ""},
  };
  for (const auto& c : cases) {
    ui.calls.clear();
    // Removed on each turn, so that the flag checked below cannot be left over from the turn
    // before.
    lobal.remove("scoresSubmitted");
    submitScore(10, "quiz");
    ASSERT_EQ(google->calls.back(), "submit gp-quiz-id 10");
    google->pending(c.answer);
    EXPECT_TRUE(lobal.flag("scoresSubmitted"));
    EXPECT_EQ(ui.calls.empty() ? "" : ui.calls.back(), c.shown);
  }

  load("ios");
  submitScore(7, "quiz");
  ASSERT_EQ(centre->calls.back(), "high ios-quiz-cat 7");
  // Game Center has no best flags here; the kind "setHighScore" alone selects the congratulation,
  // and another kind gets the plain message.
  centre->pending(GameServiceAnswer{.kind = "setHighScore"});
  EXPECT_EQ(ui.calls.back(), "alert Congratulations|You set the best leaderboard score!");
  submitScore(7, "quiz");
  centre->pending(GameServiceAnswer{.kind = "other"});
  EXPECT_EQ(ui.calls.back(), "alert Submitted.|Your score is on the leaderboard.");
  // A board with only a Google id sends nothing to the game centre.
  const size_t n = centre->calls.size();
  submitScore(7, "onlyGoogle");
  EXPECT_EQ(centre->calls.size(), n);
}

TEST_F(GameSetup, SubmitAllBestScoresSkipsZeroesAndUnknownBoards) {
  load("android");
  lobal.set("useLeaderBoards", true);
  // Three ways to be skipped: a score of 0, a board without an id, and a text, which reads as 0
  // and is reported as such.
  lobal.set("gameBest", {{"quiz", 0}, {"nope", 5}, {"onlyGoogle", "x"}});
  submitAllBestScores();
  EXPECT_EQ(google->calls.size(), 1u) << "only the start-up";
  EXPECT_TRUE(tk.hasLine("submitting all best scores"));
  EXPECT_TRUE(tk.hasLine("score not valid: quiz 0"));
  EXPECT_TRUE(tk.hasLine("score not valid: onlyGoogle 0"));
  EXPECT_TRUE(tk.hasLine("board not: nope"));

  lobal.set("gameBest", {{"quiz", 31}});
  submitAllBestScores();
  // The same board goes out once its score is above 0, so the earlier skip was due to the score
  // and not to the board.
  EXPECT_EQ(google->calls.back(), "submit gp-quiz-id 31");
  expectNothingConfiguredShown();
}

TEST_F(GameSetup, TheConfiguredDefaultsFillOnlyMissingSettings) {
  common::GameServicesConfig c = config();
  c.useLeaderBoards = true;
  c.gameBest = {{"quiz", 3}};
  lobal.remove("useLeaderBoards");
  // A stored best of 9 must outlive the configured 3, while the removed useLeaderBoards takes the
  // configured value.
  lobal.set("gameBest", {{"quiz", 9}});
  loadGameSetup(Platform{}, c);
  EXPECT_TRUE(lobal.flag("useLeaderBoards"));
  EXPECT_EQ(lobal.table("gameBest"), nlohmann::json({{"quiz", 9}}));
}

TEST(GameServicesConfig, ReadFromTheServicesFileWithoutEchoingAValue) {
  std::string problems;
  // Two kinds of bad input: one wrong entry inside a good table, and a text where a table belongs.
  const auto cfg = common::parseServiceConfig(R"({"gameServices": {
      "GPGSCID": "cid-7f3a", "GPGSSCF": "scf-19b2", "GPGSURL": "https://gs.example/cb",
      "boardIDs": {"quiz": "gp-quiz-id", "bad": 12}, "iosBoardIDs": "ios-quiz-cat",
      "useLeaderBoards": true, "gameBest": {"quiz": 4}}})",
                                              &problems);
  const auto& g = cfg.games;
  EXPECT_EQ(g.clientId, "cid-7f3a");
  EXPECT_EQ(g.scope, "scf-19b2");
  EXPECT_EQ(g.url, "https://gs.example/cb");
  // The numeric entry is dropped by itself and its neighbour is kept; the misplaced text leaves
  // the whole iOS table empty.
  EXPECT_EQ(g.boardIDs, (std::map<std::string, std::string>{{"quiz", "gp-quiz-id"}}));
  EXPECT_TRUE(g.iosBoardIDs.empty());
  EXPECT_EQ(g.useLeaderBoards, true);
  EXPECT_EQ(g.gameBest, nlohmann::json({{"quiz", 4}}));
  // A problem is reported by the path of its key, which is enough to find it without printing the
  // value.
  EXPECT_NE(problems.find("gameServices.boardIDs"), std::string::npos);
  EXPECT_NE(problems.find("gameServices.iosBoardIDs"), std::string::npos);
  EXPECT_EQ(problems.find("ios-quiz-cat"), std::string::npos);
  // Nothing configured, nothing built in.
  const auto none = common::parseServiceConfig("{}").games;
  // useLeaderBoards stays null when nothing is configured, which keeps "not set" distinct from a
  // configured false.
  EXPECT_TRUE(none.clientId.empty() && none.boardIDs.empty() && none.useLeaderBoards.is_null());
}

} // namespace
