// Puts the toolkit's globals back to their start-of-run values, each through its module's own
// reset: what a test's set-up calls before it binds QV to its runtime.
#pragma once

namespace common {

// The core's globals: app flags and variables, settings, device flags, the debug switch,
// remote logging and the analytics wrappers (velbora_common_core). The library services'
// globals have their own reset (common/services/service_resets.h).
void resetCoreGlobals();
// The core's and the display part's: panels, dialogs and keys (velbora_common).
void resetToolkitGlobals();

} // namespace common
