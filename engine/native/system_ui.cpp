// Desktop system UI: remembered and logged.
#include "engine/native/system_ui.h"
#include "engine/runtime/log.h"

namespace engine {

namespace {
// Keeps the status bar mode and a map of JSON properties in memory, and logs each change.
const char* statusBarName(StatusBar m) {
  switch (m) {
  case StatusBar::hidden:
    return "hidden";
  case StatusBar::shown:
    return "shown";
  case StatusBar::translucent:
    return "translucent";
  case StatusBar::dark:
    return "dark";
  case StatusBar::light:
    return "light";
  }
  // Reached only by a value outside the enumerators, such as one cast from an integer.
  return "?";
}
} // namespace

void SystemUi::setStatusBar(StatusBar mode) {
  statusBar_ = mode;
  log::logger("engine").info(std::string("native: status bar ") + statusBarName(mode));
}

void SystemUi::setProperty(const std::string& key, const nlohmann::json& value) {
  properties_[key] = value;
  log::logger("engine").info("native: " + key + " = " + value.dump());
}

nlohmann::json SystemUi::property(const std::string& key) const {
  auto it = properties_.find(key);
  // Looked up with find(), since operator[] would add an entry and cannot be used on a const map.
  return it == properties_.end() ? nlohmann::json() : it->second;
}

} // namespace engine
