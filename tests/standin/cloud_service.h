// The stand-in's cloud-storage service: an authorisation that approves at once, a token
// endpoint checking PKCE, and a small file tree in memory behind Bearer tokens.
#pragma once

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

namespace standin {

class CloudService {
public:
  static constexpr const char* PREFIX = "/cloud";
  static constexpr const char* CLIENT_ID = "velbora-standin-client";

  CloudService();
  // Adds the routes under PREFIX; call before any catch-all route.
  void registerRoutes(httplib::Server& http);
  // The `cloud` section of "Services.json" for a server at base ("http://127.0.0.1:PORT").
  static nlohmann::json servicesSection(const std::string& base);

  // Tests: every access token issued so far stops working (as on expiry).
  void expireAccessTokens();
  std::map<std::string, std::string> files() const;
  int authorizations() const;
  int tokenGrants() const; // codes exchanged plus refreshes, the accepted ones
  // Every request target and Authorization-free header line seen, for leak checks.
  std::vector<std::string> seen() const;

private:
  struct Grant {
    std::string clientId, redirectUri, challenge;
    bool used = false;
  };
  std::string issue(const std::string& prefix);
  bool authorised(const std::string& header);
  // The file a request's Dropbox-API-Arg names; end() after answering 409 when there is none.
  std::map<std::string, std::string>::iterator fileOf(const httplib::Request& req,
                                                      httplib::Response& res);

  mutable std::mutex mutex_;
  std::map<std::string, Grant> codes_;
  std::set<std::string> access_, refresh_;
  std::map<std::string, std::string> files_;
  int authorizations_ = 0, grants_ = 0;
  unsigned long next_ = 1;
  std::vector<std::string> seen_;
};

} // namespace standin
