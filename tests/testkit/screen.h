// The screen side of the test kit: a headless display with the toolkit on it, and what a player
// reads there.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "common/core/metrics.h"
#include "common/core/settings.h"
#include "common/ui/qv.h"
#include "engine/display/display.h"
#include "engine/runtime/runtime.h"
#include "tests/testkit/console.h"
#include "tests/testkit/runtime.h"
#include "tests/testkit/toolkit.h"

namespace testkit {

// What a player would read: the visible texts of `d`, topmost first.
inline std::vector<std::string> visibleTexts(const engine::Display& d) {
  std::vector<std::string> out;
  for (const auto& t : d.visibleTexts())
    out.push_back(t->text());
  return out;
}

// Whether a visible text of `d` reads `text` whole.
inline bool showsText(const engine::Display& d, const std::string& text) {
  const auto all = visibleTexts(d);
  return std::find(all.begin(), all.end(), text) != all.end();
}

// A fixture on a 1920x1200 display over the game's resources, docs() its documents and
// temporary folder: QV bound to it with its console lines captured, debug on, metrics and
// settings at their defaults. A fixture resets the globals it needs in resetGlobals().
class DisplayTest : public ::testing::Test, public ConsoleLines {
protected:
  void SetUp() override {
    resetGlobals();
    rt = headlessRuntime(engine::Folders(docs(), VELBORA_RESOURCE_DIR, docs()));
    bindToolkit(*rt, *this);
    display = std::make_unique<engine::Display>(*rt, 1920, 1200);
    common::QV.attachDisplay(*display);
    common::DEBUG = true;
    common::applyMetrics({});
    setDefaults();
  }
  void TearDown() override {
    common::QV.detachDisplay();
    display.reset();
  }
  virtual void resetGlobals() = 0;
  virtual std::string docs() const = 0;

  std::vector<std::string> texts() const { return visibleTexts(*display); }
  bool shows(const std::string& text) const { return showsText(*display, text); }

  std::unique_ptr<engine::Runtime> rt;
  std::unique_ptr<engine::Display> display;
};

} // namespace testkit
