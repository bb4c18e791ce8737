// The toolkit side of the test kit: the utility table bound to a headless runtime with its
// console captured, and a whole toolkit set-up over a fresh documents folder.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "common/core/metrics.h"
#include "common/core/qv_table.h"
#include "common/core/resets.h"
#include "common/core/settings.h"
#include "engine/runtime/runtime.h"
#include "tests/testkit/console.h"
#include "tests/testkit/runtime.h"

namespace testkit {

// The table through its non-visual part, so that toolkit tests and screen tests share this kit.
using common::nonvisual::QV;

// QV on `rt`, its console lines into `console`.
inline void bindToolkit(engine::Runtime& rt, ConsoleLines& console) {
  QV.setUp(rt);
  console.capture();
}

// Owns everything a toolkit test needs. Construct it, optionally write a "Defaults.json"
// into documents() first and call load() again, then use lobal and QV as the game does.
class Toolkit : public ConsoleLines {
public:
  explicit Toolkit(engine::SystemInfo info = {}, bool loadSettings = true) : docs_(), temp_() {
    std::filesystem::create_directories(docs_.path() / "documents");
    std::filesystem::create_directories(docs_.path() / "resources");
    std::filesystem::create_directories(temp_.path());
    common::resetCoreGlobals();
    rt = headlessRuntime(
        engine::Folders(docs_.path() / "documents", docs_.path() / "resources", temp_.path()),
        std::move(info));
    common::DEBUG = true;
    bindToolkit(*rt, *this);
    QV.alertHook = {};
    QV.browserHook = {};
    QV.setObjectText = {};
    QV.consoleMessages = nullptr;
    applyMetrics(common::MetricsInput{});
    if (loadSettings) load();
    // Tests start with an empty log.
    QV.consoleLog.clear();
    lines.clear();
  }
  ~Toolkit() {
    QV.alertHook = {};
    QV.browserHook = {};
  }

  // (Re)reads the settings file of the documents folder, as a new start of the app would.
  void load() { loadDefaults(documents()); }

  std::filesystem::path documents() const { return rt->folders().documents(); }
  std::filesystem::path resources() const { return rt->folders().resource(); }
  std::filesystem::path temporary() const { return rt->folders().temporary(); }

  std::unique_ptr<engine::Runtime> rt;

private:
  TempDir docs_, temp_;
};

} // namespace testkit
