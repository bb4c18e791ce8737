// Status bar, system-UI visibility and other platform properties: accepted and logged here.
#pragma once

#include <map>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

enum class StatusBar { hidden, shown, translucent, dark, light };

// A desktop has no status bar, no Android system UI and no home indicator; the calls are
// kept (tests and the trace read them back) and written to the console.
class SystemUi {
public:
  void setStatusBar(StatusBar mode);
  StatusBar statusBar() const { return statusBar_; }

  // "systemBars" ("immersiveSticky", "lowProfile", ...),
  // "prefersHomeIndicatorAutoHidden" (true/false), or any other key the app sets.
  void setProperty(const std::string& key, const nlohmann::json& value);
  // Null when never set.
  nlohmann::json property(const std::string& key) const;

private:
  StatusBar statusBar_ = StatusBar::shown;
  std::map<std::string, nlohmann::json> properties_;
};

} // namespace engine
