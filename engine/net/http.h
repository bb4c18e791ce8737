// HTTP requests and replies as the engine hands them around, and the transport interface.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

// Every request has both time-outs; a value of 0 or below takes the default, so none is
// ever infinite.
constexpr int NET_CONNECT_TIMEOUT_MS = 10000;
constexpr int NET_TOTAL_TIMEOUT_MS = 30000;

// The most a reply may bring, counted after any content decoding; past it the request fails
// with NET_TOO_LARGE and keeps nothing of the body. Pictures have their own, larger bound, and
// one whose width or height is above NET_PICTURE_MAX_SIDE is never decoded.
constexpr size_t NET_REPLY_LIMIT = 8u * 1024 * 1024;
constexpr size_t NET_PICTURE_REPLY_LIMIT = 16u * 1024 * 1024;
constexpr int NET_PICTURE_MAX_SIDE = 8192;
inline constexpr const char* NET_TOO_LARGE = "reply too large";

struct HttpRequest {
  std::string method = "GET"; // "GET", "POST" (others are passed through as written)
  std::string url{};
  HttpHeaders headers{};
  std::string body{}; // text or bytes; a GET may carry one too
  int connectTimeoutMs = NET_CONNECT_TIMEOUT_MS;
  int timeoutMs = NET_TOTAL_TIMEOUT_MS;
  // Plain http is refused except to the loopback address, unless the caller opts in here.
  bool allowPlainHttp = false;
  size_t maxReplyBytes = NET_REPLY_LIMIT;
};

struct HttpResponse {
  bool isError = false;  // the transfer failed (no connection, time-out, refused by policy)
  bool timedOut = false; // isError because a time-out ran out
  int status = 0;        // the HTTP status of the reply; 0 when none arrived
  HttpHeaders headers;   // of the last reply, when redirects were followed
  std::string body;
  std::string errorMessage;
  std::string url;      // the address that was asked for
  std::string fileName; // downloads: the full path the body was saved under

  // Case-insensitive lookup of a reply header; empty when absent.
  std::string header(const std::string& name) const;
};

using RequestId = uint64_t;

// A request the network layer has checked, as a transport receives it.
struct CheckedRequest {
  HttpRequest request;
  bool loopback = false; // the host is the loopback address
};

// Moves requests to their replies. Implementations: libcurl (the real network) and a stub
// with routes (headless runs and tests). Everything happens on the caller's thread.
class HttpTransport {
public:
  using Done = std::function<void(HttpResponse)>;
  virtual ~HttpTransport() = default;
  // Starts a transfer; `done` is called later from poll(), never from inside start().
  virtual void start(RequestId id, const CheckedRequest& request, Done done) = 0;
  // Drops a transfer without calling its `done`. Harmless for an unknown id.
  virtual void cancel(RequestId id) = 0;
  // Moves transfers on without blocking and calls `done` of those that finished.
  // Returns true while any transfer is still in flight.
  virtual bool poll() = 0;
};

} // namespace engine
