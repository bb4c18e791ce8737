// Reading the services' configuration file.
#include "common/services/service_config.h"

#include <cctype>

#include "engine/runtime/files.h"

namespace common {

namespace {

// Reads the services' settings from a JSON file and keeps only values of the expected form.
// loadServiceConfig reads the text and parseServiceConfig takes it apart, with textAt fetching
// single strings and the checks above it judging them. A value that fails its check stays empty in
// the result and adds a line to `problems`, if the caller gave one; nothing is thrown for
// malformed JSON.
bool isHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

bool hexRun(const std::string& s, size_t n) {
  if (s.size() != n) return false;
  for (char c : s)
    if (!isHex(c)) return false;
  return true;
}

// A host name only: no scheme, path, port, credentials or blanks, so the address built from it
// cannot be turned somewhere else.
bool isHostName(const std::string& h) {
  if (h.empty() || h.size() > 253) return false;
  // The cast matters: isalnum is undefined for the negative values a plain char can hold.
  for (char c : h)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.')) return false;
  return h.front() != '.' && h.front() != '-';
}

// A missing section, a section that is no object and a value that is no string all read as "", so
// callers treat them alike as not set.
std::string textAt(const nlohmann::json& obj, const char* section, const char* key) {
  auto s = obj.find(section);
  if (s == obj.end() || !s->is_object()) return "";
  auto v = s->find(key);
  return v != s->end() && v->is_string() ? v->get<std::string>() : "";
}

void note(std::string* problems, const std::string& line) {
  if (problems) *problems += line + "\n";
}

} // namespace

bool isCustomerToken(const std::string& token) {
  // 32 hex digits and 4 dashes. With the length fixed here, token[pos] below stays in range; the
  // dashes fall at 8, 13, 18 and 23.
  if (token.size() != 36) return false;
  const size_t parts[] = {8, 4, 4, 4, 12};
  size_t pos = 0;
  for (size_t i = 0; i < 5; ++i) {
    if (!hexRun(token.substr(pos, parts[i]), parts[i])) return false;
    pos += parts[i];
    if (i < 4) {
      if (token[pos] != '-') return false;
      ++pos;
    }
  }
  return true;
}

ServiceConfig parseServiceConfig(const std::string& text, std::string* problems) {
  ServiceConfig cfg;
  // With exceptions off, broken text gives a discarded value, which fails the object check.
  nlohmann::json obj = nlohmann::json::parse(text, nullptr, false);
  if (!obj.is_object()) {
    note(problems, SERVICES_FILE + " is not a JSON object; services stay off");
    return cfg;
  }
  std::string host = textAt(obj, "remoteLog", "host");
  std::string token = textAt(obj, "remoteLog", "token");
  // Host and token are taken together: if either is malformed, both stay empty. An empty one is no
  // error and is not reported.
  if (!host.empty() && !isHostName(host))
    note(problems, "remoteLog.host is not a plain host name; remote logging stays off");
  else if (!token.empty() && !isCustomerToken(token))
    note(problems, "remoteLog.token is not of the customer-token form; remote logging stays off");
  else {
    cfg.logHost = host;
    cfg.logToken = token;
  }
  cfg.gaPropertyId = textAt(obj, "analytics", "propertyId");
  std::string keyI = textAt(obj, "analytics", "gameKeyIOS"),
              secI = textAt(obj, "analytics", "gameSecretIOS");
  std::string keyA = textAt(obj, "analytics", "gameKeyAndroid"),
              secA = textAt(obj, "analytics", "gameSecretAndroid");
  // Key and secret count only as a pair, 32 and 40 hex digits. One without the other is reported
  // and neither is kept; both empty passes silently.
  if (hexRun(keyI, 32) && hexRun(secI, 40)) {
    cfg.gameKeyIOS = keyI;
    cfg.gameSecretIOS = secI;
  } else if (!keyI.empty() || !secI.empty()) {
    note(problems, "analytics iOS game key or secret is malformed; ignored");
  }
  if (hexRun(keyA, 32) && hexRun(secA, 40)) {
    cfg.gameKeyAndroid = keyA;
    cfg.gameSecretAndroid = secA;
  } else if (!keyA.empty() || !secA.empty()) {
    note(problems, "analytics Android game key or secret is malformed; ignored");
  }
  return cfg;
}

ServiceConfig loadServiceConfig(const std::filesystem::path& documentsFolder,
                                std::string* problems) {
  std::optional<std::string> text = engine::readFile(documentsFolder / SERVICES_FILE);
  // A file that cannot be read gives the default configuration without a line in `problems`.
  if (!text) return {};
  return parseServiceConfig(*text, problems);
}

} // namespace common
