// Storage of the app's flags; start-up gives them their values.
#include "common/core/diagnostics/app_flags.h"

namespace common {
std::string VERSION;
bool ALLOWREMOTE = false;
std::string INFOHEADER;
std::string VARIANT;
std::string BackupAPPName;
std::string appName;
std::string QVnavStyle;
int NUMSIMS = 20;
std::optional<ButtonLabels> APPbuttonLabels;
} // namespace common

void common::resetAppFlags() {
  VERSION.clear();
  ALLOWREMOTE = false;
  INFOHEADER.clear();
  VARIANT.clear();
  BackupAPPName.clear();
  appName.clear();
  QVnavStyle.clear();
  NUMSIMS = 20;
  APPbuttonLabels.reset();
}
