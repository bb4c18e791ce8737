// QVstt: a spoken answer through the platform's speech-to-text plug-in, matched against the
// app's candidate words; the longest candidate heard, or "mistake", goes to the app.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/native/stt.h"
#include "engine/runtime/object.h"

namespace common {

class QVsttModule {
public:
  using Return = std::function<void(const std::string&)>;

  // The plug-in the platform offers; the composition root sets it (none: nothing is heard).
  void setPlugin(std::shared_ptr<engine::SpeechPlugin> plugin) { plugin_ = std::move(plugin); }
  const std::shared_ptr<engine::SpeechPlugin>& plugin() const { return plugin_; }
  // Back to the state at load; the plug-in stays.
  void reset();

  void init(Return rtnf, engine::ObjectRef listIcon = nullptr);
  void start(const std::string& lang, bool stopAudio, double pause, double max, double pause2,
             std::vector<std::string> wlist, bool isdummy = false);
  void stop();
  void setReturn(Return rtnf) { rtnf_ = std::move(rtnf); }

  // The plug-in's result handler.
  void handleResult(const engine::SpeechResult& result);

  bool iconShown() const { return showIcon_; }
  const std::vector<std::string>& words() const { return words_; }

private:
  std::shared_ptr<engine::SpeechPlugin> plugin_;
  engine::ObjectRef icon_;
  Return rtnf_;
  bool showIcon_ = false, stopped_ = false;
  std::vector<std::string> words_;
};

// The longest candidate contained in `heard` (both compared in lower case); of equally long
// ones the first; empty when none is.
std::string longestHit(const std::string& heard, const std::vector<std::string>& candidates,
                       const std::function<void(const std::string&)>& log = {});

extern common::QVsttModule QVstt;

// Sends each recognition as the analytics event "HEARD" (only with the player's consent to
// reports, since it carries what the player said). Off in this app.
extern bool SENDHEARD;
// The device model written into that event.
extern std::string SYSMODEL;
} // namespace common
