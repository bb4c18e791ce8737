// The start screen: the first-visit tour and the visit count, the number of decades, the
// victory condition, play, and the lobby of networked games.
#include "tests/game/menu/menu_fixture.h"

#include "app/model_bridge.h"
#include "app/screen_wiring.h"
#include "common/core/diagnostics/app_flags.h"
#include "common/ui/dialogs/text_input.h"
#include "engine/text/text_field.h"

using model::BB;

using common::lobal;

namespace {

using Screens = menutest::Screens;

TEST_F(Screens, TheFirstRunShowsTheTourAndCountsVisits) {
  // An empty text makes start() write no settings, so the game finds no visit count and treats
  // this as a first run.
  start("");
  EXPECT_EQ(scene(), "menu");
  EXPECT_TRUE(common::walkthroughOn());
  EXPECT_EQ(common::walkthroughStep(), 1);
  EXPECT_TRUE(shows("Walkthrough"));
  EXPECT_TRUE(shows("Skip"));
  EXPECT_EQ(images("pics/arrow_up.png").size(), 2u);
  EXPECT_TRUE(shot("start_tour_1920x1200.png"));
  run("tap \"Skip\"\nwait 10");
  EXPECT_FALSE(common::walkthroughOn());
  EXPECT_EQ(scene(), "menu");
  EXPECT_EQ(lobal.number("experience"), 1);
  run("goto-scene home\nwait 600\ngoto-scene menu\nwait 600");
  EXPECT_FALSE(common::walkthroughOn());
  EXPECT_EQ(lobal.number("experience"), 2);
}

TEST_F(Screens, TheVisitCountStopsAt100) {
  // The launch itself counts as a visit, so 99 becomes 100 here and the next visit must leave it
  // there.
  start(R"({"experience": 99})");
  EXPECT_EQ(lobal.number("experience"), 100);
  run("goto-scene home\nwait 600\ngoto-scene menu\nwait 600");
  EXPECT_EQ(lobal.number("experience"), 100);
}

TEST(Decades, TextsGiveANumberFrom1To99) {
  // Numbers are rounded and then held to 1 to 99: "2.5" gives 3, "-3" gives 1 and "1e9" gives 99.
  // Text that is no plain finite number, such as "0x10" or "inf", gives the default 10.
  const std::vector<std::pair<std::string, int>> cases = {
      {"7", 7}, {" 7 ", 7}, {"abc", 10}, {"", 10},    {"inf", 10},  {"0x10", 10},
      {"0", 1}, {"-3", 1},  {"2.5", 3},  {"1e9", 99}, {"99.2", 99}, {"nan", 10}};
  for (const auto& [text, n] : cases)
    EXPECT_EQ(board::decadesFrom(text), n) << text;
  const nlohmann::json stored[] = {7, "abc", 0, 1e9, nullptr, true};
  const int want[] = {7, 10, 1, 99, 10, 10};
  for (size_t i = 0; i < 6; ++i)
    EXPECT_EQ(board::decadesFrom(&stored[i]), want[i]) << stored[i];
  // The cast picks the overload for stored values; a null pointer stands for a setting that is
  // absent.
  EXPECT_EQ(board::decadesFrom(static_cast<const nlohmann::json*>(nullptr)), 10);
}

TEST_F(Screens, TheDecadesInputSetsTheGameLengthForThisRunAndTheNext) {
  start();
  ASSERT_TRUE(shows("10"));
  run("tap \"10\"\nwait 10\nexpect \"How many cycles?\"");
  auto field = common::inputField.lock();
  ASSERT_TRUE(field);
  field->setText("7");
  run("submit\nwait 10");
  EXPECT_EQ(BB.MAXCYCLES, 7);
  EXPECT_EQ(lobal.integer("simYears"), 7);
  EXPECT_TRUE(shows("7"));
  EXPECT_FALSE(shows("How many cycles?"));
  saveDefaults();
  // start() puts a fresh blackboard in place, so the 7 seen afterwards can only come from the
  // saved settings.
  start(savedFile().dump());
  EXPECT_EQ(BB.MAXCYCLES, 7);
  EXPECT_TRUE(shows("7"));
  start(R"({"experience": 5, "simYears": "abc"})");
  EXPECT_EQ(BB.MAXCYCLES, 10);
}

TEST_F(Screens, TheVictoryConditionIsStoredAndPlayStartsTheGame) {
  // An unknown stored condition is replaced by "tradeBalance" at launch.
  start(R"({"experience": 5, "winMetric": "foo"})");
  EXPECT_EQ(lobal.text("winMetric"), "tradeBalance");
  run("tap \"Highest GDP\"\nwait 10");
  EXPECT_EQ(lobal.text("winMetric"), "GDP");
  // The marker stands over the chosen title.
  engine::ShapeRef marker;
  // The marker has no name, so it is known by its edge thickness of 10. Another shape on this
  // screen with that thickness could be taken for it.
  for (const auto& o : display().scenes().scene("menu")->view()->children()) {
    auto s = std::dynamic_pointer_cast<engine::Shape>(o);
    if (s && s->edgeThickness() == 10) marker = s;
  }
  ASSERT_TRUE(marker);
  EXPECT_DOUBLE_EQ(marker->x(), text("Highest GDP")->x());
  auto board = standInBoard();
  // These three values are the opposite of what play has to set, so the board's notes prove that
  // the tap changed them.
  BB.newGame = false;
  lobal.set("remote", true);
  BB.step = model::Step::newyear;
  engine::DisplayRef play;
  for (const auto& o : display().scenes().scene("menu")->view()->children())
    if (o->text("name") == "play") play = o;
  ASSERT_TRUE(play);
  tap(play);
  rt->advance(5);
  // The scene does not change at once on the tap; the board shows only after the longer wait.
  EXPECT_EQ(scene(), "menu");
  rt->advance(600);
  EXPECT_EQ(scene(), "home");
  EXPECT_TRUE(board->newGame);
  EXPECT_EQ(board->step, "Setup");
  EXPECT_EQ(board->remote, "false");
}

TEST_F(Screens, TheStartScreenAndHelpStayInsideTheVisibleArea) {
  for (auto [w, h] : {std::pair{1920, 1200}, std::pair{2600, 1200}}) {
    start(R"({"experience": 5})", w, h);
    EXPECT_EQ(outside(), std::vector<std::string>{}) << w;
    EXPECT_TRUE(shot("start_screen_" + std::to_string(w) + "x" + std::to_string(h) + ".png"));
    board::showHelp();
    EXPECT_EQ(outside(), std::vector<std::string>{}) << w;
    EXPECT_TRUE(shot("help_" + std::to_string(w) + "x" + std::to_string(h) + ".png"));
  }
}

TEST(Lobby, HostNamesPutTheHostFirstAndDropSpaces) {
  using V = std::vector<std::string>;
  // A host already in the list keeps its place, and one who is missing is added at the end. Spaces
  // go even inside a name, so "ann marie" becomes "annmarie", and a trailing comma leaves an empty
  // name.
  EXPECT_EQ(board::hostNames("me, ann, bob", "me"), (V{"me", "ann", "bob"}));
  EXPECT_EQ(board::hostNames("ann, bob", "me"), (V{"ann", "bob", "me"}));
  EXPECT_EQ(board::hostNames("me, ann marie", "me"), (V{"me", "annmarie"}));
  EXPECT_EQ(board::hostNames("me, ann,", "me"), (V{"me", "ann", ""}));
}

// Opens the start screen with remote games allowed and the posts recorded. `posts` is declared
// before `links`, which holds a reference to it, so the list outlives the port.
struct LobbyScreen : Screens {
  // The app's ports with the start screen's posts kept instead of sent.
  using Sent = std::vector<std::pair<nlohmann::json, std::string>>;
  struct Posts : app::ScreenLinks {
    Posts(app::ModelBridge& bridge, Sent& into) : ScreenLinks(bridge), sent(into) {}
    void post(const nlohmann::json& p, const std::string& page) override {
      sent.emplace_back(p, page);
    }
    Sent& sent;
  };
  Sent posts;
  std::unique_ptr<Posts> links;
  void open() {
    start();
    links = std::make_unique<Posts>(game->modelUi(), posts);
    board::setMenuPort(links.get());
    common::ALLOWREMOTE = true;
    run("goto-scene home\nwait 600");
    // The scene is dropped while another one shows, so that the return builds it anew with the
    // recording port and the remote flag in force.
    display().scenes().dropScene("menu");
    run("goto-scene menu\nwait 600");
  }
  void TearDown() override {
    // The flag is a global that outlives the fixture; left on, it would carry over into later
    // tests.
    common::ALLOWREMOTE = false;
    Screens::TearDown();
  }
  // A failed ASSERT in here ends only this helper, and the calling test runs on.
  void submit(const std::string& text) {
    auto field = common::inputField.lock();
    ASSERT_TRUE(field);
    field->setText(text);
    run("submit\nwait 10");
  }
};

TEST_F(LobbyScreen, JoinListsTheGamesAndALaterRecordOfANameWins) {
  open();
  run("tap \"Join a Remote Game\"\nwait 20");
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(posts[0].second, "velbora_get");
  EXPECT_EQ(posts[0].first["action"], "myGames");
  EXPECT_TRUE(posts[0].first.contains("isok"));
  EXPECT_TRUE(lobal.flag("remote"));
  // Records hold an id, a name and further data. "junk" is no such record and must be skipped with
  // a console line, without losing the games after it.
  nlohmann::json reply = {
      {"mygames", {{1, "alpha", "first"}, {2, "beta"}, "junk", {3, "alpha", "later"}}}};
  rt->bus().broadcast(engine::Event("myGames", {{"result", reply}}));
  EXPECT_TRUE(hasLineContaining("myGames: a game record without a name, skipped"));
  ASSERT_TRUE(text("beta"));
  int alphas = 0;
  for (auto& t : display().visibleTexts())
    alphas += t->text() == "alpha";
  // Both records of the name are listed, yet a tap on it joins the later one, with id 3.
  EXPECT_EQ(alphas, 2);
  auto board = standInBoard();
  run("tap \"alpha\"\nwait 600");
  EXPECT_EQ(BB.remoteGame, (nlohmann::json{3, "alpha", "later"}));
  EXPECT_EQ(scene(), "home");
  EXPECT_EQ(board->remote, "true");
  // A reply without a list empties it.
  run("goto-scene menu\nwait 600");
  rt->bus().broadcast(engine::Event("myGames", {{"result", nlohmann::json::object()}}));
  EXPECT_FALSE(shows("beta"));
}

TEST_F(LobbyScreen, HostNamesTheGameAndStartsIt) {
  open();
  const std::string alias = lobal.text("alias");
  run("tap \"Host a Remote Game\"\nwait 10");
  submit(alias + ", ann, bob, cid, dee, eve");
  // The alias and five more names make six players, all kept in the list, while the player count
  // stays at 5.
  EXPECT_EQ(BB.hostedGamePlayers.size(), 6u);
  EXPECT_EQ(lobal.integer("numPlayers"), 5);
  EXPECT_TRUE(shows("ann"));
  run("expect \"Name of your game\"\nwait 300");
  submit("night");
  EXPECT_EQ(BB.hostedGame, "night");
  EXPECT_EQ(lobal.text("hostedGame"), "night");
  EXPECT_TRUE(shows("night"));
  run("tap \"Start Multi-Player Game\"\nwait 20");
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(posts[0].second, "velbora2");
  EXPECT_EQ(posts[0].first["playerGame"], "night");
  EXPECT_EQ(posts[0].first["action"], "newGame");
  // The list is posted as JSON text inside the JSON message, so it has to be parsed before it can
  // be compared.
  EXPECT_EQ(nlohmann::json::parse(posts[0].first["playerList"].get<std::string>()),
            BB.hostedGamePlayers);
  // The posted player list must not turn up in the console lines.
  for (const auto& l : lines)
    EXPECT_EQ(l.find("playerList"), std::string::npos) << l;
}

TEST_F(LobbyScreen, TheRepliesListenerIsRegisteredOncePerRun) {
  open();
  // The scene has to be built a second time, since that is when a second listener could be added.
  display().scenes().dropScene("menu");
  run("goto-scene home\nwait 600\ngoto-scene menu\nwait 600");
  int heard = 0;
  // This listener counts the broadcasts that arrive. With exactly one heard, a doubled "solo"
  // could only come from the screen handling the reply twice.
  rt->bus().listenFor("myGames", [&](const engine::Event&) { return ++heard, true; });
  run("tap \"Join a Remote Game\"\nwait 20");
  rt->bus().broadcast(engine::Event("myGames", {{"result", {{"mygames", {{1, "solo"}}}}}}));
  int solos = 0;
  for (auto& t : display().visibleTexts())
    solos += t->text() == "solo";
  EXPECT_EQ(solos, 1);
  EXPECT_EQ(heard, 1);
}

} // namespace
