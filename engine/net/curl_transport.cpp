// libcurl multi transport: non-blocking transfers polled from the main thread.
#include "engine/net/curl_transport.h"

#include <map>
#include <string>
#include <vector>

#include <curl/curl.h>

namespace engine {

namespace {

// Runs HTTP transfers through one libcurl multi handle without blocking. start() sets up an easy
// handle and keeps its Transfer in transfers_, or in failed_ when the setup fails; poll() moves
// the transfers on, fills in status and errors, and hands each finished response to its done
// callback. libcurl holds raw pointers into the Transfer (private data, error buffer, callback
// data), so it stays at one heap address, and release() must detach the handle before it is
// destroyed. The body and header callbacks record why they stopped a transfer in refused, which
// poll() turns into an error.
struct Transfer {
  RequestId id = 0;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  HttpTransport::Done done;
  HttpResponse response;
  size_t limit = NET_REPLY_LIMIT;
  size_t headerBytes = 0;
  const char* refused = nullptr; // why a callback stopped the transfer
  char error[CURL_ERROR_SIZE] = {0};
};

// Stores one header line as a pair: "Content-Type: text/html\r\n" becomes "Content-Type" and
// "text/html". A line with no colon, such as the blank one that ends the headers, is ignored.
void keepHeader(Transfer& t, std::string line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
    line.pop_back();
  // Each reply (one per redirect) starts with its status line; keep the last reply's headers.
  if (line.rfind("HTTP/", 0) == 0) {
    t.response.headers.clear();
  } else if (auto colon = line.find(':'); colon != std::string::npos) {
    size_t v = colon + 1;
    while (v < line.size() && (line[v] == ' ' || line[v] == '\t'))
      ++v;
    t.response.headers.emplace_back(line.substr(0, colon), line.substr(v));
  }
}

// The callbacks run inside libcurl: nothing may throw out of them. Returning less than was
// handed over makes libcurl end the transfer with a write error.
size_t onBody(char* data, size_t size, size_t n, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t len = size * n;
  // Written as a subtraction because a sum could overflow; the body never grows past the limit, so
  // the difference cannot wrap. With a limit of 100 and 90 bytes held, a chunk of 10 passes and
  // one of 11 is refused.
  if (len > t->limit - t->response.body.size()) {
    t->refused = NET_TOO_LARGE;
    return 0;
  }
  try {
    t->response.body.append(data, len);
  } catch (...) {
    t->refused = "out of memory for the reply";
    return 0;
  }
  return len;
}

size_t onHeader(char* data, size_t size, size_t n, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t len = size * n;
  // Not reset between replies, so a whole redirect chain shares one header allowance, counted
  // apart from the body.
  t->headerBytes += len;
  if (t->headerBytes > t->limit) {
    t->refused = NET_TOO_LARGE;
    return 0;
  }
  try {
    keepHeader(*t, std::string(data, len));
  } catch (...) {
    t->refused = "out of memory for the reply";
    return 0;
  }
  return len;
}

class CurlTransport final : public HttpTransport {
public:
  explicit CurlTransport(std::string extraCaFile) : caFile_(std::move(extraCaFile)) {
    curl_global_init(CURL_GLOBAL_DEFAULT); // counted by libcurl; matched in the destructor
    multi_ = curl_multi_init();
  }
  ~CurlTransport() override {
    // The easy handles have to leave the multi handle before it is cleaned up. Transfers still in
    // flight are dropped without calling done.
    for (auto& [id, t] : transfers_)
      release(*t);
    transfers_.clear();
    curl_multi_cleanup(multi_);
    curl_global_cleanup();
  }

  void start(RequestId id, const CheckedRequest& checked, Done done) override {
    const HttpRequest& req = checked.request;
    auto t = std::make_unique<Transfer>();
    t->id = id;
    t->done = std::move(done);
    t->response.url = req.url;
    t->limit = req.maxReplyBytes > 0 ? req.maxReplyBytes : NET_REPLY_LIMIT;
    t->easy = curl_easy_init();
    if (!t->easy) {
      failLater(std::move(t), "cannot start a transfer");
      return;
    }
    CURL* e = t->easy;
    curl_easy_setopt(e, CURLOPT_URL, req.url.c_str());
    // Lets poll() find the Transfer again from a finished easy handle.
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->error);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, req.allowPlainHttp ? "http,https" : "https");
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    // The file joins the system's authorities, which stay trusted through their folder.
    if (!caFile_.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, caFile_.c_str());
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(req.connectTimeoutMs));
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(req.timeoutMs));
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    if (checked.loopback) curl_easy_setopt(e, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());

    if (req.method == "POST" || !req.body.empty()) {
      // The size has to be set first: COPYPOSTFIELDS copies at once, and without a size it would
      // stop at the first zero byte of a binary body.
      curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(req.body.size()));
      curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, req.body.data());
      // Post fields turn the request into a POST, so another method with a body, such as PUT, gets
      // its name put back.
      if (req.method != "POST") curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, req.method.c_str());
      // No "100-continue" round trip: small servers never answer it and the body waits.
      t->headers = curl_slist_append(t->headers, "Expect:");
    } else if (req.method == "HEAD") {
      // With only a custom method name, libcurl would wait for a body that a HEAD reply does not
      // bring.
      curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
    } else if (req.method != "GET") {
      curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, req.method.c_str());
    }
    for (const auto& [k, v] : req.headers) {
      // "Name;" is libcurl's way of sending a header with an empty value.
      std::string line = v.empty() ? k + ";" : k + ": " + v;
      t->headers = curl_slist_append(t->headers, line.c_str());
    }
    // libcurl keeps the pointer and does not copy the list, so the Transfer holds it until
    // release() has cleaned up the easy handle.
    if (t->headers) curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);

    if (curl_multi_add_handle(multi_, e) != CURLM_OK) {
      failLater(std::move(t), "cannot queue the transfer");
      return;
    }
    transfers_[id] = std::move(t);
  }

  void cancel(RequestId id) override {
    auto it = transfers_.find(id);
    if (it != transfers_.end()) {
      release(*it->second);
      transfers_.erase(it);
    }
    // A request that failed inside start() may still be waiting here for the next poll().
    std::erase_if(failed_, [id](const auto& t) { return t->id == id; });
  }

  bool poll() override {
    std::vector<std::unique_ptr<Transfer>> finished;
    // Swapped out so that a failure queued by a completion below waits for the next poll() and
    // does not change the list being walked.
    finished.swap(failed_);
    if (!transfers_.empty()) {
      int running = 0;
      curl_multi_perform(multi_, &running);
      int left = 0;
      while (CURLMsg* m = curl_multi_info_read(multi_, &left)) {
        if (m->msg != CURLMSG_DONE) continue;
        Transfer* raw = nullptr;
        curl_easy_getinfo(m->easy_handle, CURLINFO_PRIVATE, &raw);
        if (!raw) continue;
        auto it = transfers_.find(raw->id);
        if (it == transfers_.end()) continue;
        HttpResponse& r = raw->response;
        long status = 0;
        curl_easy_getinfo(raw->easy, CURLINFO_RESPONSE_CODE, &status);
        r.status = static_cast<int>(status);
        // Tested before the libcurl result, because a refusal also arrives there as a plain write
        // error and would lose its own message.
        if (raw->refused) {
          // Never a partial success: what came before the limit goes too.
          r.isError = true;
          r.errorMessage = raw->refused;
          r.body = std::string();
        } else if (m->data.result != CURLE_OK) {
          r.isError = true;
          r.timedOut = m->data.result == CURLE_OPERATION_TIMEDOUT;
          r.errorMessage = raw->error[0] ? raw->error : curl_easy_strerror(m->data.result);
        }
        // Removing the handle invalidates the message m points to, so its result has to be read
        // before this.
        release(*raw);
        finished.push_back(std::move(it->second));
        transfers_.erase(it);
      }
    }
    // Completions run after the multi handle is left alone, so they may start or cancel
    // requests freely.
    for (auto& t : finished)
      if (t->done) t->done(std::move(t->response));
    return !transfers_.empty() || !failed_.empty();
  }

private:
  // Can run twice on one Transfer: both pointers are nulled, and libcurl accepts a null list.
  void release(Transfer& t) {
    if (t.easy) {
      curl_multi_remove_handle(multi_, t.easy);
      curl_easy_cleanup(t.easy);
      t.easy = nullptr;
    }
    curl_slist_free_all(t.headers);
    t.headers = nullptr;
  }

  // Keeps the rule that done is never called from inside start(): the error waits in failed_ until
  // poll() delivers it.
  void failLater(std::unique_ptr<Transfer> t, const char* why) {
    release(*t);
    t->response.isError = true;
    t->response.errorMessage = why;
    failed_.push_back(std::move(t));
  }

  std::string caFile_;
  CURLM* multi_ = nullptr;
  std::map<RequestId, std::unique_ptr<Transfer>> transfers_;
  std::vector<std::unique_ptr<Transfer>> failed_;
};

} // namespace

std::unique_ptr<HttpTransport> makeCurlTransport(const std::string& extraCaFile) {
  return std::make_unique<CurlTransport>(extraCaFile);
}

} // namespace engine
