// A headless model for the extras' tests: runtime in a fresh temporary folder, settings,
// the utility table and the game state after a first reset.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/core/device.h"
#include "common/core/qv.h"
#include "common/core/resets.h"
#include "common/core/settings.h"
#include "engine/runtime/runtime.h"
#include "game/model/blackboard.h"
#include "game/model/cycle/turns.h"
#include "tests/testkit/toolkit.h"

class ModelFixture : public ::testing::Test, public testkit::ConsoleLines {
protected:
  // environment "simulator" makes the desktop simulator's behaviour switch on.
  // withCycle loads the decade step, the end of the game and the coordinator first, as
  // start-up does before its first reset.
  void start(const std::string& environment = "device", bool withCycle = false) {
    dir_ = std::filesystem::temp_directory_path() /
           ("velbora-extras-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    lines.clear();
    common::resetCoreGlobals();
    model::resetModelGlobals();
    engine::SystemInfo info;
    info.environment = environment;
    rt = testkit::headlessRuntime(
        engine::Folders(dir_ / "documents", dir_ / "resources", dir_ / "temporary"), info);
    rt->folders().ensure();
    std::filesystem::create_directories(dir_ / "resources");
    testkit::bindToolkit(*rt, *this);
    setDebug(true);
    setDefaults();
    model::loadBlackboard({.ui = nullptr, .seed = 11});
    if (withCycle) model::turns::loadTurns();
    rt->bus().broadcast(engine::Event("resetGame", {{"action", "reset"}}));
  }
  void SetUp() override { start(); }
  void TearDown() override {
    setDebug(false);
    rt.reset();
    std::filesystem::remove_all(dir_);
  }

  std::filesystem::path temporary() const { return dir_ / "temporary"; }
  std::filesystem::path resources() const { return dir_ / "resources"; }

  std::unique_ptr<engine::Runtime> rt;

private:
  std::filesystem::path dir_;
};
