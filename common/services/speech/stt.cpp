// The speech-to-text wrapper: start, stop, and matching what was heard to the candidates.
#include "common/services/speech/stt.h"

#include "common/core/app_vars.h"
#include "common/core/diagnostics/analytics.h"
#include "common/core/diagnostics/app_flags.h"
#include "common/core/settings.h"
#include "common/ui/qv.h"
#include "engine/display/display_object.h"
#include "engine/runtime/ascii.h"
#include "engine/runtime/runtime.h"

namespace common {
// Init stores the app's callback and icon and hands the plug-in a handler; start then keeps the
// candidate words for the recording, and each recognised text is searched for them. The callback
// receives the longest match or "mistake". Stopping a running recording raises a flag that drops
// texts arriving afterwards, until the next start clears it. With no plug-in set, the calls still
// keep their state but nothing is recorded.
common::QVsttModule QVstt;
bool SENDHEARD = false;
std::string SYSMODEL;

namespace {
// With no runtime bound this answers false, so init goes on as it would on a device.
bool inSimulator() {
  engine::Runtime* rt = QV.runtime();
  return rt && rt->system().isSimulator();
}
} // namespace

std::string longestHit(const std::string& heard, const std::vector<std::string>& candidates,
                       const std::function<void(const std::string&)>& log) {
  const std::string text = engine::asciiLower(heard);
  std::string hit;
  bool found = false;
  for (const std::string& cand : candidates) {
    if (log) log("comparing: " + heard + ":" + cand);
    if (text.find(engine::asciiLower(cand)) == std::string::npos) continue;
    if (!found || cand.size() > hit.size()) hit = cand;
    found = true;
    if (log) log("HIT!");
  }
  return hit;
}

void QVsttModule::reset() {
  icon_ = nullptr;
  rtnf_ = nullptr;
  showIcon_ = stopped_ = false;
  words_.clear();
}

void QVsttModule::init(Return rtnf, engine::ObjectRef listIcon) {
  icon_ = std::move(listIcon);
  rtnf_ = std::move(rtnf);
  // Created once and kept in the settings, because the "HEARD" event reads it back later.
  if (!lobal.has("UID")) lobal.set("UID", QV.fetchUID("RQ"));
  const bool simulator = inSimulator();
  if (DEBUG) QV.console(std::string("stt says not simulator: ") + (simulator ? "false" : "true"));
  if (!simulator && plugin_)
    plugin_->init([this](const engine::SpeechResult& r) { handleResult(r); });
}

void QVsttModule::handleResult(const engine::SpeechResult& result) {
  if (result.speech) {
    const std::string& heard = *result.speech;
    // A text of one byte or none is ignored altogether: the callback is not called, so it does not
    // count as a mistake.
    if (stopped_ || heard.size() <= 1) return;
    if (DEBUG) {
      QV.console("heard: " + heard);
      if (auto msg = std::dynamic_pointer_cast<engine::Text>(QV.debugMsg))
        msg->setText("heard: " + heard);
    }
    const auto log = [](const std::string& line) {
      if (DEBUG) QV.console(line);
    };
    const std::string hit = longestHit(heard, words_, log);
    // What the player said leaves the device only with their consent to reports.
    if (SENDHEARD && lobal.flag("allowLog")) {
      const std::string last = words_.empty() ? "nil" : words_.back();
      appAnalytics.sendEvent("HEARD", gameApp,
                             lobal.text("UID") + ":" + engine::asciiLower(heard) + ":" +
                                 (hit.empty() ? "nil" : hit) + ":" + last + "::" + VERSION +
                                 "::" + SYSMODEL);
    }
    const std::string answer = hit.empty() ? "mistake" : hit;
    if (DEBUG) QV.console("hit: " + answer);
    if (rtnf_) rtnf_(answer);
    return;
  }
  if (result.response == "stopped" && icon_ && showIcon_) QV.hide(icon_);
  if (result.response == "started" && icon_ && showIcon_) QV.unhide(icon_);
}

void QVsttModule::start(const std::string& lang, bool stopAudio, double pause, double max,
                        double pause2, std::vector<std::string> wlist, bool isdummy) {
  showIcon_ = !isdummy;
  stopped_ = false;
  if (plugin_) plugin_->startRecording({lang, stopAudio, pause, max, pause2});
  words_ = std::move(wlist);
}

void QVsttModule::stop() {
  if (plugin_ && plugin_->isRecording()) {
    // Raised before the plug-in is told to stop, so a result delivered during that call is already
    // dropped.
    stopped_ = true;
    plugin_->stopRecording();
  }
  if (icon_) QV.hide(icon_);
}

} // namespace common
