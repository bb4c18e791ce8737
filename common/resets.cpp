// The core's reset of every toolkit global.
#include "common/resets.h"

#include "common/app_vars.h"
#include "common/device.h"
#include "common/i18n.h"
#include "common/qv.h"
#include "common/room_map.h"
#include "common/services/analytics.h"
#include "common/services/app_flags.h"
#include "common/services/remote_log.h"
#include "common/settings.h"

// Puts the toolkit globals that need no display back to fixed starting values, partly through each
// module's own reset; resetToolkitGlobals() calls it before resetting the display part.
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
  resetRoomMap();
  resetLocalisation();
}
