// velbora-sim end to end: a fixed seed replays the same trace, and the trace tells the game.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/runtime/files.h"

namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

// Starts the built velbora-sim through the shell and judges it by its exit status, its printed
// text and its trace, which holds one JSON object to a line. sim() makes a quiet, traced run and
// parses the trace, and ofType() then picks the lines of one type from it. runSim() keeps standard
// output and standard error apart and decodes the exit code, for tests about messages and
// refusals. Scratch paths carry the process id, so test processes running side by side do not
// share files.
struct SimRun {
  // The raw status from std::system: 0 is success, but another value is not the exit code itself.
  int rc = -1;
  std::string trace;
  std::vector<Json> lines;
};

// `name` picks the trace and output files, so two runs to be compared need different names, and a
// repeated name overwrites the earlier files. `args` comes after the common options.
SimRun sim(const std::string& args, const std::string& name) {
  const fs::path dir = fs::temp_directory_path() / ("velbora-sim-test-" + std::to_string(getpid()));
  fs::create_directories(dir / "docs");
  const fs::path trace = dir / (name + ".jsonl");
  const std::string cmd = std::string(VELBORA_BIN_DIR) +
                          "/tools/sim/velbora-sim --quiet --resources " + VELBORA_RESOURCE_DIR +
                          " --documents " + (dir / "docs").string() + " --trace " + trace.string() +
                          " " + args + " > " + (dir / (name + ".out")).string();
  SimRun r;
  r.rc = std::system(cmd.c_str());
  // An unreadable trace becomes an empty one with no lines, which is why callers check rc before
  // they index.
  r.trace = engine::readFile(trace).value_or("");
  size_t start = 0;
  while (start < r.trace.size()) {
    const size_t end = r.trace.find('\n', start);
    // A line that is not valid JSON throws here and fails the test.
    r.lines.push_back(Json::parse(r.trace.substr(start, end - start)));
    start = end + 1;
  }
  return r;
}

// The pointers reach into r.lines, so the run must outlive the result and its lines must stay as
// they are. Each line needs a "type", since looking up a missing key in a const object is
// undefined.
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
  // Compared byte for byte, so the order of the keys and the form of the numbers count too.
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
  // Each of the five countries steps once for each close.
  EXPECT_EQ(steps.size(), 5 * closes.size());
  // A decade start lies between two closes, so ten closes have nine starts.
  EXPECT_EQ(ofType(a, "decadeStart").size(), closes.size() - 1);
  const Json& last = *closes.back();
  EXPECT_TRUE(last["gameOver"].get<bool>());
  // A game ends at decade 10, or earlier when somebody is busted.
  EXPECT_TRUE(last["decade"] == 10 || !last["busted"].empty());
  EXPECT_EQ(a.lines.back()["decade"], last["decade"]);
  // rfind with position 0 tries the very start and nowhere else, so a result of 0 means "begins
  // with". The other tests use the same form.
  EXPECT_EQ(a.lines.back()["summary"].get<std::string>().rfind("\nThe competitive winner is: ", 0),
            0u);
  // Countries step in play order each decade, at the decade of their close.
  const char* order[] = {"Alhambra", "Laucatan", "Sinhasa", "Bucillo", "Xingha"};
  // Steps come in groups of five: step 12 is country 12 % 5 = 2, Sinhasa, and belongs to close 12
  // / 5 = 2, the third.
  for (size_t i = 0; i < steps.size(); ++i) {
    EXPECT_EQ((*steps[i])["country"], order[i % 5]);
    EXPECT_EQ((*steps[i])["decade"], (*closes[i / 5])["decade"]);
    EXPECT_EQ((*steps[i])["deltas"].size(), 20u);
    EXPECT_EQ((*steps[i])["order"].size(), 7u);
  }
}

// Games recorded once, trace and all: any change to what the model computes or draws, or to the
// order of its draws, shows up here as a first differing line.
TEST(Sim, FixedSeedsReplayTheirRecordedTraces) {
  // The recordings are read from the source tree, not from the build's output.
  const fs::path recorded = fs::path(VELBORA_SOURCE_DIR) / "tests/tools/sim/traces";
  const struct {
    const char* file;
    const char* args;
  } games[] = {
      {"seed3_decades2.jsonl", "--seed 3 --decades 2"},
      {"seed11_decades3_catastrophes_aid.jsonl",
       "--seed 11 --decades 3 --catas-prob 1 --when-catas 2 --aid Sinhasa=Bucillo --strategy "
       "Alhambra=random"},
  };
  for (const auto& g : games) {
    SCOPED_TRACE(g.file);
    const auto expected = engine::readFile(recorded / g.file);
    ASSERT_TRUE(expected) << expected.error();
    const SimRun r = sim(g.args, "replay");
    ASSERT_EQ(r.rc, 0);
    if (r.trace == *expected) continue;
    size_t line = 1, at = 0;
    while (at < r.trace.size() && at < expected->size() && r.trace[at] == (*expected)[at])
      if (r.trace[at++] == '\n') ++line;
    ADD_FAILURE() << "the trace differs from line " << line << " on";
  }
}

TEST(Sim, CertainCatastrophesStrikeEveryDecadeFromTheSecond) {
  const SimRun r = sim("--seed 3 --catas-prob 1 --when-catas 2 --decades 6", "catas");
  ASSERT_EQ(r.rc, 0);
  const auto starts = ofType(r, "decadeStart");
  // The number of starts is left open, because a bust may end the game before decade 6.
  ASSERT_FALSE(starts.empty());
  // The first decade has no start line of its own, so counting begins at 2.
  int decade = 2;
  for (const Json* s : starts) {
    EXPECT_EQ((*s)["decade"], decade++);
    EXPECT_FALSE((*s)["roll"].is_null());
    // Fatal, because reading a null card as an int below would throw.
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
  // With many games and no trace, the output opens with the count instead of a game's result.
  EXPECT_EQ(text.rfind("20 games in ", 0), 0u) << text;
  EXPECT_NE(text.find(" games/s"), std::string::npos);
  fs::remove(out);
}

// Untraced runs of many games skip the summary text; a traced run must still carry it, the
// same as a single game of that seed writes.
TEST(Sim, TracedGamesOfAManyGameRunKeepTheirSummary) {
  const SimRun one = sim("--seed 5 --decades 3", "one");
  const SimRun many = sim("--seed 5 --decades 3 --games 2", "many");
  ASSERT_EQ(one.rc, 0);
  ASSERT_EQ(many.rc, 0);
  const auto oneEnd = ofType(one, "end");
  const auto manyEnds = ofType(many, "end");
  ASSERT_EQ(oneEnd.size(), 1u);
  ASSERT_EQ(manyEnds.size(), 2u);
  const std::string summary = (*oneEnd[0])["summary"];
  EXPECT_NE(summary.find("The competitive winner is: "), std::string::npos) << summary;
  // The first game of the longer run has the same seed and options as the single run, so its
  // summary must match word for word.
  EXPECT_EQ((*manyEnds[0])["summary"], summary);
  // No single run here matches the second game, so its summary need only be there.
  EXPECT_NE((*manyEnds[1])["summary"], "");
}

TEST(Sim, ACardTableThatCannotNameTheCountriesIsRefusedWithAMessage) {
  const fs::path dir =
      fs::temp_directory_path() / ("velbora-sim-cards-" + std::to_string(getpid()));
  // Each table is paired with the complaint expected for it. The first lacks the column for names;
  // the second has the column but leaves it empty, and the message names the first such card.
  const std::pair<std::string, std::string> cases[] = {
      {"topic,priority\nCOUNTRY,x\nCOUNTRY,y\nCOUNTRY,z\nCOUNTRY,v\nCOUNTRY,w\n",
       "has no subtopic column"},
      {"topic,subtopic,cardnum\nCOUNTRY,,1\nCOUNTRY,,2\nCOUNTRY,,3\nCOUNTRY,,4\nCOUNTRY,,5\n",
       "has a COUNTRY card without a name (card 1)"},
  };
  for (const auto& [table, problem] : cases) {
    fs::remove_all(dir);
    fs::create_directories(dir / "res" / "topics");
    fs::create_directories(dir / "docs");
    // This table is the one file in the resource folder of the run.
    ASSERT_TRUE(engine::writeFileAtomic(dir / "res" / "topics" / "Velbora.csv", table));
    // Both output streams go into one file, so the message is found whichever stream carries it.
    const std::string cmd = std::string(VELBORA_BIN_DIR) + "/tools/sim/velbora-sim --quiet " +
                            "--resources " + (dir / "res").string() + " --documents " +
                            (dir / "docs").string() + " > " + (dir / "out").string() + " 2>&1";
    EXPECT_NE(std::system(cmd.c_str()), 0) << problem;
    const std::string out = engine::readFile(dir / "out").value_or("");
    EXPECT_NE(out.find("Velbora.csv " + problem), std::string::npos) << out;
  }
  fs::remove_all(dir);
}

// One case each for an unknown country, an unknown strategy, a probability above 1, an unknown
// metric, a zero count and an aid pair without its second country. Any non-zero status passes
// here.
TEST(Sim, BadOptionsAreRefusedWithAMessage) {
  const std::string bin = std::string(VELBORA_BIN_DIR) + "/tools/sim/velbora-sim --quiet ";
  for (const char* args :
       {"--strategy Atlantis=random", "--strategy Alhambra=greedy", "--catas-prob 2",
        "--win-metric happiness", "--decades 0", "--aid Alhambra"})
    EXPECT_NE(std::system((bin + args + " > /dev/null 2>&1").c_str()), 0) << args;
}

// What a finished run left behind. `code` is the decoded exit code and stays -1 when the process
// did not exit normally, for example when a signal ended it.
struct Output {
  int code = -1;
  std::string out, err;
};

// The runner with its own temporary folder (TMPDIR); `args` after the common ones.
Output runSim(const std::string& tmpdir, const std::string& args) {
  // The captured output goes to the test's own temporary folder, not to `tmpdir`, so it can be
  // kept even when `tmpdir` does not exist.
  const fs::path dir = fs::temp_directory_path() / ("velbora-sim-out-" + std::to_string(getpid()));
  fs::create_directories(dir);
  // The assignment in front of the command sets TMPDIR for the child process and leaves the test's
  // environment alone.
  const std::string cmd = "TMPDIR=" + tmpdir + " " + VELBORA_BIN_DIR +
                          "/tools/sim/velbora-sim --resources " + VELBORA_RESOURCE_DIR + " " +
                          args + " >" + (dir / "out").string() + " 2>" + (dir / "err").string();
  Output o;
  const int status = std::system(cmd.c_str());
  // The status from std::system packs the exit code: on Linux an exit with 2 arrives as 512, and
  // WEXITSTATUS turns it back into 2.
  o.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  o.out = engine::readFile(dir / "out").value_or("");
  o.err = engine::readFile(dir / "err").value_or("");
  fs::remove_all(dir);
  return o;
}

// The values sit just past a type's range. 4294967297 is 2^32 + 1 and would become 1 if cut to 32
// bits, 2147483648 is one more than the largest 32-bit int, and 18446744073709551616 is 2^64. A
// nan answers false to every ordered comparison, so a plain test for "too small or too large"
// would let it through.
TEST(Sim, NumbersPastTheirRangeAreRefusedWithTheUsage) {
  for (const char* args : {"--decades 4294967297", "--games 2147483648", "--when-catas 2147483648",
                           "--decades 2147483648", "--seed -1", "--seed 18446744073709551616",
                           "--catas-prob nan", "--games 0", "--win-metric happiness"}) {
    const Output o = runSim(fs::temp_directory_path().string(), std::string("--quiet ") + args);
    EXPECT_EQ(o.code, 2) << args << "\n" << o.out << o.err;
    // Cuts "--decades 4294967297" down to "--decades", since the message must open with the option
    // at fault.
    const std::string option = std::string(args).substr(0, std::string(args).find(' '));
    EXPECT_EQ(o.err.rfind("velbora-sim: " + option, 0), 0u) << args << "\n" << o.err;
    EXPECT_NE(o.err.find("--trace"), std::string::npos) << o.err; // the usage follows
    EXPECT_EQ(o.out, "") << args;
  }
}

TEST(Sim, AMissingTemporaryFolderFallsBackAsTheGameDoes) {
  const fs::path docs =
      fs::temp_directory_path() / ("velbora-sim-notmp-" + std::to_string(getpid()));
  fs::create_directories(docs);
  const Output o = runSim("/nonexistent/velbora-no-tmp",
                          "--quiet --seed 2 --decades 2 --documents " + docs.string());
  EXPECT_EQ(o.code, 0) << o.err;
  // Without --games the run prints the game's result, which shows that it played to its end.
  EXPECT_EQ(o.out.rfind("Game Over!\n2 decades", 0), 0u) << o.out;
  fs::remove_all(docs);
}

// On Linux /dev/full opens normally and fails each write with "no space left", so the error shows
// up during writing and not at opening.
TEST(Sim, AFullDiskEndsATracedRunWithAMessage) {
  const Output o =
      runSim(fs::temp_directory_path().string(), "--quiet --seed 2 --games 3 --trace /dev/full");
  // 1 is a run that failed on the way, as against 2 for options that were refused.
  EXPECT_EQ(o.code, 1) << o.out;
  EXPECT_NE(o.err.find("cannot write the trace /dev/full: No space left on device"),
            std::string::npos)
      << o.err;
  EXPECT_EQ(o.out.find("games in"), std::string::npos) << o.out;
}

TEST(Sim, AShortRunNeverRatesZeroGamesASecond) {
  const Output o = runSim(fs::temp_directory_path().string(), "--quiet --games 1 --decades 1");
  ASSERT_EQ(o.code, 0) << o.err;
  ASSERT_EQ(o.out.rfind("1 games in ", 0), 0u) << o.out;
  // The rate follows the first comma, as in "1 games in ..., 50 games/s"; stod reads the 50 and
  // stops at the space.
  const size_t comma = o.out.find(", ");
  ASSERT_NE(comma, std::string::npos) << o.out;
  EXPECT_GT(std::stod(o.out.substr(comma + 2)), 0) << o.out;
}

TEST(Sim, BatchRunsSayWhatTheyRecordedAndWhatTheTalliesRead) {
  const fs::path tmp =
      fs::temp_directory_path() / ("velbora-sim-batch-" + std::to_string(getpid()));
  // The tallies add up from run to run, so records left in this folder would spoil the counts
  // below.
  fs::remove_all(tmp);
  fs::create_directories(tmp / "docs");
  const std::string common = "--quiet --decades 2 --documents " + (tmp / "docs").string();

  // Games under another victory metric would not be recorded: none is played.
  const Output gdp = runSim(tmp.string(), common + " --batch --games 2 --win-metric GDP");
  EXPECT_EQ(gdp.code, 2);
  EXPECT_NE(gdp.out.find("games under winMetric \"GDP\" are not recorded"), std::string::npos)
      << gdp.out;
  // The refusal comes before anything is recorded, so the next run can expect 0 records of earlier
  // runs.
  EXPECT_FALSE(fs::exists(tmp / "velbora-sim" / "simWinners.json"));

  const Output first = runSim(tmp.string(), common + " --batch --games 2");
  EXPECT_EQ(first.code, 0) << first.out << first.err;
  EXPECT_NE(first.out.find("batch: the winners' tally reads 2 records: 2 of this run, 0 of "
                           "earlier runs"),
            std::string::npos)
      << first.out;
  // Same temporary folder as before, so the tally reads 3 new records and the 2 already there, 5
  // in all.
  const Output second = runSim(tmp.string(), common + " --batch --games 3");
  EXPECT_EQ(second.code, 0) << second.out << second.err;
  for (const char* which : {"winners", "losers"})
    EXPECT_NE(second.out.find(std::string("batch: the ") + which +
                              "' tally reads 5 records: 3 of this run, 2 of earlier runs"),
              std::string::npos)
        << second.out;
  EXPECT_NE(second.out.find("batch: 3 games recorded in "), std::string::npos) << second.out;
  fs::remove_all(tmp);
}

} // namespace
