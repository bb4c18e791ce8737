// The desktop and the scripted speech-to-text plug-ins.
#include "engine/native/stt.h"

#include "engine/runtime/log.h"
#include "engine/runtime/runtime.h"

namespace engine {

void DesktopSpeechPlugin::noteOnce() {
  if (noted_) return;
  noted_ = true;
  log::logger("engine").info("speech-to-text is not available here");
}

void DesktopSpeechPlugin::init(SpeechHandler) { noteOnce(); }

void DesktopSpeechPlugin::startRecording(const SpeechStart&) { noteOnce(); }

ScriptedSpeechPlugin::ScriptedSpeechPlugin(Runtime& rt) : rt_(rt) {
  pumpId_ = rt_.addPump([this] { return pump(); });
}

ScriptedSpeechPlugin::~ScriptedSpeechPlugin() { rt_.removePump(pumpId_); }

void ScriptedSpeechPlugin::startRecording(const SpeechStart& start) {
  recording_ = true;
  lastStart_ = start;
  ++starts_;
}

bool ScriptedSpeechPlugin::pump() {
  // Taken out first: the handler may queue more, or stop the recording.
  std::deque<SpeechResult> due;
  due.swap(queue_);
  for (const SpeechResult& r : due)
    if (recording_ && handler_) handler_(r);
  return !queue_.empty();
}

} // namespace engine
