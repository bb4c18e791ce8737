// The stand-in game-analytics plug-in and its set-up.
#include "common/services/game_anal.h"

#include "common/core/diagnostics/app_flags.h"
#include "common/core/settings.h"
#include "common/ui/qv.h"

namespace common {

// Records analytics events in memory and can echo them to the console. gameAnal() creates and
// configures the plug-in when a platform has its keys, init() takes the key pair, the event
// methods append to events_, and describe() returns everything recorded together with the
// settings. Console lines pass through logLine(), so turning the info log off silences the verbose
// lines too.
void GameAnalyticsPlugin::logLine(const std::string& line) const {
  if (infoLog_) QV.console("GameAnalytics: " + line);
}

void GameAnalyticsPlugin::init(const nlohmann::json& params) {
  // A missing key or a value that is not text gives an empty text; a gameKey of 5, for example,
  // leaves keyed_ false.
  auto text = [&](const char* k) {
    return params.is_object() && params.contains(k) && params[k].is_string()
               ? params[k].get<std::string>()
               : std::string();
  };
  gameKey_ = text("gameKey");
  gameSecret_ = text("gameSecret");
  keyed_ = !gameKey_.empty() && !gameSecret_.empty();
  logLine(std::string("initialised ") + (keyed_ ? "with" : "without") + " a game key");
}

void GameAnalyticsPlugin::logEvent(const std::string& name, const nlohmann::json& params) {
  // Recorded whatever the log settings are, and also before init().
  events_.push_back({{"kind", "event"}, {"name", name}, {"params", params}});
  if (verboseLog_) logLine("event " + name + " " + encodeJson(params));
}

void GameAnalyticsPlugin::addDesignEvent(const nlohmann::json& event) {
  events_.push_back({{"kind", "design"}, {"event", event}});
  if (verboseLog_) logLine("design event " + encodeJson(event));
}

void GameAnalyticsPlugin::addProgressionEvent(const nlohmann::json& event) {
  events_.push_back({{"kind", "progression"}, {"event", event}});
  if (verboseLog_) logLine("progression event " + encodeJson(event));
}

nlohmann::json GameAnalyticsPlugin::describe() const {
  // "initialised" reports keyed_, so it stays false after an init() without both keys.
  return {{"build", build_},           {"userId", userId_},     {"infoLog", infoLog_},
          {"verboseLog", verboseLog_}, {"initialised", keyed_}, {"events", events_}};
}

std::shared_ptr<GameAnalyticsPlugin> gameAnal(const ServiceConfig& config) {
  // Key and secret must belong to the same platform: an iOS key with only an Android secret gives
  // no plug-in, and callers must expect null.
  const bool ios = !config.gameKeyIOS.empty() && !config.gameSecretIOS.empty();
  const bool android = !config.gameKeyAndroid.empty() && !config.gameSecretAndroid.empty();
  if (!ios && !android) return nullptr;
  auto plugin = std::make_shared<GameAnalyticsPlugin>();
  plugin->setBuild(VERSION);
  plugin->configureUserId(lobal.text("UID"));
  plugin->setEnabledInfoLog(true);
  plugin->setEnabledVerboseLog(true);
  return plugin;
}

} // namespace common
