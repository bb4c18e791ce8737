// The display part's reset of every toolkit global.
#include "common/core/qv_panels.h"
#include "common/core/resets.h"
#include "common/ui/dialogs/choosers.h"
#include "common/ui/dialogs/pause_windows.h"
#include "common/ui/dialogs/text_input.h"
#include "common/ui/keys/app_hooks.h"
#include "common/ui/keys/back_key.h"

void common::resetToolkitGlobals() {
  resetCoreGlobals();
  resetPanelGlobals();
  resetChooserGlobals();
  resetPauseWindowGlobals();
  resetTextInputGlobals();
  resetAppHooks();
  resetBackKeyGlobals();
}
