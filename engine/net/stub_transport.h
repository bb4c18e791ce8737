// A transport with routes instead of a network, on the runtime's clock (headless runs, tests).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/net/http.h"
#include "engine/runtime/clock.h"

namespace engine {

struct StubReply {
  int status = 200;
  HttpHeaders headers{};
  std::string body{};
  bool transportError = false; // as if the connection failed
  std::string errorMessage = "connection failed";
  bool hang = false;   // never answers: ends in the request's time-out
  int64_t delayMs = 0; // answers this long after the request started
};

class StubTransport final : public HttpTransport {
public:
  using Handler = std::function<StubReply(const HttpRequest&)>;

  // Delays and time-outs are measured on `clock` (the virtual clock in headless runs).
  explicit StubTransport(const Clock& clock) : clock_(clock) {}

  // Requests whose address starts with `urlPrefix` go to `handler`; the longest matching
  // prefix wins. A request no route matches fails as a transfer error.
  void route(std::string urlPrefix, Handler handler);
  // Every request started, in order, as it was sent.
  const std::vector<HttpRequest>& seen() const { return seen_; }

  void start(RequestId id, const CheckedRequest& request, Done done) override;
  void cancel(RequestId id) override;
  bool poll() override;

private:
  struct Pending {
    RequestId id;
    int64_t due;
    HttpResponse response;
    Done done;
  };
  const Clock& clock_;
  std::vector<std::pair<std::string, Handler>> routes_;
  std::vector<HttpRequest> seen_;
  std::vector<Pending> pending_;
};

} // namespace engine
