// The game binary run headless under a script: start-up to the request for the start screen,
// a damaged settings file replaced at the exit save, and a whole short game played by taps.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/runtime/files.h"

namespace fs = std::filesystem;

namespace {

struct GameRun {
  int status;
  std::string out;
};

GameRun runGame(const fs::path& docs, const fs::path& script, const std::string& size = "") {
  const std::string cmd = std::string(VELBORA_BIN_DIR) + "/velbora --headless --script " +
                          script.string() + " --documents " + docs.string() + " --seed 7" +
                          (size.empty() ? "" : " --size " + size) + " 2>" +
                          (docs / "stderr.txt").string();
  GameRun r{0, ""};
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return {-1, ""};
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0)
    r.out.append(buf, n);
  r.status = pclose(p);
  return r;
}

TEST(HeadlessRun, ADamagedSettingsFileStillStartsAndIsReplacedAtTheExitSave) {
  const fs::path docs =
      fs::temp_directory_path() / ("velbora-headless-run-" + std::to_string(getpid()));
  fs::remove_all(docs);
  fs::create_directories(docs);
  std::ofstream(docs / "Defaults.json") << "{\"numPlayers\": 3, \"alias\": ";
  GameRun r = runGame(docs, fs::path(VELBORA_TEST_DIR) / "scripts" / "startup.txt");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("script passed"), std::string::npos) << r.out;

  auto saved =
      nlohmann::json::parse(engine::readFile(docs / "Defaults.json").value_or(""), nullptr, false);
  ASSERT_TRUE(saved.is_object());
  EXPECT_EQ(saved["numPlayers"], 1);
  EXPECT_EQ(saved["useCards"], false);
  EXPECT_EQ(saved["decade"], 1);
  EXPECT_EQ(saved["alias"], saved["UID"]);
  EXPECT_TRUE(fs::exists(docs / "Defaults.json.bad"));

  const std::string err = engine::readFile(docs / "stderr.txt").value_or("");
  EXPECT_NE(err.find("numPlayers main: 1"), std::string::npos) << err;
  fs::remove_all(docs);
}

// The script ends on the game-over board and fails on any tap that finds nothing, on a console
// line naming a hook no screen took, and on a scene change to a scene that does not exist.
TEST(HeadlessRun, AShortGameIsPlayedByTapsFromAFreshFolderToItsGameOverBoard) {
  for (const char* size : {"1920x1200", "2600x1200"}) {
    SCOPED_TRACE(size);
    const fs::path docs =
        fs::temp_directory_path() / ("velbora-short-game-" + std::to_string(getpid()) + "-" + size);
    fs::remove_all(docs);
    fs::create_directories(docs);
    GameRun r = runGame(docs, fs::path(VELBORA_TEST_DIR) / "scripts" / "short_game.txt", size);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("script passed"), std::string::npos) << r.out;
    fs::remove_all(docs);
  }
}

// The consent answer reaches the settings file; the report box closes by its exit icon.
TEST(HeadlessRun, TheConsentScreenIsAnsweredAndTheReportBoxLeftByTaps) {
  const fs::path docs =
      fs::temp_directory_path() / ("velbora-diagnostics-" + std::to_string(getpid()));
  fs::remove_all(docs);
  fs::create_directories(docs);
  GameRun r = runGame(docs, fs::path(VELBORA_TEST_DIR) / "scripts" / "diagnostics.txt");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("script passed"), std::string::npos) << r.out;
  auto saved =
      nlohmann::json::parse(engine::readFile(docs / "Defaults.json").value_or(""), nullptr, false);
  ASSERT_TRUE(saved.is_object());
  EXPECT_EQ(saved["allowLog"], false);
  EXPECT_EQ(saved["checkAllow"], true);
  fs::remove_all(docs);
}

} // namespace
