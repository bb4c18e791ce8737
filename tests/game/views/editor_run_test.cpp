// The editor in the running game under the headless driver: the board's read-only "Economic
// Model" and, in the desktop simulator, the pause icon's transposed view.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "tests/common/toolkit_fixture.h"

namespace fs = std::filesystem;

namespace {

// Runs the game on a script (SHOTDIR replaced by the build's shot folder) from a documents
// folder that has seen the tour already; returns the output and the saved settings.
struct GameRun {
  int status = -1;
  std::string out;
  nlohmann::json saved;
};
GameRun runScript(const std::string& scriptName, const std::string& flags) {
  testkit::TempDir docs;
  std::ofstream(docs.path() / "Defaults.json") << R"({"experience": 5})";
  std::ifstream in(fs::path(VELBORA_TEST_DIR) / "scripts" / scriptName);
  std::stringstream text;
  text << in.rdbuf();
  std::string script = text.str();
  const std::string shots = std::string(VELBORA_BIN_DIR) + "/shots/editor";
  fs::create_directories(shots);
  for (size_t at; (at = script.find("SHOTDIR")) != std::string::npos;)
    script.replace(at, 7, shots);
  std::ofstream(docs.path() / "script.txt") << script;
  const std::string cmd = std::string(VELBORA_BIN_DIR) + "/velbora --headless " + flags +
                          " --size 1920x1200 --documents " + docs.path().string() + " --script " +
                          (docs.path() / "script.txt").string() + " 2>/dev/null";
  GameRun r;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;)
      r.out.append(buf, n);
    r.status = pclose(p);
  }
  std::ifstream saved(docs.path() / "Defaults.json");
  r.saved = nlohmann::json::parse(saved, nullptr, false);
  return r;
}

TEST(EditorRun, TheBoardsEconomicModelIsReadOnly) {
  const GameRun r = runScript("board_model.txt", "");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("script passed"), std::string::npos) << r.out;
  ASSERT_TRUE(r.saved.is_object());
  for (const char* table : {"prio", "tax"})
    for (const auto& [row, cells] : r.saved[table].items())
      EXPECT_TRUE(cells.empty()) << table << "." << row;
}

TEST(EditorRun, TheSimulatorsPauseIconShowsTheTransposedView) {
  const GameRun r = runScript("simulator_pause.txt", "--simulator");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("script passed"), std::string::npos) << r.out;
}

} // namespace
