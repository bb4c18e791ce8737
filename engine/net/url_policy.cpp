// Address checks on libcurl's URL parser.
#include "engine/net/url_policy.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstring>
#include <memory>

#include <curl/curl.h>

#include "engine/runtime/ascii.h"

namespace engine {

namespace {

// Splits addresses with libcurl and decides which may be requested. parseAddress() accepts any
// scheme as long as there is a host; checkRequestUrl() builds on it, adds the loopback test and
// applies the scheme rules, and isBrowsableUrl() is that same check with plain http allowed.
// encodePathSegment() stands apart and builds text for an address. UrlDeleter frees the parser
// handle on every return.
struct UrlDeleter {
  void operator()(CURLU* u) const { curl_url_cleanup(u); }
};

// With flags 0 a part comes back undecoded and a port only if one was written, so nullopt means
// absent. libcurl allocates the text, which is copied and then freed with curl_free.
std::optional<std::string> part(CURLU* u, CURLUPart which) {
  char* out = nullptr;
  if (curl_url_get(u, which, &out, 0) != CURLUE_OK || !out) return std::nullopt;
  std::string s(out);
  curl_free(out);
  return s;
}

} // namespace

Result<Address> parseAddress(const std::string& url) {
  std::unique_ptr<CURLU, UrlDeleter> u(curl_url());
  if (!u) return fail("no address parser");
  // Without a scheme the parser would guess one; an address here always names its own.
  if (url.find("://") == std::string::npos) return fail("no scheme");
  // The flag lets schemes libcurl does not support through, so that checkRequestUrl() can refuse
  // them by name rather than as malformed.
  if (curl_url_set(u.get(), CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
    return fail("malformed");
  Address a;
  a.scheme = asciiLower(part(u.get(), CURLUPART_SCHEME).value_or(""));
  a.host = asciiLower(part(u.get(), CURLUPART_HOST).value_or(""));
  if (a.scheme.empty() || a.host.empty()) return fail("no host");
  if (auto port = part(u.get(), CURLUPART_PORT)) {
    a.port = std::stoi(*port); // digits only, at most 65535: the parser checked them
    if (*a.port < 1) return fail("port 0");
  }
  if (auto path = part(u.get(), CURLUPART_PATH); path && !path->empty()) a.path = std::move(*path);
  a.query = part(u.get(), CURLUPART_QUERY).value_or("");
  a.fragment = part(u.get(), CURLUPART_FRAGMENT).value_or("");
  a.hasUser = part(u.get(), CURLUPART_USER).has_value();
  return a;
}

bool isLoopbackHost(std::string_view host) {
  std::string h = asciiLower(std::string(host));
  if (h == "localhost") return true;
  if (h.size() > 2 && h.front() == '[' && h.back() == ']') h = h.substr(1, h.size() - 2);
  in_addr v4{};
  if (inet_pton(AF_INET, h.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
  in6_addr v6{};
  // Only ::1 itself matches; an IPv4 loopback address mapped into IPv6 does not.
  if (inet_pton(AF_INET6, h.c_str(), &v6) == 1)
    return std::memcmp(&v6, &in6addr_loopback, sizeof v6) == 0;
  return false;
}

Result<UrlTarget> checkRequestUrl(const std::string& url, bool allowPlainHttp) {
  const auto a = parseAddress(url);
  if (!a) return fail("not a valid address: " + url);
  UrlTarget t{a->scheme, a->host, isLoopbackHost(a->host)};
  if (t.scheme == "http" && !t.loopback && !allowPlainHttp)
    return fail("plain http refused for " + t.host + " (https required)");
  if (t.scheme != "https" && t.scheme != "http") return fail("scheme not allowed: " + t.scheme);
  return t;
}

bool isBrowsableUrl(const std::string& url) { return checkRequestUrl(url, true).ok(); }

std::string encodePathSegment(std::string_view segment) {
  static const char* const HEX = "0123456789ABCDEF";
  std::string out;
  for (const char ch : segment) {
    // Unsigned, so that a byte from 0x80 up gives a valid index into HEX: 0xC3 gives 12 and 3,
    // written "%C3".
    const auto c = static_cast<unsigned char>(ch);
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
        c == '.' || c == '_' || c == '~') {
      out += ch;
    } else {
      out += '%';
      out += HEX[c >> 4];
      out += HEX[c & 15];
    }
  }
  return out;
}

} // namespace engine
