// The dialogs' fixture with the library services' globals reset too.
#pragma once

#include "common/services/service_resets.h"
#include "tests/common/ui/dialogs/fixture.h"

class ReportTest : public DialogTest {
protected:
  void SetUp() override {
    common::resetServiceGlobals();
    DialogTest::SetUp();
  }
};
