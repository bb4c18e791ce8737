// Which addresses a request may go to: http and https only, plain http only to loopback.
#pragma once

#include <string>
#include <string_view>

namespace engine {

struct UrlCheck {
  bool ok = false;
  std::string scheme; // lower case
  std::string host;   // as the URL parser gives it ("[::1]" for IPv6)
  bool loopback = false;
  std::string reason; // why a refused address was refused
};

// Parses with the same parser the transfer uses, so a user part ("http://127.0.0.1@host/")
// cannot make the check see another host than the one connected to.
UrlCheck checkRequestUrl(const std::string& url, bool allowPlainHttp);

// "localhost", 127.0.0.0/8 written as a dotted quad, and ::1.
bool isLoopbackHost(std::string_view host);

// Addresses the system browser may open: http and https with a host.
bool isBrowsableUrl(const std::string& url);

} // namespace engine
