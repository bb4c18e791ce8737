// Redaction of configured secrets and credential fields in log lines.
#include "common/core/diagnostics/redact.h"

#include <algorithm>
#include <cctype>
#include <regex>

namespace common {

namespace {

// Masks secrets in a log line in three passes: first the configured texts, then the values of
// known fields, then the user part of addresses. The patterns keep what identifies the field and
// replace only its value. Each is compiled once, at first use, and shared by all redactors.
const std::regex& formField() {
  static const std::regex r("\\b(isok|authorization|token)=[^&\\s]*", std::regex::icase);
  return r;
}
const std::regex& jsonField() {
  // An escaped quote inside the value is stepped over, so the match runs to the real closing
  // quote.
  static const std::regex r("(\"(?:isok|authorization|token)\"\\s*:\\s*\")(?:[^\"\\\\]|\\\\.)*\"",
                            std::regex::icase);
  return r;
}
const std::regex& headerLine() {
  // A header value may contain blanks, as in "Bearer abc", so it extends to the line end or a
  // quote.
  static const std::regex r("\\b(authorization:\\s*)[^\\r\\n\"]*", std::regex::icase);
  return r;
}
const std::regex& userPart() {
  // Stopping at "/" keeps an "@" in a path from counting as the end of a user part.
  static const std::regex r("([A-Za-z][A-Za-z0-9+.-]*://)[^/\\s@\"]*@");
  return r;
}

// Whether the line names isok, authorization or token in any case: no field pattern can match
// without one of them.
bool mentionsField(const std::string& line) {
  std::string lower(line.size(), '\0');
  std::transform(line.begin(), line.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // These words must cover the field patterns above: a field added there needs its word here, or
  // its pattern may not run.
  for (const char* word : {"isok", "authorization", "token"})
    if (lower.find(word) != std::string::npos) return true;
  return false;
}

} // namespace

// A credential given a new field in ServiceConfig needs a line here to be masked by its value.
Redactor::Redactor(const ServiceConfig& config) {
  for (const auto& a : config.server.access)
    addSecret(a);
  for (const auto& d : config.developer.devices)
    addSecret(d);
  addSecret(config.developer.modeCode);
  addSecret(config.developer.debugCode);
  addSecret(config.logToken);
  addSecret(config.gameSecretIOS);
  addSecret(config.gameSecretAndroid);
  addSecret(config.gameKeyIOS);
  addSecret(config.gameKeyAndroid);
}

void Redactor::addSecret(const std::string& secret) {
  if (secret.empty() || std::find(secrets_.begin(), secrets_.end(), secret) != secrets_.end())
    return;
  secrets_.push_back(secret);
  // With "abc" and "abcdef", replacing the shorter first would leave "***def".
  std::stable_sort(secrets_.begin(), secrets_.end(),
                   [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
}

std::string Redactor::operator()(const std::string& line) const {
  std::string out = line;
  // The search resumes behind the three asterisks just written, so a secret that itself consists
  // of asterisks cannot loop forever.
  for (const auto& s : secrets_)
    for (size_t at = out.find(s); at != std::string::npos; at = out.find(s, at + 3))
      out.replace(at, s.size(), "***");
  // Every line of the log passes here: the patterns run only where their words occur.
  if (mentionsField(out)) {
    out = std::regex_replace(out, jsonField(), "$1***\"");
    out = std::regex_replace(out, formField(), "$1=***");
    out = std::regex_replace(out, headerLine(), "$1***");
  }
  // Two cheap searches spare most lines the regex.
  if (out.find("://") != std::string::npos && out.find('@') != std::string::npos)
    out = std::regex_replace(out, userPart(), "$1***@");
  return out;
}

} // namespace common
