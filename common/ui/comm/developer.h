// Developer devices and developer mode: the device check, the mode code and the debug line.
#pragma once

#include <optional>
#include <string>

namespace engine {
class Display;
}

namespace comm {

// Whether this device's id is on the configured developer list: exact, letter case as written,
// worked out once per run; no id gives false.
bool isrhv();
// Forgets the worked-out value (tests, and a fresh configuration).
void resetDeveloper();

// Developer mode is on while the setting `realuser` has a value.
bool developerMode();
// The configured developer-mode code: the tag of developer mode on screen; empty when none.
const std::string& developerTag();
// Whether the trimmed text is the configured code (nothing matches when none is configured).
bool isDeveloperModeCode(const std::string& text);
// Turns developer mode on and saves the settings; shows nothing.
void turnOnDeveloperMode();

struct DebugLineOptions {
  std::optional<std::pair<double, double>> DEBLOC; // the line's position
  std::optional<double> QVdebugFColor;             // grey level of the text
  bool isrhv = false;                              // counts like a developer device
};

// The on-screen debug line `QVconsoleMessages` of QV, on developer devices and in developer
// mode; an app calls it once after the utility table. Nothing else happens otherwise.
void debmessaging(engine::Display& display, const DebugLineOptions& options = {});

} // namespace comm
