// Asynchronous network requests, driven from the frame loop, completed on the main thread.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>

#include "engine/net/http.h"
#include "engine/runtime/runtime.h"

namespace engine {

// Completion of a request. Called from the runtime's network pump, inside a frame, never
// from inside request(); an exception escaping it goes to the runtime's ErrorHook.
using HttpCompletion = std::function<void(const HttpResponse&)>;

// Lives inside the runtime's lifetime (it removes its pump when destroyed).
class Network {
public:
  // Registers a pump with the runtime; the transport is the real network or a stub.
  Network(Runtime& rt, std::unique_ptr<HttpTransport> transport);
  ~Network();
  Network(const Network&) = delete;
  Network& operator=(const Network&) = delete;

  // Starts a request. An address the policy refuses (not http/https, plain http to a host
  // other than loopback without allowPlainHttp), or a header whose name or value holds a
  // line break, still completes, with isError, on the next frame. Missing or non-positive
  // time-outs take the defaults.
  RequestId request(HttpRequest req, HttpCompletion done);

  // A GET whose body is saved as `fileName` in `dir` when the reply's status is 2xx;
  // response.fileName holds the full path. Any other status, a transfer error, a file name
  // that is not a plain name (separators, "..") or a failed write completes with isError
  // and leaves the folder as it was.
  RequestId download(HttpRequest req, const std::string& fileName, Dir dir, HttpCompletion done);

  // Forgets a request: its completion is not called. False for an unknown or finished id.
  bool cancel(RequestId id);
  size_t inFlight() const { return live_.size(); }

  HttpTransport& transport() { return *transport_; }

private:
  bool pump();
  void finish(RequestId id, HttpResponse response, const HttpCompletion& done);

  Runtime& rt_;
  std::unique_ptr<HttpTransport> transport_;
  uint64_t pumpId_ = 0;
  RequestId nextId_ = 1;
  std::unordered_set<RequestId> live_;
  // Refused before they reached the transport; completed on the next pump.
  struct Refused {
    RequestId id;
    HttpResponse response;
    HttpCompletion done;
  };
  std::deque<Refused> refused_;
};

} // namespace engine
