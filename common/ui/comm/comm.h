// The request layer to the maker's server: form posts with retries, the header, JSON,
// games-interface and JSON-GET variants, and the TCP line exchange.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/core/diagnostics/redact.h"
#include "common/core/diagnostics/service_config.h"
#include "engine/net/http.h"

namespace engine {
class Runtime;
class Network;
} // namespace engine

namespace common {
// Optional behaviour an app sets before the layer loads (an unset one is off).
extern bool NOCMTALERT;        // no "Comment" alert after a sent comment
extern std::string COMMENTURL; // the comment form's address in place of the configured one
// The line exchange: the port (the configured one at load), the failures of each exchange, and
// the app's receiver of a reply line.
extern int sport;
extern std::vector<std::string> messages;
extern std::function<void(const std::string&)> gotNewData;
// Receives accepted replies of the game pages; set at start-up once the board's decoder exists.
extern std::function<void(const std::string&)> responseDecoder;
// The default image folder (server.imageServer), set at load; the quiz pictures read it.
extern std::string QVimageServer;
} // namespace common

namespace comm {

// A packet: field names and values in the order they are sent (a field may repeat).
using Packet = std::vector<std::pair<std::string, nlohmann::json>>;
// The members of a JSON object as a packet (in the object's order).
Packet packetOf(const nlohmann::json& object);

inline constexpr int MAXPOST = 5;
inline constexpr int64_t POSTDELAY = 180000;

struct Setup {
  engine::Runtime* rt = nullptr;
  engine::Network* network = nullptr; // none: every request fails as a transport error
  common::ServiceConfig config;
  int connectTimeoutMs = engine::NET_CONNECT_TIMEOUT_MS;
  int timeoutMs = engine::NET_TOTAL_TIMEOUT_MS;
  int tcpTimeoutMs = 5000; // the line exchange's connect and read, each
};

// Loads the layer: defaults of `app`, `madwiz` and `alias`, the access values, `QVserver` and
// `sport` from the configuration, and the line "PLATFORM (arch,rhv): ...".
void load(Setup setup);
// Forgets every request and the configuration (tests; pending retries then do nothing).
void reset();
bool loaded();

const common::ServiceConfig& config();
const common::Redactor& redactor();
// The layer's own lines, redacted: to the console, and to the "net" logger's plain lines.
void say(const std::string& line);
void print(const std::string& line);

// The form-encoded body of a form post (the fixed fields, then the packet's).
std::string formBody(const Packet& packet);
// The text a packet value is sent as: texts as they are, numbers in their shortest form.
std::string valueText(const nlohmann::json& value);

void QVhttpPOST(const Packet& packet, const std::string& page, bool isGET = false);
void QVhttpAPI(const Packet& packet, const std::string& url, bool isGET = false,
               const std::optional<std::string>& endevent = std::nullopt);
void QVoauthPOST(const Packet& packet, const std::string& url, const std::string& oauth,
                 const std::optional<std::string>& returnEvent = std::nullopt);
void QVhttpPOSTGPGS(const Packet& packet, const std::string& page);
void QVhttpRequest(const Packet& packet, const std::string& page);
// One line exchange with the server at `sport`; true when an attempt was made.
bool RHVconnectTCP(const std::string& msg);
bool RHVdisconnectTCP(const std::string& msg);

// Told when a request ends: "accepted", "refused" (a status, a refusal of a variant or a
// transport error of a variant) or "given up" (after its last send). Ids count from 1 in order.
std::function<void(uint64_t id, const std::string& outcome)>& settledHook();
uint64_t lastRequestId();

// What the layer is bound to (null before load).
engine::Runtime* runtime();
engine::Network* network();
// A plain GET with the layer's time-outs; without a network it completes with isError on the
// next frame. The completion runs on the main thread; it is dropped after a reset.
void get(const std::string& url, std::function<void(const engine::HttpResponse&)> done);

// Requests sent and not yet answered, and those waiting for their retry.
size_t inFlight();
size_t waitingRetries();

// The access module: the configured access values (first `madwiz`, then `madness`).
std::vector<std::string> qv_access();

// Pages are [A-Za-z0-9_]+.
bool isPageName(const std::string& page);

} // namespace comm
