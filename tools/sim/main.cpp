// velbora-sim: plays whole games with every country simulated, headless, on the virtual clock.
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/runtime/clock.h"
#include "engine/runtime/command_line.h"
#include "tools/sim/sim.h"

namespace {

constexpr const char* USAGE =
    "usage: velbora-sim [--seed N] [--decades N] [--catas-prob P] [--when-catas D] [--win-metric "
    "KEY]\n"
    "                   [--strategy COUNTRY=KEY]... [--aid GIVER=BENEFICIARY] [--teststrat]\n"
    "                   [--resources DIR] [--documents DIR] [--trace FILE] [--games N] [--quiet]\n"
    "       velbora-sim --batch [--games N]   (the developer batch run, 20 games by default)\n";

bool splitPair(const std::string& text, std::pair<std::string, std::string>& out) {
  const size_t eq = text.find('=');
  if (eq == std::string::npos || eq == 0 || eq + 1 == text.size()) return false;
  out = {text.substr(0, eq), text.substr(eq + 1)};
  return true;
}

std::filesystem::path executableDir(const char* argv0) {
  std::error_code ec;
  auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) self = std::filesystem::absolute(argv0, ec);
  return self.parent_path();
}

int usageError(const std::string& why) {
  std::fprintf(stderr, "velbora-sim: %s\n%s", why.c_str(), USAGE);
  return 2;
}

} // namespace

int main(int argc, char** argv) {
  const engine::CommandLine cl(argc, argv, {"teststrat", "quiet", "help", "batch"});
  if (cl.has("help")) {
    std::fputs(USAGE, stdout);
    return 0;
  }
  sim::Options opt;
  if (!cl.positional().empty()) return usageError("unexpected argument " + cl.positional().front());

  auto whole = [&](const char* name, long long min, long long& out) -> bool {
    if (!cl.has(name)) return true;
    const auto v = cl.integer(name);
    if (!v || *v < min) return false;
    out = *v;
    return true;
  };
  long long n = 0;
  if (cl.has("seed")) {
    if (!whole("seed", 0, n)) return usageError("--seed needs a whole number of 0 or more");
    opt.seed = static_cast<uint64_t>(n);
  }
  n = opt.decades;
  if (!whole("decades", 1, n)) return usageError("--decades needs a whole number of 1 or more");
  opt.decades = static_cast<int>(n);
  if (cl.has("when-catas")) {
    if (!whole("when-catas", 1, n)) return usageError("--when-catas needs a decade of 1 or more");
    opt.whenCatas = static_cast<int>(n);
  }
  if (cl.has("games")) {
    if (!whole("games", 1, n)) return usageError("--games needs a whole number of 1 or more");
    opt.games = static_cast<int>(n);
  }
  if (auto p = cl.value("catas-prob")) {
    try {
      size_t used = 0;
      const double v = std::stod(*p, &used);
      if (used != p->size() || !(v >= 0 && v <= 1)) throw std::invalid_argument(*p);
      opt.catasProb = v;
    } catch (const std::exception&) {
      return usageError("--catas-prob needs a number from 0 to 1");
    }
  }
  if (auto m = cl.value("win-metric")) opt.winMetric = *m;
  for (const auto& s : cl.values("strategy")) {
    std::pair<std::string, std::string> pr;
    if (!splitPair(s, pr)) return usageError("--strategy needs COUNTRY=KEY");
    opt.strategies.push_back(pr);
  }
  if (auto a = cl.value("aid")) {
    std::pair<std::string, std::string> pr;
    if (!splitPair(*a, pr)) return usageError("--aid needs GIVER=BENEFICIARY");
    opt.aid = pr;
  }
  opt.teststrat = cl.has("teststrat");
  opt.quiet = cl.has("quiet");
  if (auto t = cl.value("trace")) opt.trace = *t;
  const auto exeDir = executableDir(argv[0]);
  opt.resources = cl.value("resources") ? std::filesystem::path(*cl.value("resources"))
                                        : exeDir.parent_path().parent_path() / "resources";
  opt.documents = cl.value("documents")
                      ? std::filesystem::path(*cl.value("documents"))
                      : std::filesystem::temp_directory_path() / "velbora-sim" / "documents";
  for (const auto& e : cl.errors())
    return usageError(e);

  sim::Runner runner(opt);
  std::string error;
  if (!runner.setUp(&error)) {
    std::fprintf(stderr, "velbora-sim: %s\n", error.c_str());
    return 1;
  }

  if (cl.has("batch")) return runner.runBatch(opt.games > 0 ? opt.games : 20);

  if (opt.games == 0) {
    if (!runner.playGame()) {
      std::fprintf(stderr, "velbora-sim: the game stalled before \"gameOver\"\n");
      return 1;
    }
    std::printf("%s\n", runner.summary().c_str());
    return 0;
  }

  engine::SystemClock wall;
  const int64_t t0 = wall.nowMs();
  for (int g = 0; g < opt.games; ++g) {
    if (!runner.playGame()) {
      std::fprintf(stderr, "velbora-sim: game %d stalled before \"gameOver\"\n", g + 1);
      return 1;
    }
  }
  const double secs = static_cast<double>(wall.nowMs() - t0) / 1000.0;
  std::printf("%d games in %.3f s, %.0f games/s\n", opt.games, secs,
              secs > 0 ? opt.games / secs : 0.0);
  return 0;
}
