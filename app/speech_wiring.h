// Plugs a speech-to-text plug-in into QVstt: the desktop one in a window, the scripted one
// (with the script commands hear and hear-response) in headless runs.
#pragma once

#include <memory>

namespace engine {
class Runtime;
class ScriptDriver;
class ScriptedSpeechPlugin;
} // namespace engine

namespace app {

// Unplugs the plug-in when the run ends, before the runtime goes.
struct SpeechWiring {
  std::shared_ptr<engine::ScriptedSpeechPlugin> scripted; // headless runs only
  SpeechWiring() = default;
  SpeechWiring(const SpeechWiring&) = delete;
  SpeechWiring& operator=(const SpeechWiring&) = delete;
  ~SpeechWiring();
};

std::unique_ptr<SpeechWiring> wireSpeech(engine::Runtime& rt, engine::ScriptDriver* driver);

} // namespace app
