// The analytics wrappers: each event goes to the first configured back end (the analytics
// handle `ga`, then `FBA`, then `analytics`) and is always written to the console.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "common/core/diagnostics/service_config.h"

namespace common {

// A back end as the wrappers see it. The game configures none; tests and later ports plug in
// their own. Positional calls of the `ga` kinds pass their arguments as a JSON list.
class AnalyticsPlugin {
public:
  virtual ~AnalyticsPlugin() = default;
  virtual void init(const nlohmann::json& params) { (void)params; }
  virtual void logEvent(const std::string& name, const nlohmann::json& params) = 0;
  virtual void addDesignEvent(const nlohmann::json& event) { (void)event; }
  virtual void addProgressionEvent(const nlohmann::json& event) { (void)event; }
};

class Analytics {
public:
  // Back ends and switches, all empty in this game.
  std::shared_ptr<AnalyticsPlugin> ga; // `ga` of QV
  bool GAISINIT = false;
  std::shared_ptr<AnalyticsPlugin> QVga; // a handle an app may supply before initGA
  std::string ANALENGINE;                // "game" for the game-analytics kind
  std::shared_ptr<AnalyticsPlugin> FBA;
  std::shared_ptr<AnalyticsPlugin> analytics;
  bool isRHV = false; // a developer device: nothing is sent
  std::string APPtopic;
  ServiceConfig config;
  // Reports a failed back-end call (the remote log line); the console when unset.
  std::function<void(const std::string&)> logglyLog;

  void initGA();
  void sendEvent(const std::string& ev, const std::string& action,
                 const std::optional<std::string>& msg = std::nullopt);
  void sendStart(const std::optional<std::string>& top = std::nullopt);
  void sendProgress(const std::string& status, const std::optional<std::string>& top = std::nullopt,
                    const std::optional<std::string>& level = std::nullopt,
                    const std::optional<std::string>& phase = std::nullopt);
  void sendScore(const std::string& scoreText, const std::string& altevent = "Finish");
  void sendURLs(const std::string& urldat);
  void setScores(const std::optional<std::string>& game = std::nullopt,
                 const std::optional<std::string>& topic = std::nullopt);
  void resetScores(const std::optional<std::string>& game = std::nullopt,
                   const std::optional<std::string>& topic = std::nullopt) {
    setScores(game, topic);
  }
  void checkIn() {}

private:
  bool gaReady() const { return ga && GAISINIT; }
  bool gameKind() const { return ANALENGINE == "game"; }
  std::string topicOr(const std::optional<std::string>& top) const;
  std::string partnerSent() const;
  bool simulator() const;
};

// The score in a text: the first run of digits after "score:" (any case) up to the next ":".
// 0 when the mark is missing or stands at the very start; nothing when no digit follows it.
std::optional<int64_t> extractScore(const std::string& txt);

// The wrappers of the utility table, one set for the run.
extern common::Analytics appAnalytics;

// A fresh set of wrappers: no back ends, nothing initialised.
void resetAnalytics();
} // namespace common
