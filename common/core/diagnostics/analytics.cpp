// The analytics wrappers and their choice of back end.
#include "common/core/diagnostics/analytics.h"

#include <cctype>

#include "common/core/app_vars.h"
#include "common/core/qv.h"
#include "common/core/settings.h"
#include "engine/runtime/ascii.h"
#include "engine/runtime/runtime.h"

namespace common {
// Sends the game's events to one of several plug-in back ends. sendStart and sendProgress build a
// progression event when `ga` is of the game kind and ready; otherwise they hand over to
// sendEvent, which picks the back end. `ga` counts as ready only once GAISINIT is set, which
// initGA does by a timer, so initGA has to run first. Level and partner come from the shared store
// `lobal`, and the calls fill in missing values there as they go.
common::Analytics appAnalytics;
} // namespace common

// Assigns in place, so the object keeps its address; the timer callback of initGA holds that
// address.
void common::resetAnalytics() { appAnalytics = Analytics{}; }

namespace common {

namespace {

// Turns a stored value into text, so the number that sendStart stores as level can go into a text
// field. A missing key gives "".
std::string settingText(const std::string& key) {
  const Json* v = lobal.find(key);
  return v ? str(*v) : "";
}

} // namespace

// "Fractions: Score: 120: well done" has the mark at 11, so the part runs from 17 up to the colon
// at 21, " 120", and the result is 120.
std::optional<int64_t> extractScore(const std::string& txt) {
  const std::string low = engine::asciiLower(txt);
  const size_t at = low.find("score:");
  if (at == std::string::npos || at == 0) return 0;
  const size_t from = at + 6;
  const size_t end = low.find(':', from);
  const std::string part =
      low.substr(from, end == std::string::npos ? std::string::npos : end - from);
  size_t d = 0;
  // Skips whatever stands before the first digit, a minus sign included. The cast is needed
  // because isdigit is undefined for negative char values.
  while (d < part.size() && !std::isdigit(static_cast<unsigned char>(part[d])))
    ++d;
  // Differs from the 0 of a missing mark: here sendScore leaves the "score" field out, while a 0
  // is sent.
  if (d == part.size()) return std::nullopt;
  int64_t n = 0;
  for (; d < part.size() && std::isdigit(static_cast<unsigned char>(part[d])); ++d) {
    // Up to this bound n * 10 + 9 still fits in int64_t. A longer run keeps the digits read so
    // far.
    if (n > (INT64_MAX - 9) / 10) break; // a run of digits too long for a score stops here
    n = n * 10 + (part[d] - '0');
  }
  return n;
}

// Without a runtime the answer is false, as on a device.
bool Analytics::simulator() const { return QV.runtime() && QV.runtime()->system().isSimulator(); }

// A topic that is passed in wins even when it is empty; the fallbacks serve only a missing one.
std::string Analytics::topicOr(const std::optional<std::string>& top) const {
  if (top) return *top;
  return APPtopic.empty() ? "app" : APPtopic;
}

// A stored name of a single character counts as no name.
std::string Analytics::partnerSent() const {
  std::string p = lobal.text("partner");
  return p.size() > 1 ? p : "Anon";
}

// A handle already in `ga` is kept; QVga only fills an empty one. With neither, GAISINIT stays as
// it is and events go to the other back ends. The timer callback holds `this`, so the object has
// to outlive the 200 ms.
void Analytics::initGA() {
  if (QVga && !ga) ga = QVga;
  if (!ga) return;
  if (gameKind()) {
    const std::string platform = QV.runtime() ? QV.runtime()->system().platform : "";
    if (platform == "ios")
      ga->init({{"gameKey", config.gameKeyIOS}, {"gameSecret", config.gameSecretIOS}});
    else if (platform == "android")
      ga->init({{"gameKey", config.gameKeyAndroid}, {"gameSecret", config.gameSecretAndroid}});
  } else {
    // The id is configuration; the console says only whether one is set.
    QV.console("Initializing GA: " + QV.appName + ":" +
               (config.gaPropertyId.empty() ? "no property id" : "configured property id"));
    ga->init({{"appName", QV.appName}, {"propertyId", config.gaPropertyId}});
  }
  // Events in the next 200 ms pass on to the next back end.
  if (QV.runtime())
    QV.runtime()->callLater(200, [this](const engine::TimerEvent&) { GAISINIT = true; });
}

// The first branch that applies takes the event and the rest are not tried. Until GAISINIT is set,
// a configured `ga` is passed over for FBA or `analytics`.
void Analytics::sendEvent(const std::string& ev, const std::string& action,
                          const std::optional<std::string>& msg) {
  if (!lobal.has("partner")) lobal.set("partner", "Anon");
  QV.console("Event: " + ev + ":" + action + ":" + msg.value_or(""));
  const std::string message = msg.value_or(gameApp);
  const std::string encEv = QV.urlEncode(ev), encAction = QV.urlEncode(action),
                    encMsg = QV.urlEncode(message);
  const std::string name = DEBUG ? "DEBUG:" + ev : ev;
  if (isRHV) {
    QV.console("QVCS");
  } else if (gaReady()) {
    if (gameKind()) {
      // The colon separates the parts of eventId, so the label ends before the first one: "Start",
      // "Basic" and "Fractions:easy" give "Start:Basic:Fractions".
      std::string label = msg ? msg->substr(0, msg->find(':')) : gameApp;
      ga->addDesignEvent({{"eventId", ev + ":" + action + ":" + label}});
    } else {
      QV.console("sending Event: " + name);
      ga->logEvent(name, nlohmann::json::array({action, encMsg}));
    }
  } else if (FBA) {
    // A failure of this back end ends as a log line and does not reach the game.
    try {
      FBA->logEvent(encEv, {{"msg", encMsg}, {"action", encAction}});
    } catch (...) {
      const std::string line = "firebase error: " + encEv + ":" + encMsg + ":" + encAction;
      if (logglyLog)
        logglyLog(line);
      else
        QV.console(line);
    }
  } else if (analytics) {
    analytics->logEvent(name, {{"game", gameApp}, {"partner", partnerSent()}, {"topic", message}});
  }
}

void Analytics::sendStart(const std::optional<std::string>& top) {
  const std::string topic = topicOr(top);
  // Must come before the fallback below, which passes gameApp as the action.
  if (gameApp.empty()) gameApp = "Basic";
  if (!lobal.has("level")) lobal.set("level", 1);
  if (gameKind() && gaReady())
    ga->addProgressionEvent({{"progressionStatus", "Start"},
                             {"progression01", topic},
                             {"progression02", settingText("level")}});
  else
    sendEvent("Start", gameApp, topic);
}

void Analytics::sendProgress(const std::string& status, const std::optional<std::string>& top,
                             const std::optional<std::string>& level,
                             const std::optional<std::string>& phase) {
  const std::string topic = topicOr(top);
  // A level missing from both the call and the store is sent as "", and nothing is stored, unlike
  // in sendStart.
  const std::string lvl = level.value_or(settingText("level"));
  if (gameApp.empty()) gameApp = "Basic";
  if (gameKind() && gaReady())
    ga->addProgressionEvent({{"progressionStatus", status},
                             {"progression01", topic},
                             {"progression02", lvl},
                             {"progression03", phase.value_or("")}});
  else
    sendEvent("Start", gameApp, topic);
}

void Analytics::sendScore(const std::string& scoreText, const std::string& altevent) {
  // Tested before the simulator, so the console line appears there too.
  if (lobal.has("realuser")) {
    QV.console("QVCS Score to be sent: " + scoreText);
    return;
  }
  if (simulator()) return;
  if (gaReady()) {
    if (gameKind()) {
      nlohmann::json ev = {{"progressionStatus", "Complete"},
                           {"progression01", APPtopic},
                           {"progression02", settingText("level")},
                           {"progression03", altevent}};
      // Tests whether a score was found, not its value, so a score of 0 is still sent.
      if (std::optional<int64_t> score = extractScore(scoreText)) ev["score"] = *score;
      ga->addProgressionEvent(ev);
    } else {
      QV.console("Event: " + altevent + ": " + scoreText);
      ga->logEvent(altevent, nlohmann::json::array({gameApp, scoreText}));
    }
  } else if (analytics) {
    analytics->logEvent("Finish", {{"game", gameApp},
                                   {"partner", partnerSent()},
                                   {"topic", APPtopic},
                                   {"message", scoreText}});
  }
}

void Analytics::sendURLs(const std::string& urldat) {
  if (lobal.has("realuser")) {
    QV.console("QVCS");
  } else if (gaReady()) {
    // Positional arguments: the text first, then the partner.
    ga->logEvent("UserContent", nlohmann::json::array({urldat, partnerSent()}));
  } else if (analytics) {
    analytics->logEvent("UserContent", {{"message", urldat}, {"partner", partnerSent()}});
  }
}

// Makes sure that scores[game][topic] exists as an object. Objects already there keep their
// content, so a repeated call changes nothing.
void Analytics::setScores(const std::optional<std::string>& game,
                          const std::optional<std::string>& topic) {
  Json& scores = lobal.map("scores");
  Json& byGame = scores[game.value_or(gameApp)];
  // A key that indexing has just created holds null; it has to become an object before the topic
  // can be looked up in it.
  if (!byGame.is_object()) byGame = Json::object();
  Json& byTopic = byGame[topic.value_or(APPtopic)];
  if (!byTopic.is_object()) byTopic = Json::object();
}

} // namespace common
