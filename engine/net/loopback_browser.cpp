// The loopback browser of headless runs: libcurl's easy interface, one hop at a time.
#include "engine/net/loopback_browser.h"

#include <chrono>
#include <future>
#include <thread>

#include <curl/curl.h>

#include "engine/net/url_policy.h"
#include "engine/runtime/runtime.h"

namespace engine {

namespace {
// Fetches a loopback address with blocking libcurl calls and follows redirects by hand, so that
// each hop passes checkRequestUrl() before it is fetched. browseLoopback() does this on the
// calling thread. browseLoopbackPumping() moves it to a worker and ticks the runtime meanwhile, so
// that a listener pumped by the same runtime can answer.
size_t collect(char* data, size_t size, size_t n, void* out) {
  static_cast<std::string*>(out)->append(data, size * n);
  return size * n;
}
} // namespace

BrowseResult browseLoopback(const std::string& start, int maxRedirects) {
  BrowseResult r;
  std::string url = start;
  // Hop 0 is the first address, so maxRedirects = 5 allows six fetches; a redirect from the sixth
  // ends in the error after the loop.
  for (int hop = 0; hop <= maxRedirects; ++hop) {
    const auto check = checkRequestUrl(url, false);
    if (!check || !check->loopback) {
      r.error = "not a loopback address: " + (check ? check->host : check.error());
      return r;
    }
    r.visited.push_back(url);
    CURL* curl = curl_easy_init();
    if (!curl) {
      r.error = "no transfer handle";
      return r;
    }
    std::string body;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, 5000L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 10000L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    const CURLcode rc = curl_easy_perform(curl);
    long status = 0;
    char* next = nullptr;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &next);
    // Copied before the cleanup, because the string next points to belongs to the handle.
    const std::string nextUrl = next ? next : "";
    curl_easy_cleanup(curl);
    if (rc != CURLE_OK) {
      r.error = curl_easy_strerror(rc);
      return r;
    }
    r.status = static_cast<int>(status);
    r.body = body;
    // ok means that a final reply arrived, whatever its status: a 404 ends here, and so does a 3xx
    // that names no target.
    if (status < 300 || status >= 400 || nextUrl.empty()) {
      r.ok = true;
      return r;
    }
    url = nextUrl;
  }
  r.error = "too many redirects";
  return r;
}

BrowseResult browseLoopbackPumping(Runtime& rt, const std::string& url, int timeoutMs) {
  auto task = std::async(std::launch::async, [url] { return browseLoopback(url); });
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  // The short wait paces the ticks, so the loop neither spins nor starves the runtime.
  while (task.wait_for(std::chrono::milliseconds(2)) != std::future_status::ready) {
    rt.tick();
    if (std::chrono::steady_clock::now() > until) {
      // The transfer's own time-outs end the worker soon after.
      BrowseResult late = task.get();
      if (late.error.empty()) late.error = "timed out";
      return late;
    }
  }
  return task.get();
}

} // namespace engine
