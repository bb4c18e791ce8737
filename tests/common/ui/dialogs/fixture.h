// A headless display with the utility table attached, for the dialogs' tests.
#pragma once

#include <filesystem>
#include <string>

#include <unistd.h>

#include "common/core/resets.h"
#include "tests/testkit/screen.h"

class DialogTest : public testkit::DisplayTest {
protected:
  void resetGlobals() override { common::resetToolkitGlobals(); }
  std::string docs() const override {
    return std::filesystem::temp_directory_path() /
           ("velbora-dialogs-" + std::to_string(::getpid()));
  }
};
