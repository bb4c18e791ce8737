// The views through the headless driver on the real start-up, with a stand-in start screen:
// a human turn ending in the economy scene, and the close of an all-simulated game.
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include <unistd.h>

#include <gtest/gtest.h>

#include "app/startup.h"
#include "common/metrics.h"
#include "common/qv.h"
#include "common/settings.h"
#include "engine/backend/headless/headless.h"
#include "engine/runtime/files.h"
#include "game/board/home.h"
#include "game/model/blackboard.h"
#include "game/model/model_ui.h"
#include "game/views/overlays.h"
#include "game/views/views.h"
#include "tests/game/views/views_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace viewkit;

// The start screen until it is built.
struct Menu : engine::Scene {};

class Driver : public ::testing::TestWithParam<std::pair<int, int>> {
protected:
  void TearDown() override {
    board::resetHooks();
    model::resetUiHooks();
    QV.logOutput = [](const std::string&) {};
    game.reset();
    screen.reset();
    rt.reset();
    fs::remove_all(docs);
  }
  void start(const std::string& settings = R"({"remote": false})") {
    const auto [w, h] = GetParam();
    docs = fs::temp_directory_path() /
           // The process id keeps runs of other checkouts on this machine apart.
           ("velbora-views-" + std::to_string(::getpid()) + "-" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(docs);
    fs::create_directories(docs);
    if (!settings.empty()) std::ofstream(docs / "Defaults.json") << settings;
    BB = model::Blackboard{};
    board::resetHooks();
    model::resetUiHooks();
    views::resetViews();
    rt = engine::Runtime::headless(engine::Folders(docs, VELBORA_RESOURCE_DIR, docs / "tmp"),
                                   engine::SystemInfo{});
    rt->folders().ensure();
    screen = std::make_unique<engine::HeadlessScreen>(*rt, w, h);
    screen->display().scenes().registerScene("menu", [] { return std::make_shared<Menu>(); });
    game = std::make_unique<app::Game>(*rt, screen->display(), nullptr, app::StartupOptions{7});
    game->print = [](const std::string&) {};
    QV.logOutput = [](const std::string&) {}; // an earlier test's sink is gone
    game->start();
    rt->advance(1500); // the start screen is asked for
  }
  // Runs a script of tests/game/views/scripts; its shots land in the build's shots/views.
  void runScript(const std::string& name) {
    const auto [w, h] = GetParam();
    std::ifstream f(fs::path(VELBORA_TEST_DIR) / "scripts" / name);
    std::stringstream text;
    text << f.rdbuf();
    const fs::path shots = fs::path(VELBORA_BIN_DIR) / "shots" / "views";
    fs::create_directories(shots);
    const std::string script = std::regex_replace(
        text.str(), std::regex("^shot (\\S+)", std::regex::multiline),
        "shot " + shots.string() + "/$1-" + std::to_string(w) + "x" + std::to_string(h) + ".png");
    std::ostringstream out;
    const engine::ScriptResult r = screen->driver().runText(script, out);
    ASSERT_TRUE(r.passed) << "line " << r.line << ": " << r.why << "\n" << out.str();
  }

  fs::path docs;
  std::unique_ptr<engine::Runtime> rt;
  std::unique_ptr<engine::HeadlessScreen> screen;
  std::unique_ptr<app::Game> game;
};

TEST_P(Driver, AHumanTurnEndsInTheEconomySceneAndItsExitGoesHome) {
  start();
  runScript("balance.txt");
}

TEST_P(Driver, TheCloseOfAnAllSimulatedGameShowsBothOverlaysWithTheWinnerOnTop) {
  // A local game: the start screen, not built yet, would set "remote" off.
  start(R"({"simYears": 1, "remote": false})");
  runScript("closing.txt");
  ASSERT_TRUE(views::tbGroup);
  Json trade = engine::Display::dumpObject(*views::tbGroup);
  std::string top;
  for (const Json& t : ofKind(trade, "text"))
    if (t["align"] == "right" && t["y"].get<double>() == halfH - 320 + 80) top = t["text"];
  const std::string lead = "\nThe competitive winner is: ";
  ASSERT_EQ(BB.gameSummary.rfind(lead, 0), 0u) << BB.gameSummary;
  EXPECT_EQ(top, BB.gameSummary.substr(lead.size(), BB.gameSummary.find(',') - lead.size()) + ": ");
}

TEST_P(Driver, EveryRoleSceneOpensByItsName) {
  start();
  runScript("roles.txt");
}

TEST_P(Driver, TheBondsKnobDrivesTheInterestRateToEachEnd) {
  if (GetParam().first != 1920) GTEST_SKIP() << "the drag's points are laid out for 1920x1200";
  start();
  runScript("fedres_drag.txt");
  EXPECT_EQ(lobal.number("govtBonds"), 2.14);
  EXPECT_EQ(lobal.number("intRate"), 4.5);
  ASSERT_TRUE(saveDefaults());
  auto saved = Json::parse(engine::readFile(docs / "Defaults.json").value_or(""), nullptr, false);
  EXPECT_EQ(saved["govtBonds"], 2.14);
  EXPECT_EQ(saved["intRate"], 4.5);
}

TEST_P(Driver, AfterATurnTheMenusLeadToTheRoleScenesAndShowTheirTicks) {
  start();
  runScript("menus.txt");
  int ticks = 0;
  for (const Json& i :
       ofKind(engine::Display::dumpObject(*screen->display().scenes().scene("policy_menu")->view()),
              "image"))
    ticks += i["image"] == "pics/correctCircle.png" && i["isVisible"] == true;
  EXPECT_EQ(ticks, 1);
  EXPECT_TRUE(BB.doneSets[0].has("fedres"));
}

INSTANTIATE_TEST_SUITE_P(Sizes, Driver,
                         ::testing::Values(std::pair{1920, 1200}, std::pair{2600, 1200}),
                         [](const auto& info) {
                           return std::to_string(info.param.first) + "x" +
                                  std::to_string(info.param.second);
                         });

} // namespace
