// A reusable test set-up: a headless runtime with a fresh documents folder, the settings
// loaded from it and the utility table bound to it, its console lines captured.
#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "common/core/metrics.h"
#include "common/core/qv.h"
#include "common/core/resets.h"
#include "common/core/settings.h"
#include "engine/runtime/runtime.h"

namespace testkit {

// A folder under the system's temp dir, removed with its contents at the end.
class TempDir {
public:
  TempDir() {
    static std::atomic<int> counter{0};
    path_ = std::filesystem::temp_directory_path() /
            ("velbora-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

private:
  std::filesystem::path path_;
};

// Owns everything a toolkit test needs. Construct it, optionally write a "Defaults.json"
// into documents() first and call load() again, then use lobal and QV as the game does.
class Toolkit {
public:
  explicit Toolkit(engine::SystemInfo info = {}, bool loadSettings = true) : docs_(), temp_() {
    std::filesystem::create_directories(docs_.path() / "documents");
    std::filesystem::create_directories(docs_.path() / "resources");
    std::filesystem::create_directories(temp_.path());
    common::resetCoreGlobals();
    rt = engine::Runtime::headless(
        engine::Folders(docs_.path() / "documents", docs_.path() / "resources", temp_.path()),
        std::move(info));
    DEBUG = true;
    QV.setUp(*rt);
    QV.logOutput = [this](const std::string& line) { lines.push_back(line); };
    QV.alertHook = {};
    QV.browserHook = {};
    QV.setObjectText = {};
    QV.debugMsg = QV.consoleMessages = QV.QVconsoleMessages = nullptr;
    QV.messageGroup = QV.helpGroup = QV.pauseGroup = QV.alertGroup = QV.pickerGroup = nullptr;
    QV.menuBar.clear();
    applyMetrics(common::MetricsInput{});
    if (loadSettings) load();
    // Tests start with an empty log.
    QV.consoleLog.clear();
    lines.clear();
  }
  ~Toolkit() {
    QV.logOutput = {};
    QV.alertHook = {};
    QV.browserHook = {};
  }

  // (Re)reads the settings file of the documents folder, as a new start of the app would.
  void load() { loadDefaults(documents()); }

  std::filesystem::path documents() const { return rt->folders().documents(); }
  std::filesystem::path resources() const { return rt->folders().resource(); }
  std::filesystem::path temporary() const { return rt->folders().temporary(); }

  bool logged(const std::string& line) const {
    for (const auto& l : lines)
      if (l == line) return true;
    return false;
  }
  bool loggedContaining(const std::string& part) const {
    for (const auto& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }

  std::unique_ptr<engine::Runtime> rt;
  std::vector<std::string> lines; // console lines, in order

private:
  TempDir docs_, temp_;
};

} // namespace testkit
