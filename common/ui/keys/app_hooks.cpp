// Storage of the navigation hooks; start-up defines them.
#include "common/ui/keys/app_hooks.h"

namespace common {
common::Hook APPgoHome;
common::Hook APPrestart;
common::Hook APPgoSummary;
std::function<void(const std::string& scope)> APPunlock;
std::function<void()> cleanupUnlock;
std::function<void()> VLrestart;
} // namespace common

void common::resetAppHooks() {
  APPgoHome = APPrestart = APPgoSummary = nullptr;
  VLrestart = nullptr;
}
