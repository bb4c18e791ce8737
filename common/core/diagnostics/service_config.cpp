// Reading the services' configuration file.
#include "common/core/diagnostics/service_config.h"

#include <cctype>

#include "engine/net/url_policy.h"
#include "engine/runtime/files.h"

namespace common {

namespace {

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
  for (char c : h)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.')) return false;
  return h.front() != '.' && h.front() != '-';
}

std::string textAt(const nlohmann::json& obj, const char* section, const char* key) {
  auto s = obj.find(section);
  if (s == obj.end() || !s->is_object()) return "";
  auto v = s->find(key);
  return v != s->end() && v->is_string() ? v->get<std::string>() : "";
}

void note(std::string* problems, const std::string& line) {
  if (problems) *problems += line + "\n";
}

// "https://host[:port][/path]" (http only to a loopback host, by the engine's one check), no
// user part, blanks or control characters; `bare` also refuses a path beyond "/".
bool isServerAddress(const std::string& url, bool bare) {
  for (char c : url)
    if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f || c == '\\' || c == '#') return false;
  const auto a = engine::parseAddress(url);
  if (!a || a->hasUser || !engine::checkRequestUrl(url, false).ok()) return false;
  if (bare && (a->path != "/" || !a->query.empty())) return false;
  return a->host == "[::1]" || isHostName(a->host);
}

// A configured code or access value: printable, without blanks.
bool isCode(const std::string& s) {
  if (s.empty() || s.size() > 256) return false;
  for (char c : s)
    if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return false;
  return true;
}

const nlohmann::json* member(const nlohmann::json& obj, const char* section, const char* key) {
  auto s = obj.find(section);
  if (s == obj.end() || !s->is_object()) return nullptr;
  auto v = s->find(key);
  return v == s->end() ? nullptr : &*v;
}

// A list of texts, each passing `ok` after `clean`; anything else empties the list.
std::vector<std::string> textList(const nlohmann::json* v, const std::string& what,
                                  std::string* problems, bool (*ok)(const std::string&),
                                  std::string (*clean)(const std::string&)) {
  std::vector<std::string> out;
  if (!v) return out;
  if (!v->is_array()) {
    note(problems, what + " is not a list; ignored");
    return out;
  }
  for (const auto& e : *v) {
    if (!e.is_string() || !ok(clean(e.get<std::string>()))) {
      note(problems, what + " holds a malformed entry; ignored");
      return {};
    }
    out.push_back(clean(e.get<std::string>()));
  }
  return out;
}

std::string same(const std::string& s) { return s; }
std::string withoutBlanks(const std::string& s) {
  std::string out;
  for (char c : s)
    if (c != ' ') out += c;
  return out;
}
bool isDeviceId(const std::string& s) {
  if (s.empty() || s.size() > 128) return false;
  for (char c : s)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-')) return false;
  return true;
}

void readServer(const nlohmann::json& obj, ServerConfig& cfg, std::string* problems) {
  struct Address {
    const char* key;
    std::string* field;
    bool bare;
  };
  const Address addresses[] = {{"base", &cfg.base, true},
                               {"contentBase", &cfg.contentBase, false},
                               {"imageServer", &cfg.imageServer, false},
                               {"commentForm", &cfg.commentForm, false},
                               {"gamesApi", &cfg.gamesApi, false}};
  for (const Address& a : addresses) {
    const nlohmann::json* v = member(obj, "server", a.key);
    if (!v) continue;
    if (v->is_string() && isServerAddress(v->get<std::string>(), a.bare)) {
      *a.field = v->get<std::string>();
      if (a.bare && a.field->back() == '/') a.field->pop_back();
    } else {
      note(problems, std::string("server.") + a.key +
                         " is not an https address (http only to loopback); ignored");
    }
  }
  if (const nlohmann::json* v = member(obj, "server", "contentFolder")) {
    const std::string f = v->is_string() ? v->get<std::string>() : "";
    bool ok = !f.empty() && f[0] == '/' && f.find("..") == std::string::npos;
    for (char c : f)
      ok = ok && (std::isalnum(static_cast<unsigned char>(c)) || c == '/' || c == '_' || c == '-' ||
                  c == '.');
    if (ok) {
      cfg.contentFolder = f;
      while (cfg.contentFolder.size() > 1 && cfg.contentFolder.back() == '/')
        cfg.contentFolder.pop_back();
    } else {
      note(problems, "server.contentFolder is not a plain path; ignored");
    }
  }
  if (const nlohmann::json* v = member(obj, "server", "tcpPort")) {
    if (v->is_number_integer() && v->get<int64_t>() >= 1 && v->get<int64_t>() <= 65535)
      cfg.tcpPort = static_cast<int>(v->get<int64_t>());
    else
      note(problems, "server.tcpPort is not a port number; the line exchange stays off");
  }
  cfg.access = textList(member(obj, "server", "access"), "server.access", problems, isCode, same);
}

void readDeveloper(const nlohmann::json& obj, DeveloperConfig& cfg, std::string* problems) {
  cfg.devices = textList(member(obj, "developer", "devices"), "developer.devices", problems,
                         isDeviceId, withoutBlanks);
  const char* keys[] = {"modeCode", "debugCode"};
  std::string* fields[] = {&cfg.modeCode, &cfg.debugCode};
  for (int i = 0; i < 2; ++i) {
    const nlohmann::json* v = member(obj, "developer", keys[i]);
    if (!v) continue;
    if (v->is_string() && isCode(v->get<std::string>()))
      *fields[i] = v->get<std::string>();
    else
      note(problems, std::string("developer.") + keys[i] + " is malformed; it stays off");
  }
}

// The line is shown only with both a plain one-line text and an https survey address.
void readHelp(const nlohmann::json& obj, HelpConfig& cfg, std::string* problems) {
  const nlohmann::json* text = member(obj, "help", "feedbackText");
  const nlohmann::json* url = member(obj, "help", "surveyUrl");
  if (!text && !url) return;
  bool ok = text && text->is_string() && url && url->is_string();
  if (ok) {
    const std::string t = text->get<std::string>(), u = url->get<std::string>();
    ok = !t.empty() && t.size() <= 200 && u.rfind("https://", 0) == 0 && isServerAddress(u, false);
    for (char c : t)
      ok = ok && (static_cast<unsigned char>(c) >= ' ' && c != 0x7f);
    if (ok) cfg = {t, u};
  }
  if (!ok)
    note(problems, "help.feedbackText or help.surveyUrl is malformed; the feedback line stays off");
}

// "gameServices": {"GPGSCID", "GPGSSCF", "GPGSURL": texts; "boardIDs", "iosBoardIDs": board
// name to id; "useLeaderBoards": a flag; "gameBest": board name to score}.
void readGames(const nlohmann::json& obj, GameServicesConfig& cfg, std::string* problems) {
  auto g = obj.find("gameServices");
  if (g == obj.end()) return;
  if (!g->is_object()) return note(problems, "gameServices is not an object; ignored");
  cfg.clientId = textAt(obj, "gameServices", "GPGSCID");
  cfg.scope = textAt(obj, "gameServices", "GPGSSCF");
  cfg.url = textAt(obj, "gameServices", "GPGSURL");
  for (auto [key, ids] :
       {std::pair{"boardIDs", &cfg.boardIDs}, {"iosBoardIDs", &cfg.iosBoardIDs}}) {
    auto v = g->find(key);
    if (v == g->end()) continue;
    if (!v->is_object()) {
      note(problems, std::string("gameServices.") + key + " is not an object; ignored");
      continue;
    }
    for (const auto& [name, id] : v->items())
      if (id.is_string())
        (*ids)[name] = id.get<std::string>();
      else
        note(problems, std::string("gameServices.") + key + " holds a malformed id; ignored");
  }
  if (auto v = g->find("useLeaderBoards"); v != g->end() && v->is_boolean())
    cfg.useLeaderBoards = *v;
  if (auto v = g->find("gameBest"); v != g->end() && v->is_object()) cfg.gameBest = *v;
}

} // namespace

bool isCustomerToken(const std::string& token) {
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
  nlohmann::json obj = nlohmann::json::parse(text, nullptr, false);
  if (!obj.is_object()) {
    note(problems, SERVICES_FILE + " is not a JSON object; services stay off");
    return cfg;
  }
  // gameServices and cloud say so themselves.
  for (const char* section : {"remoteLog", "analytics", "server", "developer", "help"})
    if (auto s = obj.find(section); s != obj.end() && !s->is_object())
      note(problems, std::string(section) + " is not an object; ignored");
  std::string host = textAt(obj, "remoteLog", "host");
  std::string token = textAt(obj, "remoteLog", "token");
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
  readServer(obj, cfg.server, problems);
  readDeveloper(obj, cfg.developer, problems);
  readHelp(obj, cfg.help, problems);
  readGames(obj, cfg.games, problems);
  readCloudConfig(obj, cfg.cloud, problems);
  return cfg;
}

ServiceConfig loadServiceConfig(const std::filesystem::path& documentsFolder,
                                std::string* problems) {
  const auto text = engine::readFile(documentsFolder / SERVICES_FILE);
  if (!text) return {};
  return parseServiceConfig(*text, problems);
}

} // namespace common
