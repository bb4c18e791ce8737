// The app's flags and names that the entry module sets once at start-up and the toolkit and
// screens read for the rest of the run.
#pragma once

#include <optional>
#include <string>

namespace common {
extern std::string VERSION;       // the version line of the settings overlay, comments
extern bool ALLOWREMOTE;          // remote play controls of the start screen
extern std::string INFOHEADER;    // header of the credits panel; empty: the long default
extern std::string VARIANT;       // the product name the names below come from
extern std::string BackupAPPName; // the app name when the platform gives none
extern std::string appName;
extern std::string QVnavStyle; // "simple": the pause menu always has its exit icon
extern int NUMSIMS;            // games of the developer batch run
} // namespace common

// The pause menu's labels. When the record is set it replaces all four defaults, and a label
// it lacks drops that button.
struct ButtonLabels {
  std::optional<std::string> againLabel, topicLabel, returnLabel, aboutLabel;
};
namespace common {
extern std::optional<ButtonLabels> APPbuttonLabels;

// Puts every flag above back to its value before start-up.
void resetAppFlags();
} // namespace common
