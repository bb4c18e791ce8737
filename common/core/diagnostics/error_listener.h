// The listener of errors that no handler caught: a "Programmer error" alert naming the source
// file and line, and the app goes on.
#pragma once

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

namespace engine {
struct ErrorInfo;
class ErrorHook;
} // namespace engine

namespace common {

// An exception that remembers where it was thrown, so the error alert can name the place.
// Code that detects a broken invariant throws it; any other exception still reaches the
// listener, only without a place.
class ProgrammerError : public std::runtime_error {
public:
  // The place is the thrower's: these built-ins take it at the call, as a source location
  // would; the standard library's source location needs a newer clang than the one we build
  // with.
  explicit ProgrammerError(const std::string& what, const char* file = __builtin_FILE(),
                           unsigned line = __builtin_LINE())
      : std::runtime_error(what), file_(file), line_(line) {}
  const std::string& file() const { return file_; }
  unsigned line() const { return line_; }

private:
  std::string file_;
  unsigned line_;
};

// The error as the listeners read it: the error text (the boundary and message on the first
// line, the place on the second when known) and the trace (the place line alone).
struct ErrorEvent {
  std::string errorMessage;
  std::string stackTrace;
};

// Builds the event from what the runtime caught. Called inside the runtime's catch, it also
// finds the place of a ProgrammerError: "<appName>/<file>.cpp:<line>: <message>".
ErrorEvent errorEventFrom(const engine::ErrorInfo& info, const std::string& appName);

// The place named by the second line of an error text: the text after "<appName>/" up to the
// next ": ", every "<dot><three letters>:" replaced by a blank ("home.cpp:123" -> "home 123").
// Nothing when the text has no second line, the name is missing or no ": " follows.
std::optional<std::string> errorLocation(const std::string& errorText, const std::string& appName);

// The head texts of the two alerts.
std::string programmerErrorHead(const std::string& location);
std::string doubleBugHead();

// What the local listener needs around it: the plain log output and the alert queue.
struct ErrorListenerHost {
  std::function<void(const std::string&)> log;
  std::function<void(const std::string& head, const std::string& message)> alert;
};

// Writes "ERROR: <place>" and shows the alert, or the "double bug" alert when the place cannot
// be read. Always answers true: the error counts as handled.
bool localErrorListener(const ErrorEvent& event, const std::string& appName,
                        const ErrorListenerHost& host);

} // namespace common
