// A headless screen of a chosen size with the toolkit, the game state and a stand-in scene:
// what the editor, card overlay and picker tests start from.
#pragma once

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/core/device.h"
#include "common/core/metrics.h"
#include "common/core/settings.h"
#include "common/ui/display_link.h"
#include "common/ui/qv.h"
#include "common/ui/qv_panels.h"
#include "engine/backend/headless/headless.h"
#include "engine/runtime/runtime.h"
#include "game/model/blackboard.h"
#include "game/views/views.h"
#include "tests/testkit/toolkit.h"

using common::stands;

namespace editorkit {

struct StandIn : engine::Scene {};

class Screen : public testkit::ConsoleLines {
public:
  explicit Screen(int w = 1920, int h = 1200, const std::string& settings = "") {
    std::filesystem::create_directories(dir_.path() / "documents");
    std::filesystem::create_directories(dir_.path() / "temp");
    if (!settings.empty()) writeSettings(settings);
    rt = testkit::headlessRuntime(
        engine::Folders(dir_.path() / "documents", VELBORA_RESOURCE_DIR, dir_.path() / "temp"));
    hs = std::make_unique<engine::HeadlessScreen>(*rt, w, h);
    common::DEBUG = true;
    testkit::bindToolkit(*rt, *this);
    setFonts(); // as start-up leaves them
    common::connectDisplay(d());
    loadDefaults(documents());
    QV.attachDisplay(d());
    common::BUTCLICK = "on";
    common::device.isSimulator = false;
    views::resetViews();
    model::BB = model::Blackboard{};
    model::loadBlackboard({nullptr, 99});
    d().scenes().registerScene("home", [] { return std::make_shared<StandIn>(); });
    d().scenes().showScene("home");
    rt->advance(1000);
    lines.clear();
  }
  ~Screen() {
    views::resetViews();
    QV.detachDisplay();
    common::device.isSimulator = false;
  }

  engine::Display& d() { return hs->display(); }
  std::filesystem::path documents() const { return dir_.path() / "documents"; }
  void writeSettings(const std::string& json) {
    std::FILE* f = std::fopen((documents() / "Defaults.json").c_str(), "w");
    std::fputs(json.c_str(), f);
    std::fclose(f);
  }
  engine::GroupRef view() { return d().scenes().scene("home")->view(); }

  // Every object of a tree, depth first.
  static void each(const engine::DisplayRef& obj,
                   const std::function<void(const engine::DisplayRef&)>& fn) {
    if (!obj) return;
    fn(obj);
    if (auto g = std::dynamic_pointer_cast<engine::Group>(obj))
      for (const auto& c : g->children())
        each(c, fn);
  }
  // The texts of the overlay in the slot, in build order.
  std::vector<std::string> overlayTexts(const engine::DisplayRef& root = nullptr) {
    std::vector<std::string> out;
    each(root ? root : views::pmodel, [&](const engine::DisplayRef& o) {
      if (auto t = std::dynamic_pointer_cast<engine::Text>(o)) out.push_back(t->text());
    });
    return out;
  }
  bool has(const std::string& text, const engine::DisplayRef& root = nullptr) {
    for (const auto& t : overlayTexts(root))
      if (t == text) return true;
    return false;
  }
  engine::TextRef findText(const std::string& text, const engine::DisplayRef& root = nullptr) {
    engine::TextRef found;
    each(root ? root : views::pmodel, [&](const engine::DisplayRef& o) {
      auto t = std::dynamic_pointer_cast<engine::Text>(o);
      if (t && t->text() == text && !found) found = t;
    });
    return found;
  }
  std::vector<std::string> images(const engine::DisplayRef& root = nullptr) {
    std::vector<std::string> out;
    each(root ? root : views::pmodel, [&](const engine::DisplayRef& o) {
      if (auto i = std::dynamic_pointer_cast<engine::Image>(o)) out.push_back(i->file());
    });
    return out;
  }
  // A tap through hit testing at the centre of an object, as a finger would give it.
  void tap(const engine::DisplayRef& obj) {
    const auto b = obj->designBounds();
    d().tapAt(b.centre().x, b.centre().y);
  }
  bool tapText(const std::string& text) {
    for (auto& t : d().visibleTexts())
      if (t->text() == text) {
        tap(t);
        return true;
      }
    return false;
  }
  // The visible texts and images of a tree that reach outside the visible area. A text box
  // may pass the edge by its line spacing below the glyphs, 5 % of its height.
  std::vector<std::string> outside(const engine::DisplayRef& root) {
    std::vector<std::string> out;
    each(root, [&](const engine::DisplayRef& o) {
      if (o->kind() != engine::Kind::text && o->kind() != engine::Kind::image) return;
      if (!o->effectivelyVisible() || o->width() == 0) return;
      const auto b = o->designBounds();
      const double tol = o->kind() == engine::Kind::text ? 0.05 * b.height() : 0.5;
      if (b.xMin < common::LEFTEDGE - tol || b.xMax > common::RIGHTEDGE + tol ||
          b.yMin < common::TOPEDGE - tol || b.yMax > common::BOTEDGE + tol) {
        auto t = std::dynamic_pointer_cast<engine::Text>(o);
        auto i = std::dynamic_pointer_cast<engine::Image>(o);
        out.push_back(t ? t->text() : i->file());
      }
    });
    return out;
  }
  // A canvas shot into the build tree's shots/editor folder.
  bool shot(const std::string& name) {
    const auto dir = std::filesystem::path(VELBORA_BIN_DIR) / "shots" / "editor";
    std::filesystem::create_directories(dir);
    return hs->canvas().savePng((dir / name).string());
  }

  std::unique_ptr<engine::Runtime> rt;
  std::unique_ptr<engine::HeadlessScreen> hs;

private:
  testkit::TempDir dir_;
};

} // namespace editorkit
