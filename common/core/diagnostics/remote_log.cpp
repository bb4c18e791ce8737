// The remote logging controller and the choice of the error listener.
#include "common/core/diagnostics/remote_log.h"

#include <cstdio>

#include "common/core/diagnostics/redact.h"
#include "common/core/qv.h"
#include "common/core/settings.h"
#include "engine/runtime/errors.h"
#include "engine/runtime/log.h"

namespace common {
// Sends log messages and uncaught errors as JSON records to a remote logging service, or keeps
// them local. Both kinds pass through LoggingController::log, which decides whether a record may
// leave the device; the reply comes back to networkListener. LOGGLY must have its value before
// installErrorListener runs, because the listener is chosen once there, while logglyLog reads the
// flag at each call.
bool LOGGLY = false;
} // namespace common

void common::resetRemoteLogGlobals() { LOGGLY = false; }

namespace common {

namespace {
const engine::log::Logger& out() { return engine::log::logger("services"); }

nlohmann::json metaFor(const engine::SystemInfo& s) {
  nlohmann::json m = nlohmann::json::object();
  const std::string& env = s.environment;
  // Any other environment gets an empty object rather than guessed fields.
  if (env != "device" && env != "simulator" && env != "html5") return m;
  m["gameName"] = s.appName;
  m["gameVersion"] = s.appVersion;
  if (env == "device")
    m["deviceOS"] = s.model;
  else if (env == "simulator")
    m["deviceOS"] = s.platform + " " + s.model + " simulator";
  else
    m["deviceOS"] = s.platform + " browser";
  return m;
}

} // namespace

// The device data is worked out once here; the reference to system is not kept.
LoggingController::LoggingController(ServiceConfig config, const engine::SystemInfo& system,
                                     HttpPost post)
    : config_(std::move(config)), simulator_(system.isSimulator()), meta_(metaFor(system)),
      post_(std::move(post)) {}

// The token is part of the path, so this address must not be logged as it stands.
std::string LoggingController::singleEventAddress() const {
  return "https://" + config_.logHost + "/inputs/" + config_.logToken + "/tag/http/";
}

void LoggingController::log(const nlohmann::json& logEvent) {
  if (simulator_) return;
  const Json* allow = lobal.find("allowLog");
  // Only a stored boolean true permits sending; a missing value, a number or the text "true" does
  // not.
  if (!allow || !allow->is_boolean() || !allow->get<bool>()) return;
  if (!logEvent.is_object()) {
    out().info("Loggly: the log event is not a table; not sent");
    return;
  }
  // Without a configured service there is nowhere to send to; the record stays on the device.
  if (!configured() || !post_) return;
  // Works on a copy, since the caller's event is const.
  nlohmann::json record = logEvent;
  // The console log names the user id at start-up; the record must not.
  if (record.contains("consoleLog") && record["consoleLog"].is_string()) {
    Redactor hideId;
    // An empty id is ignored by addSecret, and the text then stays unchanged.
    hideId.addSecret(lobal.text("UID"));
    record["consoleLog"] = hideId(record["consoleLog"].get<std::string>());
  }
  record["deviceMetaData"] = meta_;
  // The callback holds `this`, so the controller has to outlive a pending request.
  post_(singleEventAddress(), encodeJson(record),
        [this](bool isError, const std::string& body) { networkListener(isError, body); });
}

void LoggingController::networkListener(bool isError, const std::string& body) {
  if (isError)
    out().info("Loggly: Network error!");
  else
    out().info(body);
}

// Hands over the whole console text; log masks the user id in it. The answer is true whether or
// not the record was sent.
bool LoggingController::stackErrorHandler(const ErrorEvent& event) {
  log({{"errorMessage", event.errorMessage},
       {"stackTrace", event.stackTrace},
       {"consoleLog", QV.consoleLog},
       {"APP", QV.appName}});
  return true;
}

bool logglyLog(LoggingController& controller, bool simulator, const std::string& msg) {
  if (LOGGLY && !simulator)
    controller.log({{"logMessage", msg}, {"APP", QV.appName}});
  else
    QV.console("cannot log: " + str(LOGGLY) + ":" + str(simulator) + ":" + msg);
  return true;
}

void installErrorListener(engine::ErrorHook& hook, LoggingController& controller, bool simulator,
                          ErrorListenerHost host) {
  if (LOGGLY && !simulator) {
    // Holds the controller by reference, so it must live as long as the hook can fire.
    hook.set([&controller](const engine::ErrorInfo& info) {
      // The event has to be built inside the hook call, while the exception is still current;
      // later its place could not be found.
      controller.stackErrorHandler(errorEventFrom(info, QV.appName));
    });
  } else {
    // The hook owns its copy of the host, so the caller's may go away.
    hook.set([host = std::move(host)](const engine::ErrorInfo& info) {
      localErrorListener(errorEventFrom(info, QV.appName), QV.appName, host);
    });
  }
}

} // namespace common
