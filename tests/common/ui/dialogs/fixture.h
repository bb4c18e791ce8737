// A headless display with the utility table attached, for the dialogs' tests.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "common/core/metrics.h"
#include "common/core/resets.h"
#include "common/core/settings.h"
#include "common/ui/qv.h"
#include "engine/display/display.h"
#include "engine/runtime/runtime.h"
#include "tests/testkit/toolkit.h"

// Gives each test a fresh headless runtime and a 1920 by 1200 display, with the toolkit's globals
// reset and QV attached to that display. Tests find what is on screen through texts() and shows().
// A derived fixture has to call this SetUp before its own steps that use the display.
class DialogTest : public ::testing::Test, public testkit::ConsoleLines {
protected:
  void SetUp() override {
    common::resetToolkitGlobals();
    rt = testkit::headlessRuntime(engine::Folders(docs(), VELBORA_RESOURCE_DIR, docs()));
    testkit::bindToolkit(*rt, *this);
    display = std::make_unique<engine::Display>(*rt, 1920, 1200);
    QV.attachDisplay(*display);
    DEBUG = true;
    common::applyMetrics({});
    setDefaults();
  }
  void TearDown() override {
    // QV lets go while the display still exists, and the display goes before the runtime it was
    // built on.
    QV.detachDisplay();
    display.reset();
  }
  // The process id keeps test runs at the same time out of each other's folder.
  static std::string docs() {
    return std::filesystem::temp_directory_path() /
           ("velbora-dialogs-" + std::to_string(::getpid()));
  }
  // The visible texts, for finding what a player would see.
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const auto& t : display->visibleTexts())
      out.push_back(t->text());
    return out;
  }
  bool shows(const std::string& text) const {
    auto all = texts();
    return std::find(all.begin(), all.end(), text) != all.end();
  }

  std::unique_ptr<engine::Runtime> rt;
  std::unique_ptr<engine::Display> display;
};
