// The display part's reset of every toolkit global.
#include "common/cloud.h"
#include "common/comm/topic_grid.h"
#include "common/dialogs/ask_log.h"
#include "common/dialogs/choosers.h"
#include "common/dialogs/log_utils.h"
#include "common/dialogs/pause_windows.h"
#include "common/dialogs/text_input.h"
#include "common/keys/app_hooks.h"
#include "common/keys/back_key.h"
#include "common/panels/qv_panels.h"
#include "common/resets.h"
#include "common/stt.h"

// Resets the core globals first, then the state held by the panels, dialogs, hooks and services of
// the display part.
void common::resetToolkitGlobals() {
  resetCoreGlobals();
  resetPanelGlobals();
  resetAskLogGlobals();
  log_utils::reset();
  resetChooserGlobals();
  resetPauseWindowGlobals();
  resetTextInputGlobals();
  resetAppHooks();
  resetBackKeyGlobals();
  QVstt.reset();
  SENDHEARD = false;
  SYSMODEL.clear();
  // Also closes an open sign-in listener and silences pending cloud replies; the stored token file
  // stays.
  dropbox.reset();
  comm::resetTopicGrid();
}
