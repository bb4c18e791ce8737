// Runs the game binary headless on a script of a test folder and reads back the saved settings.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/testkit/toolkit.h"

namespace gamerun {

namespace fs = std::filesystem;

// Runs the game on a script (SHOTDIR replaced by the build's shot folder) from a documents
// folder holding `settings` (by default one that has seen the tour); returns the output and the
// saved settings.
struct GameRun {
  int status = -1;
  std::string out;
  nlohmann::json saved;
};
inline GameRun runScript(const std::string& scriptName, const std::string& flags,
                         const std::string& settings = R"({"experience": 5})") {
  testkit::TempDir docs;
  if (!settings.empty()) std::ofstream(docs.path() / "Defaults.json") << settings;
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

} // namespace gamerun
