// A headless screen with the toolkit bound to it: settings, metrics, QV and its panels, the
// console lines captured, the generated icons in the resource folder.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/core/app_vars.h"
#include "common/core/metrics.h"
#include "common/core/resets.h"
#include "common/core/settings.h"
#include "common/ui/qv.h"
#include "common/ui/qv_panels.h"
#include "engine/backend/headless/headless.h"
#include "engine/runtime/runtime.h"
#include "tests/testkit/toolkit.h"

using common::stands;

namespace panelkit {

struct EmptyScene : engine::Scene {};

class Screen : public testkit::ConsoleLines {
public:
  Screen() {
    std::filesystem::create_directories(dir_.path() / "documents");
    std::filesystem::create_directories(dir_.path() / "temp");
    common::resetToolkitGlobals();
    rt = testkit::headlessRuntime(
        engine::Folders(dir_.path() / "documents", VELBORA_RESOURCE_DIR, dir_.path() / "temp"));
    hs = std::make_unique<engine::HeadlessScreen>(*rt, 1920, 1200);
    common::DEBUG = true;
    testkit::bindToolkit(*rt, *this);
    common::applyMetrics(common::MetricsInput{});
    loadDefaults(dir_.path() / "documents");
    QV.attachDisplay(hs->display());
    for (const char* name : {"home", "balance", "fiscal", "menu"})
      d().scenes().registerScene(name, [] { return std::make_shared<EmptyScene>(); });
  }
  ~Screen() { QV.detachDisplay(); }

  engine::Display& d() { return hs->display(); }
  void advance(int64_t ms) { rt->advance(ms); }
  void go(const std::string& scene) { d().scenes().showScene(scene); }

  int count(const std::string& line) const { return countLine(line); }
  // The visible texts, topmost first.
  std::vector<std::string> texts() {
    std::vector<std::string> out;
    for (auto& t : d().visibleTexts())
      out.push_back(t->text());
    return out;
  }
  bool showing(const std::string& text) {
    for (auto& t : texts())
      if (t == text) return true;
    return false;
  }
  bool shot(const std::string& name) {
    return hs->canvas().savePng(std::string(VELBORA_BIN_DIR) + "/" + name);
  }

  std::unique_ptr<engine::Runtime> rt;
  std::unique_ptr<engine::HeadlessScreen> hs;

private:
  testkit::TempDir dir_;
};

inline engine::TapEvent tapAt(double x, double y) {
  engine::TapEvent e;
  e.x = x;
  e.y = y;
  return e;
}
// A tap delivered straight to an object's listeners (a second tap on an icon already gone).
inline engine::TapEvent tapOn(const std::shared_ptr<engine::DisplayObject>& obj) {
  engine::TapEvent e;
  e.target = obj;
  return e;
}

// The parts of a description panel, in the order it is built.
struct PanelParts {
  std::shared_ptr<engine::Group> group, mask;
  std::shared_ptr<engine::Shape> panel;
  std::shared_ptr<engine::DisplayObject> quit;
  explicit PanelParts(const engine::ObjectRef& ref) {
    group = std::dynamic_pointer_cast<engine::Group>(ref);
    if (!group) return;
    mask = std::dynamic_pointer_cast<engine::Group>(group->child(0));
    panel = std::dynamic_pointer_cast<engine::Shape>(group->child(1));
    auto it = group->refs.find("quit");
    if (it != group->refs.end())
      quit = std::dynamic_pointer_cast<engine::DisplayObject>(it->second);
  }
};

} // namespace panelkit
