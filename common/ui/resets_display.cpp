// The display part's reset of every toolkit global.
#include "common/core/resets.h"
#include "common/ui/dialogs/choosers.h"
#include "common/ui/dialogs/pause_windows.h"
#include "common/ui/dialogs/text_input.h"
#include "common/ui/keys/app_hooks.h"
#include "common/ui/keys/back_key.h"
#include "common/ui/qv.h"
#include "common/ui/qv_panels.h"

// Runs the core reset first, has QV clear its display state, then calls the resets of the panels,
// dialogs, app hooks and back key in turn.
void common::resetToolkitGlobals() {
  resetCoreGlobals();
  QV.clearDisplayState();
  resetPanelGlobals();
  resetChooserGlobals();
  resetPauseWindowGlobals();
  resetTextInputGlobals();
  resetAppHooks();
  resetBackKeyGlobals();
}
