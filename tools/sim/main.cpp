// velbora-sim: plays whole games with every country simulated, headless, on the virtual clock.
#include <chrono>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/runtime/command_line.h"
#include "game/model/vocabulary.h"
#include "tools/sim/sim.h"

namespace {

// Reads the command line into sim::Options, then has one Runner play a single game, a timed series
// or the developer batch. Numbers and pairs are first held as text in a local struct, where an
// empty string means the option was not given and the default in Options stands. Validators check
// that text during parsing, and the conversions afterwards rely on it. splitPair serves both
// stages, cutting at the first "=" and refusing an empty side. Setup must succeed before any game
// is played, and a failed setup or a stalled game ends the program with status 1.
bool splitPair(const std::string& text, std::pair<std::string, std::string>& out) {
  const size_t eq = text.find('=');
  if (eq == std::string::npos || eq == 0 || eq + 1 == text.size()) return false;
  out = {text.substr(0, eq), text.substr(eq + 1)};
  return true;
}

// Builds a check for options of the form A=B. CLI11 takes an empty string from a validator as
// success and any other text as the error to show.
CLI::Validator pair(const std::string& form) {
  // form is captured by value, because the validator is run during parsing, long after this call
  // has returned.
  return CLI::Validator(
      [form](std::string& s) {
        std::pair<std::string, std::string> p;
        return splitPair(s, p) ? std::string() : "wants " + form + ", not \"" + s + "\"";
      },
      "");
}

std::filesystem::path executableDir(const char* argv0) {
  std::error_code ec;
  // On Linux this link names the running program, whatever directory it was started from. If it
  // can't be read, argv[0] is taken relative to the current directory. Errors go into ec, so
  // neither call throws a filesystem error.
  auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) self = std::filesystem::absolute(argv0, ec);
  return self.parent_path();
}

// "G games/s" with enough digits that a slow run does not read as 0.
std::string rate(double perSecond) {
  char buf[64];
  // From 100 up whole numbers are enough, and below that three significant digits are kept: 250.4
  // prints as 250, and 0.01234 as 0.0123.
  std::snprintf(buf, sizeof buf, perSecond >= 100 ? "%.0f" : "%.3g", perSecond);
  return buf;
}

} // namespace

int main(int argc, char** argv) {
  struct {
    std::string seed, decades, catasProb, whenCatas, games, aid, winMetric;
    std::vector<std::string> strategies;
    bool batch = false;
  } a;
  // Flags, folders and the trace file are bound straight to this, while the values that need
  // converting go through `a`.
  sim::Options opt;
  CLI::App cli("Plays whole games with every country simulated, headless.", "velbora-sim");
  cli.footer(
      "usage: velbora-sim [--seed N] [--decades N] [--catas-prob P] [--when-catas D] [--win-metric "
      "KEY]\n"
      "                   [--strategy COUNTRY=KEY]... [--aid GIVER=BENEFICIARY] [--teststrat]\n"
      "                   [--resources DIR] [--documents DIR] [--trace FILE] [--games N] "
      "[--quiet]\n"
      "       velbora-sim --batch [--games N] [--decades N] [--documents DIR]");
  // Must come before the options are added, since each one copies these defaults when it is
  // created. A repeated --seed then uses its last value instead of failing.
  cli.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  cli.add_option("--seed", a.seed, "seed of the random generator")
      ->type_name("N")
      ->check(engine::cli::unsignedWhole());
  cli.add_option("--decades", a.decades, "decades a game lasts (10)")
      ->type_name("N")
      ->check(engine::cli::whole(1, INT_MAX));
  cli.add_option("--catas-prob", a.catasProb, "probability of a catastrophe")
      ->type_name("P")
      ->check(engine::cli::real(0, 1));
  cli.add_option("--when-catas", a.whenCatas, "first decade of catastrophes")
      ->type_name("D")
      ->check(engine::cli::whole(1, INT_MAX));
  // The list of allowed keys comes from the game's own vocabulary, so a metric added there is
  // accepted here without a change.
  std::vector<std::string> metrics;
  for (auto m : model::Vocabulary::winMetrics)
    metrics.emplace_back(m);
  cli.add_option("--win-metric", a.winMetric, "the victory metric")
      ->type_name("KEY")
      ->check(CLI::IsMember(metrics));
  // Overrides the take-last default, so every --strategy on the line is kept.
  cli.add_option("--strategy", a.strategies, "a country's strategy; repeat for more")
      ->type_name("COUNTRY=KEY")
      ->check(pair("COUNTRY=KEY"))
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  cli.add_option("--aid", a.aid, "foreign aid every decade")
      ->type_name("GIVER=BENEFICIARY")
      ->check(pair("GIVER=BENEFICIARY"));
  cli.add_flag("--teststrat", opt.teststrat, "the strategy test switch");
  cli.add_option("--resources", opt.resources, "the resource folder")->type_name("DIR");
  cli.add_option("--documents", opt.documents, "the folder of Defaults.json")->type_name("DIR");
  cli.add_option("--trace", opt.trace, "one JSON line per draw, reset and step")->type_name("FILE");
  cli.add_option("--games", a.games, "games to play, then their rate")
      ->type_name("N")
      ->check(engine::cli::whole(1, INT_MAX));
  cli.add_flag("--quiet", opt.quiet, "no console lines");
  cli.add_flag("--batch", a.batch, "the developer batch run (20 games unless --games)");
  // A returned value means the program should end now with that status; an empty result means
  // carry on.
  if (auto code = engine::cli::parse(cli, argc, argv)) return *code;

  // The checks above let only valid numbers through.
  if (!a.seed.empty()) opt.seed = engine::cli::unsignedNumber(a.seed);
  // The dereference relies on the option's check, which used the same range of 1 to INT_MAX. If
  // one range changes, the other must follow.
  if (!a.decades.empty())
    opt.decades = static_cast<int>(*engine::cli::wholeNumber(a.decades, 1, INT_MAX));
  if (!a.catasProb.empty()) opt.catasProb = engine::cli::realNumber(a.catasProb, 0, 1);
  if (!a.whenCatas.empty())
    opt.whenCatas = static_cast<int>(*engine::cli::wholeNumber(a.whenCatas, 1, INT_MAX));
  if (!a.games.empty())
    opt.games = static_cast<int>(*engine::cli::wholeNumber(a.games, 1, INT_MAX));
  if (!a.winMetric.empty()) opt.winMetric = a.winMetric;
  for (const auto& s : a.strategies) {
    std::pair<std::string, std::string> pr;
    // The result can be ignored because the option's check has already run splitPair on the same
    // text.
    splitPair(s, pr);
    opt.strategies.push_back(pr);
  }
  if (!a.aid.empty()) {
    std::pair<std::string, std::string> pr;
    splitPair(a.aid, pr);
    opt.aid = pr;
  }
  // The default lies two levels above the program's folder: a program in /p/build/bin looks in
  // /p/resources.
  if (opt.resources.empty())
    opt.resources = executableDir(argv[0]).parent_path().parent_path() / "resources";
  if (opt.documents.empty()) opt.documents = sim::temporaryRoot() / "velbora-sim" / "documents";

  // --games refuses anything below 1, so 0 here means that it was not given. The same test later
  // separates a single game from a timed series.
  opt.summary = opt.games == 0; // only a single game prints it
  sim::Runner runner(opt);
  std::string error;
  if (!runner.setUp(&error)) {
    std::fprintf(stderr, "velbora-sim: %s\n", error.c_str());
    return 1;
  }

  // The batch goes first, so with --batch the number from --games sets its size and no rate is
  // printed.
  if (a.batch) return runner.runBatch(opt.games > 0 ? opt.games : 20);

  // The runner's own reason comes first, and the general message is used when it has none. The
  // lambda returns the exit status, so a caller can report and leave in one statement.
  auto stalled = [&runner](const std::string& which) {
    if (!runner.failure().empty())
      std::fprintf(stderr, "velbora-sim: %s\n", runner.failure().c_str());
    else
      std::fprintf(stderr, "velbora-sim: %s stalled before \"gameOver\"\n", which.c_str());
    return 1;
  };
  if (opt.games == 0) {
    if (!runner.playGame()) return stalled("the game");
    std::printf("%s\n", runner.summary().c_str());
    return 0;
  }

  // The rate is a measurement of the machine, so it reads the wall clock.
  const auto t0 = std::chrono::steady_clock::now();
  // One runner plays all the games in turn. The first that fails ends the run without a rate, and
  // is numbered from 1 in the message.
  for (int g = 0; g < opt.games; ++g)
    if (!runner.playGame()) return stalled("game " + std::to_string(g + 1));
  const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  // Guards the division, as a very short run can measure as zero. Otherwise 100 games in 0.5 s
  // give 200 games/s.
  if (secs > 0)
    std::printf("%d games in %.3f s, %s games/s\n", opt.games, secs,
                rate(opt.games / secs).c_str());
  else
    std::printf("%d games in under a microsecond\n", opt.games);
  return 0;
}
