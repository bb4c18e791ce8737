// Request policy, time-out defaults, downloads and the main-thread completion pump.
#include "engine/net/network.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "engine/net/url_policy.h"

namespace engine {

// Gives each request an id, hands it to the transport and reports its result from pump().
// request() checks the address and headers; a request that fails is parked in refused_ with a
// ready error response, and one that passes goes to the transport. pump() completes the parked
// ones first, then polls the transport, whose callbacks lead to finish(). live_ is the shared
// gate: cancel() and finish() both erase the id, and whichever comes first wins, so a completion
// runs at most once.
std::string HttpResponse::header(const std::string& name) const {
  auto same = [](const std::string& a, const std::string& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
             return std::tolower(x) == std::tolower(y);
           });
  };
  for (const auto& [k, v] : headers)
    if (same(k, name)) return v;
  return {};
}

namespace {

bool isPlainFileName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  // The explicit length 3 keeps the NUL in the set; built from the bare literal, the string would
  // end before it. Dots inside a longer name pass: "a..b" is plain.
  return name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

// A line break in a header would let a value add headers of its own, or a body.
bool headersAreClean(const HttpHeaders& headers) {
  const std::string bad("\r\n\0", 3);
  // Names are held to more than values: a colon or a space would end the name early on the wire,
  // while a value may hold both, or be empty.
  for (const auto& [k, v] : headers)
    if (k.empty() || k.find_first_of(bad + ": ") != std::string::npos ||
        v.find_first_of(bad) != std::string::npos)
      return false;
  return true;
}

} // namespace

Network::Network(Runtime& rt, std::unique_ptr<HttpTransport> transport)
    : rt_(rt), transport_(std::move(transport)) {
  pumpId_ = rt_.addPump([this] { return pump(); });
}

Network::~Network() {
  // The pump goes first because its lambda holds this; the callbacks given to the transport hold
  // it too, so they are cancelled next.
  rt_.removePump(pumpId_);
  for (RequestId id : live_)
    transport_->cancel(id);
}

RequestId Network::request(HttpRequest req, HttpCompletion done) {
  const RequestId id = nextId_++;
  live_.insert(id);
  if (req.connectTimeoutMs <= 0) req.connectTimeoutMs = NET_CONNECT_TIMEOUT_MS;
  if (req.timeoutMs <= 0) req.timeoutMs = NET_TOTAL_TIMEOUT_MS;
  auto check = checkRequestUrl(req.url, req.allowPlainHttp);
  // An address error is kept when both are wrong, since the headers are looked at only after the
  // address passed.
  if (check && !headersAreClean(req.headers))
    check = fail("a header name or value holds a line break");
  if (!check) {
    HttpResponse r;
    r.isError = true;
    r.url = req.url;
    r.errorMessage = check.error();
    refused_.push_back({id, std::move(r), std::move(done)});
    return id;
  }
  CheckedRequest checked{std::move(req), check->loopback};
  transport_->start(id, checked, [this, id, done = std::move(done)](HttpResponse r) {
    finish(id, std::move(r), done);
  });
  return id;
}

RequestId Network::download(HttpRequest req, const std::string& fileName, Dir dir,
                            HttpCompletion done) {
  req.method = "GET";
  if (!isPlainFileName(fileName)) {
    // Takes its id from the same counter and enters live_ just as request() does, so cancel() and
    // inFlight() treat this refusal like any other request.
    const RequestId id = nextId_++;
    live_.insert(id);
    HttpResponse r;
    r.isError = true;
    r.url = req.url;
    r.errorMessage = "not a plain file name: " + fileName;
    refused_.push_back({id, std::move(r), std::move(done)});
    return id;
  }
  const std::filesystem::path target = rt_.folders().path(fileName, dir);
  return request(std::move(req), [target, done = std::move(done)](const HttpResponse& in) {
    HttpResponse r = in;
    // A 404 with a body is a completed transfer, not a transport error; marking it here keeps its
    // error page from being saved as the file.
    if (!r.isError && (r.status < 200 || r.status > 299)) {
      r.isError = true;
      r.errorMessage = "download refused with status " + std::to_string(r.status);
    }
    std::error_code ec;
    if (!r.isError) std::filesystem::create_directories(target.parent_path(), ec);
    if (!r.isError)
      if (const auto written = writeFileAtomic(target, r.body); !written) {
        r.isError = true;
        r.errorMessage = "cannot save " + target.string() + ": " + written.error();
      }
    if (!r.isError) r.fileName = target.string();
    done(r);
  });
}

bool Network::cancel(RequestId id) {
  // Erasing from live_ is what silences the completion: during pump() a refused entry may already
  // sit in its local queue, where the erase_if below cannot reach it, and finish() then drops it.
  if (live_.erase(id) == 0) return false;
  transport_->cancel(id);
  std::erase_if(refused_, [id](const Refused& r) { return r.id == id; });
  return true;
}

void Network::finish(RequestId id, HttpResponse response, const HttpCompletion& done) {
  // A request cancelled while its reply was already on the way is not reported.
  if (live_.erase(id) == 0) return;
  if (!done) return;
  rt_.errors().guard("network", [&] { done(response); });
}

bool Network::pump() {
  // Only those refused before this pump: a completion that starts a refused request sees
  // its completion on the next frame, like any other.
  std::deque<Refused> now;
  now.swap(refused_);
  for (auto& r : now)
    finish(r.id, std::move(r.response), r.done);
  // Completions run by this poll may park new refusals, so refused_ is looked at again afterwards
  // to report that work is left.
  const bool busy = transport_->poll();
  return busy || !refused_.empty();
}

} // namespace engine
