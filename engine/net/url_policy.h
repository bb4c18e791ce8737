// The one address check of the game: every address is split by libcurl's own URL parser, so
// what a check sees is what a transfer connects to, and one loopback rule holds everywhere.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/runtime/result.h"

namespace engine {

struct Address {
  std::string scheme; // lower case
  std::string host;   // lower case, as the parser gives it ("[::1]" for IPv6)
  std::optional<int> port;
  std::string path = "/"; // when none is written
  std::string query, fragment;
  bool hasUser = false; // a user part ("user@host")
};

// Fails for what is not an address with a scheme and a host.
Result<Address> parseAddress(const std::string& url);

// Where an address that passed the check leads.
struct UrlTarget {
  std::string scheme; // lower case
  std::string host;   // as the URL parser gives it ("[::1]" for IPv6)
  bool loopback = false;
};

// http and https only, plain http only to loopback unless the caller opts in. A user part
// ("http://127.0.0.1@host/") cannot make the check see another host than the one connected to.
// A refused address fails with the reason.
Result<UrlTarget> checkRequestUrl(const std::string& url, bool allowPlainHttp);

// This machine: "localhost", 127.0.0.0/8 read as numbers, and ::1 (bracketed or not).
bool isLoopbackHost(std::string_view host);

// Addresses the system browser may open: http and https with a host.
bool isBrowsableUrl(const std::string& url);

// One path segment with everything but the unreserved characters percent-encoded ("a b" is
// "a%20b", "/" is "%2F").
std::string encodePathSegment(std::string_view segment);

} // namespace engine
