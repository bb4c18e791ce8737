// A headless runtime with the utility table bound to it and its console lines captured.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/core/qv.h"
#include "common/core/resets.h"
#include "common/core/settings.h"
#include "engine/runtime/runtime.h"

class ServicesTest : public ::testing::Test {
protected:
  void SetUp() override {
    common::resetCoreGlobals();
    rt = engine::Runtime::headless(engine::Folders("/nonexistent", "/nonexistent", "/nonexistent"),
                                   system());
    QV.setUp(*rt);
    QV.logOutput = [this](const std::string& line) { lines.push_back(line); };
  }
  virtual engine::SystemInfo system() { return {}; }
  bool logged(const std::string& line) const {
    for (const auto& l : lines)
      if (l == line) return true;
    return false;
  }

  std::unique_ptr<engine::Runtime> rt;
  std::vector<std::string> lines;
};
