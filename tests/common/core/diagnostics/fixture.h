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
#include "tests/testkit/toolkit.h"

class ServicesTest : public ::testing::Test, public testkit::ConsoleLines {
protected:
  void SetUp() override {
    common::resetCoreGlobals();
    rt = testkit::headlessRuntime(engine::Folders("/nonexistent", "/nonexistent", "/nonexistent"),
                                  system());
    testkit::bindToolkit(*rt, *this);
  }
  virtual engine::SystemInfo system() { return {}; }

  std::unique_ptr<engine::Runtime> rt;
};
