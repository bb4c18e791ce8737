// velbora-sim end to end: a fixed seed replays the same trace, and the trace tells the game.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <unistd.h>

#include "engine/runtime/files.h"

namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

// Runs the velbora-sim binary as a child process and checks what it leaves behind: its exit
// status, its trace and its printed text. One helper builds the shell command and gathers the
// status and the parsed trace, and a filter then picks the records of one type for the tests to
// count and compare. The trace tests fix the seed, so a run can be held against its own repeat or
// against the rules of play.
struct SimRun {
  int rc = -1;
  std::string trace;
  std::vector<Json> lines;
};

SimRun sim(const std::string& args, const std::string& name) {
  // The process id keeps test processes that run side by side out of each other's folder. Within
  // one process the name keeps the runs' files apart, while the documents folder is shared.
  const fs::path dir = fs::temp_directory_path() / ("velbora-sim-test-" + std::to_string(getpid()));
  fs::create_directories(dir / "docs");
  const fs::path trace = dir / (name + ".jsonl");
  const std::string cmd = std::string(VELBORA_BIN_DIR) +
                          "/tools/sim/velbora-sim --quiet --resources " + VELBORA_RESOURCE_DIR +
                          " --documents " + (dir / "docs").string() + " --trace " + trace.string() +
                          " " + args + " > " + (dir / (name + ".out")).string();
  SimRun r;
  r.rc = std::system(cmd.c_str());
  // A trace that can't be read becomes empty text and so yields no records; the tests' checks on
  // the status and on empty results then report it.
  r.trace = engine::readFile(trace).value_or("");
  size_t start = 0;
  while (start < r.trace.size()) {
    const size_t end = r.trace.find('\n', start);
    r.lines.push_back(Json::parse(r.trace.substr(start, end - start)));
    start = end + 1;
  }
  return r;
}

// The result points into the run's own records, so the run must outlive it and its records must
// not change meanwhile. Each record needs a type, as a lookup in constant JSON adds no missing
// key.
std::vector<const Json*> ofType(const SimRun& r, const std::string& type) {
  std::vector<const Json*> out;
  for (const auto& l : r.lines)
    if (l["type"] == type) out.push_back(&l);
  return out;
}

TEST(Sim, FixedSeedReplaysTheSameTraceAndPlaysToTheSummary) {
  const SimRun a = sim("--seed 7", "a");
  const SimRun b = sim("--seed 7", "b");
  ASSERT_EQ(a.rc, 0);
  ASSERT_EQ(b.rc, 0);
  ASSERT_FALSE(a.trace.empty());
  EXPECT_EQ(a.trace, b.trace);

  // seed, the reset's seven start values, then the game.
  ASSERT_GE(a.lines.size(), 10u);
  EXPECT_EQ(a.lines[0]["type"], "seed");
  EXPECT_EQ(a.lines[0]["value"], 7);
  for (size_t i = 1; i <= 7; ++i)
    EXPECT_EQ(a.lines[i]["kind"], "real");
  EXPECT_EQ(a.lines[8]["type"], "reset");
  EXPECT_EQ(a.lines.back()["type"], "end");
  const auto closes = ofType(a, "close");
  const auto steps = ofType(a, "step");
  ASSERT_FALSE(closes.empty());
  // Five countries step for each close and the first decade has no start record: ten decades give
  // 50 steps and nine starts.
  EXPECT_EQ(steps.size(), 5 * closes.size());
  EXPECT_EQ(ofType(a, "decadeStart").size(), closes.size() - 1);
  const Json& last = *closes.back();
  EXPECT_TRUE(last["gameOver"].get<bool>());
  EXPECT_TRUE(last["decade"] == 10 || !last["busted"].empty());
  EXPECT_EQ(a.lines.back()["decade"], last["decade"]);
  EXPECT_EQ(a.lines.back()["summary"].get<std::string>().rfind("\nThe competitive winner is: ", 0),
            0u);
  // Countries step in play order each decade, at the decade of their close.
  const char* order[] = {"Alhambra", "Laucatan", "Sinhasa", "Bucillo", "Xingha"};
  for (size_t i = 0; i < steps.size(); ++i) {
    // Step 7, for example, falls to country 7 % 5 = 2, Sinhasa, and to close 7 / 5 = 1, the
    // second.
    EXPECT_EQ((*steps[i])["country"], order[i % 5]);
    EXPECT_EQ((*steps[i])["decade"], (*closes[i / 5])["decade"]);
    EXPECT_EQ((*steps[i])["deltas"].size(), 20u);
    EXPECT_EQ((*steps[i])["order"].size(), 7u);
  }
}

TEST(Sim, CertainCatastrophesStrikeEveryDecadeFromTheSecond) {
  const SimRun r = sim("--seed 3 --catas-prob 1 --when-catas 2 --decades 6", "catas");
  ASSERT_EQ(r.rc, 0);
  const auto starts = ofType(r, "decadeStart");
  ASSERT_FALSE(starts.empty());
  int decade = 2;
  // The counter rises with each record, so a skipped or repeated decade fails here.
  for (const Json* s : starts) {
    EXPECT_EQ((*s)["decade"], decade++);
    EXPECT_FALSE((*s)["roll"].is_null());
    ASSERT_TRUE((*s)["card"].is_number());
    EXPECT_GE((*s)["card"].get<int>(), 50);
  }
}

TEST(Sim, ManyGamesReportTheirRate) {
  const fs::path out =
      fs::temp_directory_path() / ("velbora-sim-games-" + std::to_string(getpid()));
  const std::string cmd = std::string(VELBORA_BIN_DIR) +
                          "/tools/sim/velbora-sim --quiet --seed 1 --games 20 --resources " +
                          VELBORA_RESOURCE_DIR + " > " + out.string();
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  const std::string text = engine::readFile(out).value_or("");
  // Searching backwards from position 0 can match only at the very start, which makes this a
  // prefix test.
  EXPECT_EQ(text.rfind("20 games in ", 0), 0u) << text;
  EXPECT_NE(text.find(" games/s"), std::string::npos);
  fs::remove(out);
}

TEST(Sim, BadOptionsAreRefusedWithAMessage) {
  const std::string bin = std::string(VELBORA_BIN_DIR) + "/tools/sim/velbora-sim --quiet ";
  for (const char* args :
       {"--strategy Atlantis=random", "--strategy Alhambra=greedy", "--catas-prob 2",
        "--win-metric happiness", "--decades 0", "--aid Alhambra"})
    EXPECT_NE(std::system((bin + args + " > /dev/null 2>&1").c_str()), 0) << args;
}

} // namespace
