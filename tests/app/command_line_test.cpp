// The three executables' command lines: --help answers without touching any folder, and an
// unknown option or a bad value is refused with the reason and the options.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/runtime/files.h"

namespace fs = std::filesystem;

namespace {

struct ToolRun {
  int code = -1;
  std::string out, err;
};

// Runs a tool with a home, data and temporary folder of its own, so nothing else is touched.
// The time limit only stops a tool that ignores its command line and runs on.
ToolRun run(const fs::path& home, const std::string& tool, std::string args) {
  fs::create_directories(home);
  if (auto at = args.find("@HOME@"); at != std::string::npos) args.replace(at, 6, home.string());
  const fs::path out = home.parent_path() / (home.filename().string() + ".out");
  const fs::path err = home.parent_path() / (home.filename().string() + ".err");
  const std::string cmd = "HOME=" + home.string() + " XDG_DATA_HOME=" + home.string() +
                          "/data TMPDIR=" + home.string() + " timeout 60 " + tool + " " + args +
                          " >" + out.string() + " 2>" + err.string();
  ToolRun r;
  const int status = std::system(cmd.c_str());
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = engine::readFile(out).value_or("");
  r.err = engine::readFile(err).value_or("");
  fs::remove(out);
  fs::remove(err);
  return r;
}

// A tool, one of its options, and a bad value with the option it is given to.
struct Tool {
  std::string path, option, badArgs, badOption;
};

std::vector<Tool> tools() {
  const std::string bin = VELBORA_BIN_DIR;
  return {{bin + "/velbora", "--documents", "--headless --script x --size 0x5", "--size"},
          {bin + "/tools/sim/velbora-sim", "--decades", "--games 2147483648", "--games"},
          {bin + "/tests/standin/velbora-standin", "--max-seconds",
           "--documents @HOME@/d --max-seconds 10x -- true", "--max-seconds"}};
}

TEST(CommandLine, HelpListsTheOptionsAndTouchesNoFolder) {
  const fs::path root = fs::temp_directory_path() / ("velbora-cli-" + std::to_string(getpid()));
  fs::remove_all(root);
  int n = 0;
  for (const Tool& t : tools()) {
    const fs::path home = root / std::to_string(n++);
    const ToolRun r = run(home, t.path, "--help");
    EXPECT_EQ(r.code, 0) << t.path << "\n" << r.err;
    EXPECT_NE(r.out.find(t.option), std::string::npos) << t.path << "\n" << r.out;
    EXPECT_TRUE(fs::is_empty(home)) << t.path << " wrote into " << home;
  }
  fs::remove_all(root);
}

TEST(CommandLine, UnknownOptionsAndBadValuesAreRefusedWithTheUsage) {
  const fs::path root = fs::temp_directory_path() / ("velbora-cli-bad-" + std::to_string(getpid()));
  fs::remove_all(root);
  int n = 0;
  for (const Tool& t : tools()) {
    for (const auto& [args, named] : {std::pair{std::string("--bogus"), std::string("--bogus")},
                                      std::pair{t.badArgs, t.badOption}}) {
      const fs::path home = root / std::to_string(n++);
      const ToolRun r = run(home, t.path, args);
      EXPECT_EQ(r.code, 2) << t.path << " " << args << "\n" << r.err;
      // What is wrong comes first, then the options.
      EXPECT_NE(r.err.find(named), std::string::npos) << t.path << " " << args << "\n" << r.err;
      EXPECT_NE(r.err.find(t.option, r.err.find('\n')), std::string::npos) << t.path << "\n"
                                                                           << r.err;
      EXPECT_TRUE(fs::is_empty(home)) << t.path << " " << args << " wrote into " << home;
    }
  }
  fs::remove_all(root);
}

} // namespace
