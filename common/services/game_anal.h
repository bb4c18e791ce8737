// The game-analytics plug-in as the library sets it up: build, user id and both logs on. No
// analytics back end exists here, so the plug-in is a stand-in that records what it is given.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/core/diagnostics/analytics.h"

namespace common {

class GameAnalyticsPlugin : public AnalyticsPlugin {
public:
  void setBuild(const std::string& build) { build_ = build; }
  void configureUserId(const std::string& id) { userId_ = id; }
  void setEnabledInfoLog(bool on) { infoLog_ = on; }
  void setEnabledVerboseLog(bool on) { verboseLog_ = on; }

  // Takes gameKey and gameSecret; the log lines say only whether they came.
  void init(const nlohmann::json& params) override;
  void logEvent(const std::string& name, const nlohmann::json& params) override;
  void addDesignEvent(const nlohmann::json& event) override;
  void addProgressionEvent(const nlohmann::json& event) override;

  // What the plug-in holds, without its keys.
  nlohmann::json describe() const;

private:
  void logLine(const std::string& line) const;

  std::string build_, userId_;
  bool infoLog_ = false, verboseLog_ = false;
  bool keyed_ = false;
  std::string gameKey_, gameSecret_;
  std::vector<nlohmann::json> events_;
};

// The plug-in set up with VERSION, the persisted UID and both logs, when "Services.json" holds
// a game-analytics key and secret for iOS or Android; none otherwise.
std::shared_ptr<GameAnalyticsPlugin> gameAnal(const ServiceConfig& config);

} // namespace common
