// The speech-to-text plug-in of a run and the headless commands that speak to it.
#include "app/speech_wiring.h"

#include "common/services/speech/stt.h"
#include "common/ui/qv.h"
#include "engine/backend/headless/script_driver.h"
#include "engine/native/stt.h"

using common::QVstt;

namespace app {

// Gives QVstt one plug-in for the run, chosen by whether a script driver is passed. The caller
// must keep the returned SpeechWiring as long as speech is needed, because its destructor takes
// the plug-in out again.
SpeechWiring::~SpeechWiring() { QVstt.setPlugin(nullptr); }

std::unique_ptr<SpeechWiring> wireSpeech(engine::Runtime& rt, engine::ScriptDriver* driver) {
  auto w = std::make_unique<SpeechWiring>();
  QVstt.reset();
  if (!driver) {
    QVstt.setPlugin(std::make_shared<engine::DesktopSpeechPlugin>());
    return w;
  }
  w->scripted = std::make_shared<engine::ScriptedSpeechPlugin>(rt);
  QVstt.setPlugin(w->scripted);
  // The commands hold a weak pointer, so the driver does not keep the plug-in alive; once it is
  // gone they fail.
  std::weak_ptr<engine::ScriptedSpeechPlugin> plugin = w->scripted;
  driver->addCommand("hear", [plugin](const std::vector<std::string>& args) {
    auto p = plugin.lock();
    if (!p || args.size() != 1) return engine::CommandResult::fail("hear wants one text");
    p->hear(args[0]);
    // Text heard while not recording still passes; the reply only adds the note, from the state
    // after hear().
    return engine::CommandResult::pass(std::string("heard: ") + args[0] +
                                       (p->isRecording() ? "" : " (not recording)"));
  });
  driver->addCommand("hear-response", [plugin](const std::vector<std::string>& args) {
    auto p = plugin.lock();
    if (!p || args.size() != 1 || (args[0] != "started" && args[0] != "stopped"))
      return engine::CommandResult::fail("hear-response wants started or stopped");
    p->respond(args[0]);
    return engine::CommandResult::pass("response: " + args[0]);
  });
  return w;
}

} // namespace app
