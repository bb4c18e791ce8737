// Address checks on libcurl's URL parser.
#include "engine/net/url_policy.h"

#include <algorithm>
#include <memory>

#include <curl/curl.h>

#include "engine/runtime/ascii.h"

namespace engine {

namespace {

struct UrlDeleter {
  void operator()(CURLU* u) const { curl_url_cleanup(u); }
};

std::string part(CURLU* u, CURLUPart which) {
  char* out = nullptr;
  if (curl_url_get(u, which, &out, 0) != CURLUE_OK || !out) return {};
  std::string s(out);
  curl_free(out);
  return s;
}

bool isDottedQuadLoopback(std::string_view h) {
  int parts = 0;
  size_t i = 0;
  int first = -1;
  while (i <= h.size()) {
    size_t j = h.find('.', i);
    if (j == std::string_view::npos) j = h.size();
    std::string_view p = h.substr(i, j - i);
    if (p.empty() || p.size() > 3) return false;
    int v = 0;
    for (char c : p) {
      if (c < '0' || c > '9') return false;
      v = v * 10 + (c - '0');
    }
    if (v > 255) return false;
    if (parts == 0) first = v;
    ++parts;
    i = j + 1;
  }
  return parts == 4 && first == 127;
}

} // namespace

bool isLoopbackHost(std::string_view host) {
  std::string h = engine::asciiLower(std::string(host));
  if (h == "localhost" || h == "::1" || h == "[::1]") return true;
  return isDottedQuadLoopback(h);
}

UrlCheck checkRequestUrl(const std::string& url, bool allowPlainHttp) {
  UrlCheck r;
  std::unique_ptr<CURLU, UrlDeleter> u(curl_url());
  if (!u ||
      curl_url_set(u.get(), CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
    r.reason = "not a valid address: " + url;
    return r;
  }
  r.scheme = engine::asciiLower(part(u.get(), CURLUPART_SCHEME));
  r.host = part(u.get(), CURLUPART_HOST);
  if (r.host.empty()) {
    r.reason = "no host in address: " + url;
    return r;
  }
  r.loopback = isLoopbackHost(r.host);
  if (r.scheme == "https") {
    r.ok = true;
  } else if (r.scheme == "http") {
    r.ok = r.loopback || allowPlainHttp;
    if (!r.ok) r.reason = "plain http refused for " + r.host + " (https required)";
  } else {
    r.reason = "scheme not allowed: " + r.scheme;
  }
  return r;
}

bool isBrowsableUrl(const std::string& url) {
  UrlCheck c = checkRequestUrl(url, true);
  return c.ok;
}

} // namespace engine
