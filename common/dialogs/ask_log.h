// The consent page for crash reports: the player allows or refuses, once asked.
#pragma once

#include <optional>
#include <string>

#include "common/panels/qv_panels.h"
#include "engine/display/display.h"

// The app's name as the page shows it; unset until the page first sets it.
extern std::optional<std::string> displayName;

namespace common {

// A full-screen page on the stage; "ALLOW" or "DO NOT ALLOW" sets the setting allowLog (and
// checkAllow) and removes the page. The settings are written at the next save.
PanelGroup askLog(engine::Display& display);
// Forgets displayName.
void resetAskLogGlobals();

} // namespace common
