// The request layer: one record per request, its retries, and the replies' handling.
#include "common/ui/comm/comm.h"

#include "common/ui/comm/developer.h"

#include <cstdio>
#include <map>

#include "common/core/app_vars.h"
#include "common/core/diagnostics/app_flags.h"
#include "common/core/settings.h"
#include "common/ui/qv.h"
#include "common/ui/qv_panels.h"
#include "engine/net/network.h"
#include "engine/net/tcp_line.h"
#include "engine/runtime/log.h"
#include "engine/runtime/runtime.h"

using common::APPtopic;
using common::gotNewData;
using common::messages;
using common::NOCMTALERT;
using common::responseDecoder;
using common::sport;

using common::appName;
using common::lobal;
using common::QVserver;

namespace common {
// Turns packets of named values into HTTP requests and carries them to a final outcome. The
// senders build a record, start files it under a fresh id, and send passes a copy to the network;
// the reply finds its record again by that id. Form and JSON posts are retried after a delay up to
// a limit, while header and query requests get one attempt. Plain GETs are only counted, and line
// exchanges run directly over TCP. Everything needs load first, and a generation number makes
// callbacks from before a load or reset do nothing.
bool NOCMTALERT = false;
std::string COMMENTURL;
int sport = 0;
std::vector<std::string> messages;
std::function<void(const std::string&)> gotNewData;
std::function<void(const std::string&)> responseDecoder;
std::string QVimageServer;
} // namespace common

namespace comm {

namespace {

// Which listener takes the reply: the form post's (retried) or the variants' (never retried).
enum class Listener { post, network };

struct Request {
  Listener listener = Listener::post;
  std::string page; // of a CGI page, for the comment alert and the reply decoder
  engine::HttpRequest http;
  Packet packet;
  // Counts every attempt including the first; scheduleRetry compares it with MAXPOST.
  int sends = 0;
  std::optional<std::string> replyEvent;
  // True between a failed attempt and its timer, so inFlight can leave the request out.
  bool waitingRetry = false;
};

struct State {
  bool loaded = false;
  Setup setup;
  common::Redactor redact;
  bool browser = false;
  uint64_t generation = 0; // bumped by reset, so late completions and timers do nothing
  // Neither load nor reset winds this back, so an id is not reused within a run.
  uint64_t next = 1;
  std::map<uint64_t, Request> requests;
  std::function<void(uint64_t, const std::string&)> settled;
  size_t gets = 0; // plain GETs in flight
};

State& state() {
  static State s;
  return s;
}

// These are the characters HTTP allows in a header name. The cast matters because isalnum is
// undefined for negative char values.
bool isTokenChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) ||
         std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

// Carriage return and line feed count too, since either could end a header line early. Bytes from
// 0x80 up pass, so UTF-8 text is accepted.
bool hasControl(const std::string& s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return true;
  return false;
}

void applyAliasRule() {
  if (!lobal.has("alias") && lobal.has("RHValias")) lobal.set("alias", lobal["RHValias"]);
}

// "Quiz Time!" becomes "QuizTime".
std::string withoutBlanksAndBangs(const std::string& s) {
  std::string out;
  for (char c : s)
    if (c != ' ' && c != '!') out += c;
  return out;
}

// If a name occurs twice in the packet, the last value wins, because a JSON object holds each key
// once.
nlohmann::json packetJson(const Packet& packet) {
  nlohmann::json j = nlohmann::json::object();
  for (const auto& [k, v] : packet)
    j[k] = v;
  return j;
}

void problemAlert() { QV.alert("Problem", "Network error!", "OK"); }

void send(uint64_t id);

// Callers erase the record first, so the hook already sees the request gone from the counts.
void settle(uint64_t id, const char* outcome) {
  if (state().settled) state().settled(id, outcome);
}

void scheduleRetry(uint64_t id) {
  State& s = state();
  auto it = s.requests.find(id);
  if (it == s.requests.end()) return;
  // MAXPOST limits attempts, not repeats: with a limit of 3, the third failure ends the request.
  // Erasing the record here invalidates references to it, so callers must not use theirs
  // afterwards.
  if (it->second.sends >= MAXPOST) {
    s.requests.erase(it);
    settle(id, "given up");
    return;
  }
  it->second.waitingRetry = true;
  const uint64_t gen = s.generation;
  s.setup.rt->callLater(POSTDELAY, [id, gen](const engine::TimerEvent&) {
    State& st = state();
    // A timer cannot be assumed cancelled by load or reset, so it checks that its generation still
    // holds and that the record still exists.
    if (st.generation != gen) return;
    auto r = st.requests.find(id);
    if (r == st.requests.end()) return;
    r->second.waitingRetry = false;
    send(id);
  });
}

std::string completionJson(const engine::HttpResponse& r) {
  return common::encodeJson({{"isError", r.isError},
                             {"status", r.status},
                             {"timedOut", r.timedOut},
                             {"errorMessage", r.errorMessage},
                             {"url", r.url},
                             {"response", r.body}});
}

// Server errors, 408 (timeout) and 429 (too many requests) may pass with time. Other refusals,
// such as 404, would only repeat and end the request at once.
bool retryableStatus(int status) { return status >= 500 || status == 408 || status == 429; }

// Sorts a reply into retry, refusal or success. A transport error or a passing status is retried,
// any other status outside 2xx is refused, and a 2xx reply still has to pass the check of its
// body.
void QVpostListener(uint64_t id, const engine::HttpResponse& r) {
  State& s = state();
  auto it = s.requests.find(id);
  if (it == s.requests.end()) return;
  Request& req = it->second;
  const bool ok2xx = r.status >= 200 && r.status <= 299;
  if (r.isError || (!ok2xx && retryableStatus(r.status))) {
    print("Network error, will retry: " + completionJson(r));
    scheduleRetry(id);
    return;
  }
  if (!ok2xx) {
    say("request refused with status " + std::to_string(r.status) + ": " + req.page);
    s.requests.erase(it);
    settle(id, "refused");
    return;
  }
  // The word "invalid" anywhere in the body counts as a failure even with status 200, so a page's
  // normal reply must not contain it.
  if (r.body.find("invalid") != std::string::npos) {
    print("Network error, will retry");
    scheduleRetry(id);
    print("RESPONSE: " + r.body);
    return;
  }
  // Moved out and erased before any handler runs: the hook, the event and the decoder may start
  // requests or reset the layer, and a reference into the map might not survive that.
  Request done = std::move(req);
  s.requests.erase(it);
  settle(id, "accepted");
  for (const auto& [k, v] : done.packet) {
    if (k != "comment") continue;
    // Only the part before the first "::" is shown: "nice game::5" is reported as "nice game". The
    // loop ends after the first comment field.
    auto pieces = QV.split(valueText(v), "::");
    const std::string first = pieces && !pieces->empty() ? pieces->front() : valueText(v);
    if (!NOCMTALERT) QV.alert("Comment", "\"" + first + "\" successfully sent.");
    break;
  }
  say("dispatchEvent: " + done.replyEvent.value_or("nil"));
  if (done.replyEvent)
    s.setup.rt->bus().broadcast(engine::Event(*done.replyEvent, {{"content", r.body}}));
  if ((done.page == "velbora2" || done.page == "velbora_get") && responseDecoder)
    responseDecoder(r.body);
}

// Gives each request a single attempt, so the record is removed whatever the outcome. Any failure
// shows the alert, and the reply event is broadcast only on success.
void QVhttpnetworkListener(uint64_t id, const engine::HttpResponse& r) {
  State& s = state();
  auto it = s.requests.find(id);
  if (it == s.requests.end()) return;
  Request done = std::move(it->second);
  s.requests.erase(it);
  if (r.isError || r.status < 200 || r.status > 299) {
    print("Network error!");
    if (!r.isError) say("request refused with status " + std::to_string(r.status));
    problemAlert();
    settle(id, "refused");
    return;
  }
  if (r.body.find("invalid") != std::string::npos) {
    print("Network error!");
    problemAlert();
    print("RESPONSE: " + r.body);
    settle(id, "refused");
    return;
  }
  settle(id, "accepted");
  if (done.replyEvent)
    s.setup.rt->bus().broadcast(engine::Event(*done.replyEvent, {{"content", r.body}}));
}

void send(uint64_t id) {
  State& s = state();
  auto it = s.requests.find(id);
  if (it == s.requests.end()) return;
  Request& req = it->second;
  // Counted before the attempt is made, so a send that fails for lack of a network also uses up
  // one of the tries.
  ++req.sends;
  // The network gets a copy; the record keeps the original for a possible retry.
  engine::HttpRequest http = req.http;
  http.connectTimeoutMs = s.setup.connectTimeoutMs;
  http.timeoutMs = s.setup.timeoutMs;
  const uint64_t gen = s.generation;
  const Listener listener = req.listener;
  auto done = [id, gen, listener](const engine::HttpResponse& r) {
    // A reply that comes after load or reset belongs to dropped records and is ignored.
    if (state().generation != gen) return;
    if (listener == Listener::post)
      QVpostListener(id, r);
    else
      QVhttpnetworkListener(id, r);
  };
  if (!s.setup.network) {
    engine::HttpResponse r;
    r.isError = true;
    r.errorMessage = "no network";
    r.url = http.url;
    // The failure is delivered through a timer rather than directly, so start returns its id
    // before a listener runs. For a post it then follows the ordinary retry path.
    s.setup.rt->callLater(0, [done, r](const engine::TimerEvent&) { done(r); });
    return;
  }
  s.setup.network->request(std::move(http), done);
}

uint64_t start(Request req) {
  State& s = state();
  const uint64_t id = s.next++;
  // Stored before sending, because send looks the request up by its id.
  s.requests.emplace(id, std::move(req));
  send(id);
  return id;
}

bool ready(const std::string& what) {
  if (state().loaded && state().setup.rt) return true;
  engine::log::logger("net").error("request layer not loaded: " + what);
  return false;
}

// The server's base for a page, or nothing (and a console line) for a bad page name or no server.
std::optional<std::string> serverFor(const std::string& page) {
  if (!isPageName(page)) {
    say("not a page name; nothing sent");
    return std::nullopt;
  }
  const std::string& base = config().server.base;
  if (base.empty()) {
    say("no server configured: " + page);
    return std::nullopt;
  }
  return base;
}

} // namespace

// Anything but an object gives an empty packet.
Packet packetOf(const nlohmann::json& object) {
  Packet p;
  if (object.is_object())
    for (const auto& [k, v] : object.items())
      p.emplace_back(k, v);
  return p;
}

// Text is returned without quotes; lists, maps and null become JSON.
std::string valueText(const nlohmann::json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number() || value.is_boolean()) return str(value);
  return common::encodeJson(value);
}

// Allowing only letters, digits and underscores, at most 100 of them, keeps a name from adding
// path segments or a query to the URL it is put into.
bool isPageName(const std::string& page) {
  if (page.empty() || page.size() > 100) return false;
  for (char c : page)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
  return true;
}

// Four fixed fields come first, then the packet in its own order without nulls. A packet field
// with the same name as a fixed one is added beside it, not in its place.
std::string formBody(const Packet& packet) {
  std::vector<std::pair<std::string, std::string>> fields = {
      {"game", common::gameApp},
      {"app", withoutBlanksAndBangs(appName)},
      {"alias", lobal.text("alias")},
      {"topic", APPtopic}};
  for (const auto& [k, v] : packet) {
    if (v.is_null()) continue;
    std::string text = valueText(v);
    // Each semicolon becomes "@@@", so "a;b" is sent as "a@@@b". The search resumes three
    // characters on, just behind the replacement.
    for (size_t at = text.find(';'); at != std::string::npos; at = text.find(';', at + 3))
      text.replace(at, 1, "@@@");
    fields.emplace_back(k, text);
  }
  std::string body;
  for (const auto& [k, v] : fields)
    body += (body.empty() ? "" : "&") + QV.urlEncode(k) + "=" + QV.urlEncode(v);
  return body;
}

// Starts a new generation and drops the requests of the previous one. The setup must carry a
// runtime, which is used here without a check; a missing network is allowed and makes requests
// fail later.
void load(Setup setup) {
  State& s = state();
  ++s.generation;
  s.requests.clear();
  s.gets = 0;
  s.setup = std::move(setup);
  // Has to be built before the first line is printed, since say and print pass everything through
  // it.
  s.redact = common::Redactor(s.setup.config);
  s.loaded = true;
  resetDeveloper();
  engine::SystemInfo& sys = s.setup.rt->system();
  s.browser = sys.platform == "html5";
  if (common::app.empty()) common::app = QV.appName;
  const auto& access = s.setup.config.server.access;
  common::madwiz = access.empty() ? "" : access[0];
  common::madness = access.size() > 1 ? access[1] : "";
  if (!lobal.has("alias")) lobal.set("alias", "anonymous");
  const std::string& base = s.setup.config.server.base;
  const size_t host = base.find("://");
  QVserver = host == std::string::npos ? "" : base.substr(host + 3);
  // Cuts the port off: "name:8443" leaves "name". A bracketed IPv6 host without a port keeps its
  // colons, because a closing bracket follows the last one.
  if (const size_t colon = QVserver.rfind(':');
      colon != std::string::npos && QVserver.find(']', colon) == std::string::npos)
    QVserver = QVserver.substr(0, colon);
  sport = s.setup.config.server.tcpPort;
  common::QVimageServer = s.setup.config.server.imageServer;
  print("PLATFORM (arch,rhv): " + sys.platform + ":" + sys.architecture + ":" +
        (s.browser ? "true" : "false"));
}

// Clears the shared hooks and flags as well as the records. With the setup emptied, ready refuses
// every request until the next load.
void reset() {
  State& s = state();
  ++s.generation;
  s.requests.clear();
  s.gets = 0;
  s.setup = Setup{};
  s.redact = common::Redactor{};
  s.loaded = false;
  s.browser = false;
  resetDeveloper();
  NOCMTALERT = false;
  common::COMMENTURL.clear();
  sport = 0;
  messages.clear();
  gotNewData = nullptr;
  responseDecoder = nullptr;
  s.settled = nullptr;
}

bool loaded() { return state().loaded; }
const common::ServiceConfig& config() { return state().setup.config; }
const common::Redactor& redactor() { return state().redact; }

void say(const std::string& line) { QV.console(state().redact(line)); }

void print(const std::string& line) { engine::log::logger("net").info(state().redact(line)); }

void QVhttpPOST(const Packet& packet, const std::string& page, bool isGET) {
  if (!ready(page)) return;
  applyAliasRule();
  const std::optional<std::string> base = serverFor(page);
  if (!base) return;
  // Both defaults must be in place before formBody reads them. They are written to the shared
  // variables, so they remain after this request.
  if (APPtopic.empty()) APPtopic = "none";
  if (appName.empty()) appName = common::app;
  Request req;
  req.page = page;
  req.packet = packet;
  // isGET changes only the method; the fields travel in the body either way.
  req.http.method = isGET ? "GET" : "POST";
  req.http.url = *base + "/cgi-bin/" + page + ".py";
  req.http.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
  req.http.body = formBody(packet);
  start(std::move(req));
}

// The packet's entries become request headers here, not a body. One bad name or value stops the
// whole request before it has a record, so no outcome is reported to the hook.
void QVhttpAPI(const Packet& packet, const std::string& url, bool isGET,
               const std::optional<std::string>& endevent) {
  if (!ready(url)) return;
  applyAliasRule();
  if (url.empty()) {
    print("ERROR, NO URL");
    return;
  }
  Request req;
  req.listener = Listener::network;
  req.replyEvent = endevent;
  req.packet = packet;
  req.http.method = isGET ? "GET" : "POST";
  req.http.url = url;
  nlohmann::json shown = nlohmann::json::object();
  for (const auto& [k, v] : packet) {
    if (v.is_null()) continue;
    const std::string text = valueText(v);
    bool token = !k.empty();
    for (char c : k)
      token = token && isTokenChar(c);
    if (!token || hasControl(text)) {
      say(token ? "header value of " + k + " holds a control character; not sent"
                : "not a header name; not sent");
      problemAlert();
      return;
    }
    req.http.headers.emplace_back(k, text);
    // Collects what is really sent, without the nulls, for the log line below.
    shown[k] = text;
  }
  print("sending: " + url + "::" + common::encodeJson(shown));
  start(std::move(req));
}

void QVoauthPOST(const Packet& packet, const std::string& url, const std::string& oauth,
                 const std::optional<std::string>& returnEvent) {
  if (!ready(url)) return;
  applyAliasRule();
  Request req;
  req.replyEvent = returnEvent;
  req.packet = packet;
  req.http.method = "POST";
  req.http.url = url;
  // The authorization value goes only into the header; the line printed below shows just the body.
  req.http.headers = {{"Content-Type", "application/json"}, {"Authorization", oauth}};
  req.http.body = common::encodeJson(packetJson(packet));
  print("sending: " + req.http.body);
  start(std::move(req));
}

void QVhttpPOSTGPGS(const Packet& packet, const std::string& page) {
  if (!ready(page)) return;
  const std::string& api = config().server.gamesApi;
  if (api.empty()) {
    say("no server configured: " + page);
    return;
  }
  // isPageName is not used because slashes are allowed here. What is refused would climb out of
  // the base path, start a query or fragment, or break the request line.
  if (page.empty() || page.find("..") != std::string::npos || hasControl(page) ||
      page.find_first_of(" ?#") != std::string::npos) {
    say("not a page name; nothing sent");
    return;
  }
  Request req;
  req.packet = packet;
  req.page = page;
  req.http.method = "POST";
  // Puts exactly one slash between base and page when the base ends in one or none.
  req.http.url = api + (api.back() == '/' ? "" : "/") + page;
  req.http.headers = {{"Content-Type", "application/json"}};
  req.http.body = common::encodeJson(packetJson(packet));
  start(std::move(req));
}

void QVhttpRequest(const Packet& packet, const std::string& page) {
  if (!ready(page)) return;
  const std::optional<std::string> base = serverFor(page);
  if (!base) return;
  std::string query;
  for (const auto& [k, v] : packet)
    if (!v.is_null())
      query += (query.empty() ? "?" : "&") + QV.urlEncode(k) + "=" + QV.urlEncode(valueText(v));
  Request req;
  req.listener = Listener::network;
  req.packet = packet;
  req.http.method = "GET";
  req.http.url = *base + "/init/" + QV.urlEncode(common::app) + "/" + page + ".json" + query;
  start(std::move(req));
}

namespace {

// Runs synchronously, so the caller waits up to the timeouts. True means the exchange was
// attempted, not that it worked: connect, send and read errors are added to messages and still
// return true. False means it was turned away beforehand.
bool exchange(const std::string& msg, bool readReply) {
  State& s = state();
  if (!ready("line exchange")) return false;
  lobal.set("server", QVserver);
  if (msg.size() < 3 || s.browser) return false;
  if (QVserver.empty() || sport <= 0) {
    say("no server configured: line exchange");
    return false;
  }
  engine::TcpLineResult r =
      engine::tcpLineExchange(QVserver, sport, msg.back() == '\n' ? msg : msg + "\n", readReply,
                              s.setup.tcpTimeoutMs, s.setup.tcpTimeoutMs);
  if (r.refused) {
    say("line exchange: " + r.error);
    return false;
  }
  if (!r.connected) {
    messages.push_back("connect error: " + r.error);
    return true;
  }
  say("connect ok");
  say("sending: " + engine::escapeControlBytes(msg));
  if (!r.sent) {
    messages.push_back("send error: " + r.error);
    return true;
  }
  if (!readReply) return true;
  if (!r.line) {
    messages.push_back("read error: " + r.error);
    return true;
  }
  say("Received: " + engine::escapeControlBytes(*r.line));
  if (gotNewData) gotNewData(*r.line);
  return true;
}

} // namespace

bool RHVconnectTCP(const std::string& msg) { return exchange(msg, true); }
bool RHVdisconnectTCP(const std::string& msg) { return exchange(msg, false); }

// Requests waiting for a retry timer are left out. With 2 plain GETs and 3 records, one of them
// waiting, the result is 4.
size_t inFlight() {
  size_t n = state().gets;
  for (const auto& [id, r] : state().requests)
    n += !r.waitingRetry;
  return n;
}

engine::Runtime* runtime() { return state().setup.rt; }
engine::Network* network() { return state().setup.network; }

// Hands the response to the callback as it comes: no retry, no status check and no record, only a
// count. If the layer is not loaded, or is loaded anew or reset in the meantime, the callback is
// not called.
void get(const std::string& url, std::function<void(const engine::HttpResponse&)> done) {
  State& s = state();
  if (!ready(url)) return;
  const uint64_t gen = s.generation;
  ++s.gets;
  auto finish = [gen, done = std::move(done)](const engine::HttpResponse& r) {
    if (state().generation != gen) return;
    // Lowered before the callback runs, so inFlight no longer counts this request there.
    --state().gets;
    done(r);
  };
  if (!s.setup.network) {
    engine::HttpResponse r;
    r.isError = true;
    r.errorMessage = "no network";
    r.url = url;
    s.setup.rt->callLater(0, [finish, r](const engine::TimerEvent&) { finish(r); });
    return;
  }
  engine::HttpRequest req;
  req.url = url;
  req.connectTimeoutMs = s.setup.connectTimeoutMs;
  req.timeoutMs = s.setup.timeoutMs;
  s.setup.network->request(std::move(req), finish);
}

// Returned by reference so that the caller can install a function. It receives the id and
// "accepted", "refused" or "given up"; reset clears it, load does not.
std::function<void(uint64_t, const std::string&)>& settledHook() { return state().settled; }
// Gives 0 while no request has been started; plain GETs take no id.
uint64_t lastRequestId() { return state().next - 1; }

std::vector<std::string> qv_access() { return config().server.access; }

// The GETs cancel out, leaving the records that wait for their timer: 3 + 2 - 4 = 1 in the example
// at inFlight.
size_t waitingRetries() { return state().requests.size() + state().gets - inFlight(); }

} // namespace comm
