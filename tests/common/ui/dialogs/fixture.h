// A headless display with the utility table attached, for the dialogs' tests.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "common/core/metrics.h"
#include "common/core/qv.h"
#include "common/core/resets.h"
#include "common/core/settings.h"
#include "engine/display/display.h"
#include "engine/runtime/runtime.h"

class DialogTest : public ::testing::Test {
protected:
  void SetUp() override {
    common::resetToolkitGlobals();
    rt = engine::Runtime::headless(engine::Folders(docs(), VELBORA_RESOURCE_DIR, docs()),
                                   engine::SystemInfo{});
    QV.setUp(*rt);
    display = std::make_unique<engine::Display>(*rt, 1920, 1200);
    QV.attachDisplay(*display);
    DEBUG = true;
    QV.logOutput = [this](const std::string& l) { lines.push_back(l); };
    common::applyMetrics({});
    setDefaults();
  }
  void TearDown() override {
    QV.detachDisplay();
    display.reset();
  }
  static std::string docs() {
    return std::filesystem::temp_directory_path() /
           ("velbora-dialogs-" + std::to_string(::getpid()));
  }
  bool logged(const std::string& line) const {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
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
  std::vector<std::string> lines;
};
