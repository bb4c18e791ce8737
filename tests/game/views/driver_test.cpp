// The views through the headless driver on the real start-up, with a stand-in start screen:
// a human turn ending in the economy scene, and the close of an all-simulated game.
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include <gtest/gtest.h>

#include "common/core/metrics.h"
#include "common/core/settings.h"
#include "common/ui/qv.h"
#include "game/board/home.h"
#include "game/model/blackboard.h"
#include "game/views/overlays.h"
#include "game/views/views.h"
#include "tests/app/game_fixture.h"
#include "tests/game/views/views_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace viewkit;

// The start screen until it is built.
struct Menu : engine::Scene {};

// Each test runs once for every screen size in the list at the end; the parameter is the pair of
// width and height.
class Driver : public testkit::HeadlessGame,
               public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
  // Settings are written before the launch so that the start-up can read them, and an empty string
  // writes none. BB and the views are global, so both are reset to keep one test's game out of the
  // next. The fixed seed gives the runs the same start for their random numbers.
  void start(const std::string& settings = R"({"remote": false})") {
    const auto [w, h] = GetParam();
    if (!settings.empty()) writeSettings(settings);
    BB = model::Blackboard{};
    views::resetViews();
    launch({.width = w, .height = h, .seed = 7, .scenes = {{"menu", [] {
                                                              return std::make_shared<Menu>();
                                                            }}}});
    rt->advance(1500); // the start screen is asked for
  }
  // Runs a script of tests/game/views/scripts; its shots land in the build's shots/views.
  void runScript(const std::string& name) {
    // The size goes into the name of each picture, so the runs at two sizes don't overwrite each
    // other's shots.
    const auto [w, h] = GetParam();
    std::ifstream f(fs::path(VELBORA_TEST_DIR) / "scripts" / name);
    std::stringstream text;
    text << f.rdbuf();
    const fs::path shots = fs::path(VELBORA_BIN_DIR) / "shots" / "views";
    fs::create_directories(shots);
    // With multiline set, ^ matches at the start of each script line, not just of the whole text.
    // "shot end" becomes "shot <shots folder>/end-1920x1200.png"; other commands pass through
    // unchanged.
    const std::string script = std::regex_replace(
        text.str(), std::regex("^shot (\\S+)", std::regex::multiline),
        "shot " + shots.string() + "/$1-" + std::to_string(w) + "x" + std::to_string(h) + ".png");
    run(script);
  }
};

// The steps are in the script; the test itself adds no checks after it.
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
  const std::string top = std::get<0>(rankingRows(trade)[0]);
  const std::string lead = "\nThe competitive winner is: ";
  // Searching back from position 0 can match at the very start alone, so this is a test for the
  // prefix. It must hold before the name is cut out: the text from the end of the prefix up to the
  // first comma.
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
  EXPECT_EQ(common::lobal.number("govtBonds"), 2.14);
  EXPECT_EQ(common::lobal.number("intRate"), 4.5);
  // Checks that the values reached by the drag are also written out: the file is read back and
  // compared, not just the values in memory.
  ASSERT_TRUE(saveDefaults());
  auto saved = savedFile();
  EXPECT_EQ(saved["govtBonds"], 2.14);
  EXPECT_EQ(saved["intRate"], 4.5);
}

TEST_P(Driver, AfterATurnTheMenusLeadToTheRoleScenesAndShowTheirTicks) {
  start();
  runScript("menus.txt");
  // Counts the tick images that are shown. Hidden ones are in the dump as well, so the isShown
  // test is needed to find the single one for the role just finished.
  int ticks = 0;
  for (const Json& i : ofKind(
           engine::Display::dumpObject(*display().scenes().scene("policy_menu")->view()), "image"))
    ticks += i["image"] == "pics/correctCircle.png" && i["isShown"] == true;
  EXPECT_EQ(ticks, 1);
  EXPECT_TRUE(BB.doneSets[0].has("fedres"));
}

// The last argument names the runs by size, such as 1920x1200, in place of a plain index. Test
// names allow letters, digits and underscores, so the pair is joined with an x.
INSTANTIATE_TEST_SUITE_P(Sizes, Driver,
                         ::testing::Values(std::pair{1920, 1200}, std::pair{2600, 1200}),
                         [](const auto& info) {
                           return std::to_string(info.param.first) + "x" +
                                  std::to_string(info.param.second);
                         });

} // namespace
