// The whole game started as on a Windows device, on the real network against the stand-in
// server: a host's comment is retried through four refusals and confirmed after the fifth send.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "app/startup.h"
#include "common/core/qv.h"
#include "common/core/settings.h"
#include "common/ui/comm/comm.h"
#include "engine/display/display.h"
#include "engine/net/curl_transport.h"
#include "engine/net/network.h"
#include "engine/runtime/runtime.h"
#include "game/model/blackboard.h"
#include "game/model/model_ui.h"
#include "tests/engine/net/net_fixture.h"
#include "tests/standin/standin.h"
#include "tests/testkit/console.h"

namespace {

// An empty scene registered as "menu", so the game can start without the real one.
struct Blank : engine::Scene {};

// Used by position: server access, mode code, debug code, device id. The test ends by searching
// the captured log for each of them.
const char* const SECRETS[] = {"Zkqwxyv", "QZXV", "dbg7code", "feedfacefeedface"};

struct WholeRun : ::testing::Test {
  std::filesystem::path dir = freshTempDir("run");
  std::unique_ptr<standin::Server> server;
  std::unique_ptr<engine::Runtime> rt;
  std::unique_ptr<engine::Display> display;
  std::unique_ptr<engine::Network> net;
  std::unique_ptr<app::Game> game;
  testkit::ConsoleLines log;
  std::vector<std::string>& lines = log.lines;

  void SetUp() override {
    // One answer is taken per request, so the first four sends are refused and the fifth is
    // accepted.
    server = std::make_unique<standin::Server>(standin::Options{
        .replies = {{"sendComment", {"invalid", "invalid", "invalid", "invalid", "ok"}}}});
    ASSERT_TRUE(server->start());
    std::filesystem::create_directories(dir / "docs");
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before the game reads it.
    std::ofstream(dir / "docs" / "Services.json") << nlohmann::json{
        {"server", {{"base", server->base()}, {"access", {SECRETS[0]}}}},
        {"developer",
         {{"modeCode", SECRETS[1]},
          {"debugCode", SECRETS[2]},
          {"devices", {SECRETS[3]}}}}}.dump();
    std::ofstream(dir / "docs" / "Defaults.json") << R"({"alias": "bob"})";
    engine::SystemInfo info;
    info.platform = "win32";
    info.model = "Desk 1";
    // The same id stands under "devices" in Services.json; the test's first check, on rhv, rests
    // on this match.
    info.deviceId = SECRETS[3];
    rt = engine::Runtime::headless(engine::Folders(dir / "docs", VELBORA_RESOURCE_DIR, dir / "tmp"),
                                   info);
    rt->folders().ensure();
    display = std::make_unique<engine::Display>(*rt, 1920, 1200);
    display->scenes().registerScene("menu", [] { return std::make_shared<Blank>(); });
    net = std::make_unique<engine::Network>(*rt, engine::makeCurlTransport());
    game = std::make_unique<app::Game>(*rt, *display, net.get(),
                                       app::StartupOptions{.seed = 1, .recordBrowser = true});
    // Capturing begins before start(), so start-up lines are searched for secrets too.
    log.capture({"console", "engine", "app", "services", "net"});
    game->start();
  }
  void TearDown() override {
    // Taken down in reverse order of building, since the game was given the network, display and
    // runtime, and those two the runtime. The server outlives its client, and the folder goes
    // last.
    game.reset();
    net.reset();
    display.reset();
    rt.reset();
    server.reset();
    std::filesystem::remove_all(dir);
  }
  void settle() {
    const auto start = std::chrono::steady_clock::now();
    // The requests cross a real socket, so real time has to pass between ticks. After ten seconds
    // it gives up, and a stuck send then shows as a failed check instead of a hanging test.
    while (comm::inFlight() > 0 &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
      rt->tick();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  // Counts whole lines equal to the text, not lines that contain it.
  int count(const std::string& line) const {
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
  }
};

} // namespace

TEST_F(WholeRun, HostCommentIsSentFiveTimesAndConfirmedAfterTheFifth) {
  EXPECT_EQ(model::BB.rhv, true) << "the configured device is a developer's";
  rt->bus().broadcast(engine::Event("onComment", {{"comment", "Hello; host"}}));
  settle();
  // Each pass first checks that the sends so far raised no alert, then moves the game's clock by
  // the retry delay and lets the next send finish. One send before the loop and four in it make
  // five.
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(count("alerting: Comment"), 0) << "not before the accepted send";
    rt->advance(comm::POSTDELAY);
    settle();
  }
  auto posts = server->journal("/cgi-bin/sendComment.py");
  ASSERT_EQ(posts.size(), 5u);
  for (const auto& p : posts) {
    // The comparison covers order, repeats and extra fields. The comment typed as "Hello; host"
    // must arrive with ";" as "@@@" and the model from SystemInfo at its end.
    EXPECT_EQ(p.fields, (standin::Pairs{{"game", "Velbora"},
                                        {"app", "Velbora"},
                                        {"alias", "bob"},
                                        {"topic", "none"},
                                        {"comment", "Hello@@@ host::1.23::Desk 1"}}));
  }
  EXPECT_EQ(count("alerting: Comment"), 1);
  // Five entries for the page and five in the whole journal together show that no other request
  // reached it.
  EXPECT_EQ(server->journal().size(), 5u) << "the comment is the game's one send";

  // Entering the mode code as a comment must set "realuser", and the search below then also covers
  // what was logged while handling it.
  rt->bus().broadcast(engine::Event("onComment", {{"comment", std::string(SECRETS[1])}}));
  EXPECT_TRUE(common::lobal.has("realuser"));
  for (const auto& l : lines)
    for (const char* secret : SECRETS)
      EXPECT_EQ(l.find(secret), std::string::npos) << l;
}
