// Routed stub transport.
#include "engine/net/stub_transport.h"

#include <algorithm>

namespace engine {

// Answers requests from registered handlers, with no network behind them. start() picks a route,
// runs its handler at once and stores the complete response with the time it falls due; poll()
// delivers what is due on the clock, and cancel() drops what still waits. Nothing is delivered
// from inside start(), even without a delay.
void StubTransport::route(std::string urlPrefix, Handler handler) {
  routes_.emplace_back(std::move(urlPrefix), std::move(handler));
}

void StubTransport::start(RequestId id, const CheckedRequest& checked, Done done) {
  const HttpRequest& req = checked.request;
  seen_.push_back(req);
  const Handler* best = nullptr;
  size_t bestLen = 0;
  for (const auto& [prefix, h] : routes_) {
    // The >= lets the later of two equal prefixes win, so a route can be replaced by adding it
    // again.
    if (req.url.rfind(prefix, 0) == 0 && (!best || prefix.size() >= bestLen)) {
      best = &h;
      bestLen = prefix.size();
    }
  }
  const int64_t now = clock_.nowMs();
  HttpResponse r;
  r.url = req.url;
  if (!best) {
    r.isError = true;
    r.errorMessage = "no route for " + req.url;
    pending_.push_back({id, now, std::move(r), std::move(done)});
    return;
  }
  StubReply reply = (*best)(req);
  int64_t due = now + std::max<int64_t>(reply.delayMs, 0);
  // A delay equal to the time-out counts as timed out: with timeoutMs 100, a delay of 99 is
  // answered at 99 and a delay of 100 fails at 100.
  if (reply.hang || reply.delayMs >= req.timeoutMs) {
    due = now + req.timeoutMs;
    r.isError = true;
    r.timedOut = true;
    r.errorMessage = "timed out after " + std::to_string(req.timeoutMs) + " ms";
  } else if (reply.transportError) {
    r.isError = true;
    r.errorMessage = reply.errorMessage;
  } else {
    r.status = reply.status;
    r.headers = std::move(reply.headers);
    r.body = std::move(reply.body);
  }
  pending_.push_back({id, due, std::move(r), std::move(done)});
}

void StubTransport::cancel(RequestId id) {
  std::erase_if(pending_, [id](const Pending& p) { return p.id == id; });
}

bool StubTransport::poll() {
  const int64_t now = clock_.nowMs();
  std::vector<Pending> due;
  // Stable: replies due at the same time arrive in the order their requests started.
  auto split = std::stable_partition(pending_.begin(), pending_.end(),
                                     [now](const Pending& p) { return p.due > now; });
  // Due entries leave pending_ before any callback runs, as a callback may start or cancel
  // requests and so change that vector.
  due.assign(std::make_move_iterator(split), std::make_move_iterator(pending_.end()));
  pending_.erase(split, pending_.end());
  // After a clock jump from 0 to 100, a reply due at 30 comes before one due at 80, whichever
  // request started first.
  std::stable_sort(due.begin(), due.end(),
                   [](const Pending& a, const Pending& b) { return a.due < b.due; });
  for (auto& p : due)
    if (p.done) p.done(std::move(p.response));
  return !pending_.empty();
}

} // namespace engine
