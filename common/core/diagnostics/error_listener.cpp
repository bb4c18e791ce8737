// The local error listener and the reading of the error's place.
#include "common/core/diagnostics/error_listener.h"

#include <cctype>
#include <exception>
#include <filesystem>
#include <vector>

#include "engine/runtime/errors.h"

namespace common {

namespace {

// Turns an uncaught exception into an alert that names its place. errorEventFrom writes the place
// as the second line of the error text, and errorLocation reads it back from there, so the two
// must agree on the form and on the app name. localErrorListener shows the place, or a general
// alert when there is none to read.
std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (;;) {
    size_t nl = text.find('\n', start);
    lines.push_back(text.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return lines;
}

bool isLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

// "home.cpp:123" reads "home 123": a file ending of three letters before a colon becomes a blank.
std::string dropFileEndings(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // The size test covers the read of s[i + 4]. An ending of another length, such as ".h:",
    // stays.
    if (s[i] == '.' && i + 4 < s.size() && isLetter(s[i + 1]) && isLetter(s[i + 2]) &&
        isLetter(s[i + 3]) && s[i + 4] == ':') {
      out += ' ';
      i += 4;
      continue;
    }
    out += s[i];
  }
  return out;
}

const std::string RESTART_TEXT =
    "There has been a programmer error, you should restart the app. Please send the developer "
    "the message: ";

} // namespace

ErrorEvent errorEventFrom(const engine::ErrorInfo& info, const std::string& appName) {
  ErrorEvent ev;
  ev.errorMessage = info.where + ": " + info.message;
  // The runtime reports from inside its catch block, so the exception is still at hand here.
  if (std::exception_ptr current = std::current_exception()) {
    // Rethrowing is the way to learn the type behind an exception_ptr.
    try {
      std::rethrow_exception(current);
    } catch (const ProgrammerError& e) {
      // Only the file name is kept, as the stored path may carry directories of the build.
      ev.stackTrace = appName + "/" + std::filesystem::path(e.file()).filename().string() + ":" +
                      std::to_string(e.line()) + ": " + info.message;
      // Any other exception leaves the text without this line and stackTrace empty, which leads to
      // the "double bug" alert.
      ev.errorMessage += "\n" + ev.stackTrace;
    } catch (...) {
    }
  }
  return ev;
}

// With the name "MyApp", "MyApp/home.cpp:123: bad index" is read from 6 to the ": " at 18. The
// colon before 123 has no blank after it and does not end the place.
std::optional<std::string> errorLocation(const std::string& errorText, const std::string& appName) {
  std::vector<std::string> lines = splitLines(errorText);
  if (lines.size() < 2) return std::nullopt;
  const std::string& line = lines[1];
  size_t at = line.find(appName + "/");
  // An empty name would match at any slash, so it counts as missing.
  if (appName.empty() || at == std::string::npos) return std::nullopt;
  size_t from = at + appName.size() + 1;
  size_t colon = line.find(": ", from);
  if (colon == std::string::npos) return std::nullopt;
  return dropFileEndings(line.substr(from, colon - from));
}

std::string programmerErrorHead(const std::string& location) {
  return "Programmer error\n\n" + RESTART_TEXT + "'bug at " + location + "'.";
}

std::string doubleBugHead() {
  return "Programmer error\n\n" + RESTART_TEXT + "'double bug at error handling'.";
}

bool localErrorListener(const ErrorEvent& event, const std::string& appName,
                        const ErrorListenerHost& host) {
  bool shown = false;
  try {
    if (std::optional<std::string> where = errorLocation(event.errorMessage, appName)) {
      if (host.log) host.log("ERROR: " + *where);
      if (host.alert) host.alert(programmerErrorHead(*where), "");
      // Set only once the alert call has returned: if log or alert throws, the general alert below
      // is still tried.
      shown = true;
    }
  } catch (...) {
  }
  if (!shown) {
    // A throw from this alert is swallowed as well, so the error handler does not raise an error
    // of its own.
    try {
      if (host.alert) host.alert(doubleBugHead(), "");
    } catch (...) {
    }
  }
  return true;
}

} // namespace common
