// Remote logging: crash reports and single log lines posted as JSON to the logging service,
// only with remote logging on, outside the simulator and with the player's consent. The consent
// screens promise no unique identification, so no record carries the user id.
#pragma once

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "common/core/diagnostics/error_listener.h"
#include "common/core/diagnostics/service_config.h"
#include "engine/runtime/system_info.h"

namespace engine {
class ErrorHook;
}

namespace common {
// The remote-logging switch; the entry module leaves it off.
extern bool LOGGLY;

// Switches remote logging off again.
void resetRemoteLogGlobals();

// A POST of a body to an address; done(isError, responseBody) runs later on the app's thread.
using HttpPost =
    std::function<void(const std::string& url, const std::string& body,
                       std::function<void(bool isError, const std::string& body)> done)>;

class LoggingController {
public:
  LoggingController(ServiceConfig config, const engine::SystemInfo& system, HttpPost post);

  // Sends one record; nothing in the simulator, without consent or without a configured service.
  void log(const nlohmann::json& logEvent);
  // The remote crash handler: sends the crash report, shows nothing, answers true.
  bool stackErrorHandler(const ErrorEvent& event);
  // Completion of the posts: writes to the log output only.
  void networkListener(bool isError, const std::string& body);

  const nlohmann::json& deviceMetaData() const { return meta_; }
  bool configured() const { return config_.remoteLogConfigured(); }

private:
  std::string singleEventAddress() const;

  ServiceConfig config_;
  bool simulator_;
  nlohmann::json meta_;
  HttpPost post_;
};

// `logglyLog` of QV: a log line sent with remote logging on outside the simulator, else the
// console line "cannot log: <LOGGLY>:<simulator>:<msg>". Returns true.
bool logglyLog(LoggingController& controller, bool simulator, const std::string& msg);

// Chooses the listener of uncaught errors once: the remote crash handler with LOGGLY on outside
// the simulator, else the local listener.
void installErrorListener(engine::ErrorHook& hook, LoggingController& controller, bool simulator,
                          ErrorListenerHost host);

} // namespace common
