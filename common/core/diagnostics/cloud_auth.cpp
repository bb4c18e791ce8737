// PKCE with OpenSSL's random source and SHA-256, address parsing and the header JSON form.
#include "common/core/diagnostics/cloud_auth.h"

#include <algorithm>
#include <cstdio>

#include <openssl/rand.h>
#include <openssl/sha.h>

#include "common/core/qv.h"
#include "common/core/text.h"
#include "engine/net/url_policy.h"
#include "engine/runtime/ascii.h"

namespace common {

// Supplies the building blocks of a PKCE sign-in and reads the cloud client's settings. A sign-in
// first makes a verifier and then derives the challenge from that same text; both leave through
// base64Url. Other helpers take addresses and queries apart, build form bodies, write JSON fit for
// a header and mask secret fields before an address is logged. readCloudConfig accepts an address
// only if isServiceAddress does. The functions share no state beyond the coding helpers of QV.
std::string base64Url(const std::string& data) { return text::encode64(data, false); }

// Six bits go into each character, rounded up: 16 bytes give 22 characters.
std::string randomUrlSafe(size_t bytes) {
  std::string raw(bytes, '\0');
  // RAND_bytes reports success only with 1. On anything else the buffer must not be used, as it
  // may still hold its zero fill.
  if (RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), static_cast<int>(bytes)) != 1)
    return {};
  return base64Url(raw);
}

// Passes on the empty text of a failed random source. Callers have to test for it, since
// codeChallengeS256 hashes an empty verifier like any other.
std::string makeCodeVerifier() { return randomUrlSafe(32); } // 32 bytes: 43 characters

// Hashes the verifier's characters as sent, not the random bytes behind them.
std::string codeChallengeS256(const std::string& verifier) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(verifier.data()), verifier.size(), digest);
  // The length is given explicitly because a digest may contain zero bytes.
  return base64Url(std::string(reinterpret_cast<const char*>(digest), sizeof digest));
}

std::optional<ParsedUrl> parseUrl(const std::string& url) {
  const auto a = engine::parseAddress(url);
  // A user part is never ours to follow.
  if (!a || a->hasUser) return std::nullopt;
  // Filled by position, so the order must match the fields of ParsedUrl.
  ParsedUrl u{a->scheme, a->host, a->path, a->query, a->fragment, a->port};
  // "[::1]" becomes "::1"; the size test leaves a bare "[]" alone.
  if (u.host.size() > 2 && u.host.front() == '[' && u.host.back() == ']')
    u.host = u.host.substr(1, u.host.size() - 2);
  return u;
}

std::map<std::string, std::string> queryFields(const std::string& query) {
  std::map<std::string, std::string> out;
  size_t start = 0;
  // start ends at size + 1 after the last piece, which stops the loop even when the query is empty
  // or ends in "&".
  while (start <= query.size()) {
    size_t end = query.find('&', start);
    if (end == std::string::npos) end = query.size();
    const std::string part = query.substr(start, end - start);
    if (!part.empty()) {
      const size_t eq = part.find('=');
      // Decoding comes after the splitting, so an encoded "&" or "=" stays inside its value. Only
      // the first "=" splits: "a=b=c" gives a the value "b=c".
      const std::string name = QV.url_decode(part.substr(0, eq));
      const std::string value = eq == std::string::npos ? "" : QV.url_decode(part.substr(eq + 1));
      out.emplace(name, value);
    }
    start = end + 1;
  }
  return out;
}

std::string formEncode(const std::vector<std::pair<std::string, std::string>>& fields) {
  std::string out;
  // Each pair adds at least "=", so an empty out marks the first pair even if its name is empty.
  // Order and repeated names are kept.
  for (const auto& [name, value] : fields)
    out += (out.empty() ? "" : "&") + QV.url_encode(name) + "=" + QV.url_encode(value);
  return out;
}

bool isServiceAddress(const std::string& url) {
  const auto a = engine::parseAddress(url);
  return a && !a->hasUser && engine::checkRequestUrl(url, false).ok();
}

std::string headerJson(const nlohmann::json& value) {
  // The replace handler keeps dump from throwing on invalid UTF-8.
  const std::string dumped = value.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
  // dump already writes non-ASCII as \u; its short escapes of control characters and a raw
  // DEL are what is left.
  std::string out;
  out.reserve(dumped.size());
  auto code = [&](unsigned c) {
    // Six characters and the terminator fit in the eight bytes.
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\u%04x", c);
    out += buf;
  };
  for (size_t i = 0; i < dumped.size(); ++i) {
    const char c = dumped[i];
    if (c == '\\' && i + 1 < dumped.size()) {
      // Takes the escape as a pair, so an escaped backslash followed by the letter n is not
      // mistaken for a line break.
      const char n = dumped[++i];
      switch (n) {
      case 'b':
        code(0x08);
        break;
      case 'f':
        code(0x0c);
        break;
      case 'n':
        code(0x0a);
        break;
      case 'r':
        code(0x0d);
        break;
      case 't':
        code(0x09);
        break;
      default:
        out += c, out += n;
      }
    } else if (c == 0x7f) {
      code(0x7f);
    } else {
      out += c;
    }
  }
  return out;
}

// A query "code=abc&x=1" becomes "code=***&x=1"; names and order remain readable.
std::string redactAddress(const std::string& url) {
  static const char* SECRET[] = {
      "code",           "state", "access_token",  "refresh_token", "code_verifier",
      "code_challenge", "token", "client_secret", "oauth_token",   "oauth_token_secret"};
  auto redactPart = [](const std::string& part) {
    std::string out;
    size_t start = 0;
    while (start <= part.size()) {
      size_t end = part.find('&', start);
      if (end == std::string::npos) end = part.size();
      std::string piece = part.substr(start, end - start);
      const size_t eq = piece.find('=');
      if (eq != std::string::npos) {
        // Compares the decoded name, so a percent-encoded spelling is masked too. The match is
        // case-sensitive.
        const std::string name = QV.url_decode(piece.substr(0, eq));
        if (std::find(std::begin(SECRET), std::end(SECRET), name) != std::end(SECRET))
          piece = piece.substr(0, eq + 1) + "***";
      }
      out += (start == 0 ? "" : "&") + piece;
      start = end + 1;
    }
    return out;
  };
  std::string base = url, fragment;
  bool hasFragment = false;
  // The fragment is cut off first, because a "?" after the "#" belongs to it and must not be taken
  // for the start of the query.
  if (const size_t h = base.find('#'); h != std::string::npos) {
    fragment = redactPart(base.substr(h + 1));
    hasFragment = true;
    base.resize(h);
  }
  if (const size_t q = base.find('?'); q != std::string::npos)
    base = base.substr(0, q + 1) + redactPart(base.substr(q + 1));
  return hasFragment ? base + "#" + fragment : base;
}

} // namespace common

// ---- the "cloud" section of the services file

#include "common/core/diagnostics/service_config.h"

namespace common {

// A refused value leaves the field of cfg as it was and adds one line to problems, which may be
// null. A missing section is not a problem and adds none.
void readCloudConfig(const nlohmann::json& obj, CloudConfig& cfg, std::string* problems) {
  const auto it = obj.find("cloud");
  if (it == obj.end()) return;
  auto note = [&](const std::string& line) {
    if (problems) *problems += line + "\n";
  };
  if (!it->is_object()) {
    note("cloud is not an object; the cloud client stays off");
    return;
  }
  if (const auto k = it->find("appKey"); k != it->end()) {
    if (k->is_string() && !k->get<std::string>().empty() && k->get<std::string>().size() <= 256)
      cfg.appKey = k->get<std::string>();
    else
      note("cloud.appKey is not a text; ignored");
  }
  // Ties each key to its field; a further address needs only a row here.
  struct Address {
    const char* key;
    std::string* field;
  } const addresses[] = {{"authorizeUrl", &cfg.authorizeUrl},
                         {"tokenUrl", &cfg.tokenUrl},
                         {"apiBase", &cfg.apiBase},
                         {"contentBase", &cfg.contentBase}};
  for (const Address& a : addresses) {
    const auto v = it->find(a.key);
    if (v == it->end()) continue;
    if (v->is_string() && isServiceAddress(v->get<std::string>()) &&
        v->get<std::string>().find_first_of("?#") == std::string::npos) {
      *a.field = v->get<std::string>();
      // Drops trailing slashes, so a path "/v1//" is stored as "/v1".
      while (!a.field->empty() && a.field->back() == '/')
        a.field->pop_back();
    } else {
      note(std::string("cloud.") + a.key +
           " is not an https address (http only to loopback); ignored");
    }
  }
}

} // namespace common
