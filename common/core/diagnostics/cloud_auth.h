// Pieces of the cloud sign-in: PKCE values, addresses and their queries, the header JSON
// form, and what may be written of an address.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace common {

// ---- PKCE (S256)
// Unpadded base64url of `bytes` bytes from the system's cryptographic random source; empty
// when the source fails.
std::string randomUrlSafe(size_t bytes);
// A code verifier of 43 characters.
std::string makeCodeVerifier();
// base64url(SHA-256(verifier)), unpadded.
std::string codeChallengeS256(const std::string& verifier);
std::string base64Url(const std::string& data);

// ---- addresses
struct ParsedUrl {
  std::string scheme, host, path, query, fragment;
  std::optional<int> port;
};
// Splits "scheme://host[:port]/path?query#fragment" with the engine's address parser (an IPv6
// host without its brackets); nothing for an address without a scheme and host, with a bad
// port or with a user part.
std::optional<ParsedUrl> parseUrl(const std::string& url);
// The fields of a query (or a form body), percent-decoded, "+" as a blank; the first of a
// repeated name wins.
std::map<std::string, std::string> queryFields(const std::string& query);
// name=value pairs percent-encoded and joined by "&".
std::string formEncode(const std::vector<std::pair<std::string, std::string>>& fields);
// A service address: https, or http to a loopback host only, as the engine's request check.
bool isServiceAddress(const std::string& url);

// ---- header JSON: every non-ASCII and control character as \u, since a header carries
// neither. Invalid UTF-8 becomes U+FFFD.
std::string headerJson(const nlohmann::json& value);

// The address with the values of the sign-in's secret fields (code, state, tokens, verifier,
// challenge) replaced by "***", in the query and the fragment.
std::string redactAddress(const std::string& url);

} // namespace common
