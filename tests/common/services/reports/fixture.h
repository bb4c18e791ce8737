// The crash-report screens' fixture: the test kit's display over a fresh documents folder,
// with the toolkit's and the library services' globals reset.
#pragma once

#include <string>

#include "common/core/resets.h"
#include "common/services/service_resets.h"
#include "tests/testkit/runtime.h"
#include "tests/testkit/screen.h"

class ReportTest : public testkit::DisplayTest {
protected:
  void resetGlobals() override {
    common::resetServiceGlobals();
    common::resetToolkitGlobals();
  }
  std::string docs() const override { return dir_.path().string(); }

private:
  testkit::TempDir dir_;
};
