// The core's reset of every toolkit global.
#include "common/core/resets.h"

#include "common/core/app_vars.h"
#include "common/core/device.h"
#include "common/core/diagnostics/analytics.h"
#include "common/core/diagnostics/app_flags.h"
#include "common/core/diagnostics/remote_log.h"
#include "common/core/qv.h"
#include "common/core/settings.h"

// Lets four modules reset themselves, then sets the rest directly. The settings end as an empty
// map, without defaults, and the stopwatch loses any running start.
void common::resetCoreGlobals() {
  resetAppFlags();
  resetAppVars();
  resetRemoteLogGlobals();
  resetAnalytics();
  lobal.replace(Json::object());
  device = DeviceFlags{};
  DEBUG = true;
  numSecs = 0;
  QVstartTime.reset();
}
