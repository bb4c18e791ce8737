// The cloud service of the stand-in server, on cpp-httplib's threads (one lock for its state).
#include "tests/standin/cloud_service.h"

#include <openssl/sha.h>

#include <optional>
#include <random>

#include <httplib.h>

namespace standin {

namespace {
using Json = nlohmann::json;

// Its own base64url and SHA-256 check, so the game's PKCE is tested against another's.
std::string base64UrlOf(const unsigned char* data, size_t n) {
  static const char* A = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string out;
  unsigned v = 0;
  int bits = 0;
  for (size_t i = 0; i < n; ++i) {
    // Bits already written stay in v's high end; the mask with 63 drops them, so v is never
    // cleared. One byte 0xff gives 63 ('_') with 2 bits left over, and the tail step below makes
    // 48 ('w') of those.
    v = (v << 8) | data[i];
    bits += 8;
    while (bits >= 6) {
      out += A[(v >> (bits - 6)) & 63];
      bits -= 6;
    }
  }
  // The last 2 or 4 bits are filled with zeros on the right and no '=' follows. A 32-byte digest
  // has 256 bits, 42 full groups and 4 bits over, hence 43 characters.
  if (bits > 0) out += A[(v << (6 - bits)) & 63];
  return out;
}

// Encodes the raw digest bytes, not their hex text. The result has the 43 characters that the
// authorize route demands of a code_challenge, and the token route compares the two as strings.
std::string s256(const std::string& verifier) {
  unsigned char d[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(verifier.data()), verifier.size(), d);
  return base64UrlOf(d, sizeof d);
}

// Fills in the answer but does not end the handler: after an error the caller must still return.
void json(httplib::Response& res, int status, const Json& body) {
  res.status = status;
  res.set_content(body.dump(), "application/json");
}

Json metadata(const std::string& path, const std::string& bytes) {
  // "/decades/plan.txt" has its last slash at 8, so the name starts at 9, "plan.txt". Without a
  // slash npos + 1 wraps to 0 and the whole path is the name.
  return {{".tag", "file"},
          {"name", path.substr(path.rfind('/') + 1)},
          {"path_display", path},
          {"path_lower", path},
          {"size", bytes.size()}};
}

// The path of a Dropbox-API-Arg header, lower case as the service compares paths.
std::optional<std::string> argPath(const httplib::Request& req, Json* arg = nullptr) {
  // Parsing with exceptions off turns a missing or broken header into a discarded value, which
  // fails the is_object test and ends as nullopt instead of a throw on a server thread.
  const Json a = Json::parse(req.get_header_value("Dropbox-API-Arg"), nullptr, false);
  if (!a.is_object() || !a.contains("path") || !a["path"].is_string()) return std::nullopt;
  // Copied only once the checks have passed, so on nullopt the caller's Json is untouched and must
  // not be read as an object.
  if (arg) *arg = a;
  return a["path"].get<std::string>();
}
} // namespace

CloudService::CloudService() {
  // One file at the top and one in a folder, so a listing of the root can be told from a listing
  // of "/decades".
  files_["/notes.txt"] = "first notes";
  files_["/decades/plan.txt"] = "ten decades";
}

Json CloudService::servicesSection(const std::string& base) {
  const std::string root = base + PREFIX;
  return {{"appKey", CLIENT_ID},
          {"authorizeUrl", root + "/oauth2/authorize"},
          {"tokenUrl", root + "/oauth2/token"},
          {"apiBase", root + "/api"},
          {"contentBase", root + "/content"}};
}

// Changes next_ without locking, so the caller must hold mutex_. The counter keeps two tokens
// apart even if the random part repeats.
std::string CloudService::issue(const std::string& prefix) {
  // Unpredictable enough for a test server; never seen outside this machine.
  return prefix + std::to_string(next_++) + "-" + std::to_string(std::random_device{}());
}

// Reads access_ without locking; the guarded wrapper already holds mutex_, which is not recursive.
// The token is what follows "Bearer " and must match an issued one exactly.
bool CloudService::authorised(const std::string& header) {
  const std::string bearer = "Bearer ";
  return header.rfind(bearer, 0) == 0 && access_.count(header.substr(bearer.size())) > 0;
}

void CloudService::expireAccessTokens() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Refresh tokens are kept, so a client can recover from the 401 that follows through the
  // refresh_token grant.
  access_.clear();
}

std::map<std::string, std::string> CloudService::files() const {
  std::lock_guard<std::mutex> lock(mutex_);
  // A copy made under the lock, so a test can walk it while server threads go on changing the
  // original.
  return files_;
}
int CloudService::authorizations() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return authorizations_;
}
int CloudService::tokenGrants() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return grants_;
}
std::vector<std::string> CloudService::seen() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return seen_;
}

// Call with mutex_ held, and use the iterator only while it is held. A missing or malformed header
// gets the same 409 as an unknown path; on end() the answer is already written and the handler
// just returns.
std::map<std::string, std::string>::iterator CloudService::fileOf(const httplib::Request& req,
                                                                  httplib::Response& res) {
  const auto path = argPath(req);
  auto it = path ? files_.find(*path) : files_.end();
  if (it == files_.end()) json(res, 409, {{"error_summary", "path/not_found/"}});
  return it;
}

void CloudService::registerRoutes(httplib::Server& http) {
  const std::string root = PREFIX;
  // Takes no lock itself, as the handlers call it with mutex_ held. They call it before their
  // checks, so refused requests are listed too.
  auto note = [this](const httplib::Request& req) {
    std::string line = req.method + " " + req.target;
    for (const auto& [k, v] : req.headers)
      if (k != "Authorization") line += "\n" + k + ": " + v;
    seen_.push_back(line);
  };

  http.Get(root + "/oauth2/authorize", [this, note](const httplib::Request& req,
                                                    httplib::Response& res) {
    std::lock_guard<std::mutex> lock(mutex_);
    note(req);
    const std::string redirect = req.get_param_value("redirect_uri");
    // A request failing here gets a plain 400 and no redirect; no code is issued and
    // authorizations_ stays as it was.
    if (req.get_param_value("response_type") != "code" ||
        req.get_param_value("code_challenge_method") != "S256" ||
        req.get_param_value("client_id") != CLIENT_ID ||
        req.get_param_value("code_challenge").size() != 43 ||
        redirect.rfind("http://127.0.0.1:", 0) != 0) {
      json(res, 400, {{"error", "invalid_request"}});
      return;
    }
    const std::string code = issue("code-");
    // Ties the code to this redirect and challenge, which the token route compares later. The last
    // value marks it as not yet used.
    codes_[code] = {CLIENT_ID, redirect, req.get_param_value("code_challenge"), false};
    ++authorizations_;
    res.status = 302;
    // The client's state goes back with the code, so that it can match the answer to its own
    // request. Both are percent-encoded to survive inside a query.
    res.set_header("Location",
                   redirect + "?code=" + httplib::detail::encode_query_param(code) + "&state=" +
                       httplib::detail::encode_query_param(req.get_param_value("state")));
  });

  http.Post(root + "/oauth2/token", [this, note](const httplib::Request& req,
                                                 httplib::Response& res) {
    std::lock_guard<std::mutex> lock(mutex_);
    note(req);
    const std::string grant = req.get_param_value("grant_type");
    if (req.get_param_value("client_id") != CLIENT_ID) {
      json(res, 401, {{"error", "invalid_client"}});
      return;
    }
    if (grant == "authorization_code") {
      auto it = codes_.find(req.get_param_value("code"));
      if (it == codes_.end() || it->second.used) {
        json(res, 400, {{"error", "invalid_grant"}, {"error_description", "code unknown or used"}});
        return;
      }
      it->second.used = true; // a code counts as used even when the rest is wrong
      // The redirect must be the same string as at authorisation, and the verifier must hash to
      // the stored challenge. After a failure here a second try with the right verifier is refused
      // too, because the code is spent.
      if (it->second.redirectUri != req.get_param_value("redirect_uri") ||
          s256(req.get_param_value("code_verifier")) != it->second.challenge) {
        json(res, 400, {{"error", "invalid_grant"}, {"error_description", "verifier or redirect"}});
        return;
      }
    } else if (grant == "refresh_token") {
      // The token is looked up but not removed, so it can be used again. The answer to a refresh
      // carries no new one, and the client has to keep the one it has.
      if (!refresh_.count(req.get_param_value("refresh_token"))) {
        json(res, 400, {{"error", "invalid_grant"}});
        return;
      }
    } else {
      json(res, 400, {{"error", "unsupported_grant_type"}});
      return;
    }
    const std::string access = issue("access-");
    access_.insert(access);
    // The 300 seconds are only told to the client. Here a token lives until expireAccessTokens()
    // clears the set.
    Json body = {{"access_token", access}, {"token_type", "bearer"}, {"expires_in", 300}};
    if (grant == "authorization_code") {
      const std::string refresh = issue("refresh-");
      refresh_.insert(refresh);
      body["refresh_token"] = refresh;
    }
    // Reached after the refusals have returned, so only accepted exchanges and refreshes count.
    ++grants_;
    json(res, 200, body);
  });

  // Every file route wants a live token.
  auto guarded = [this, note](auto fn) {
    // Wraps a route body in lock, note and token check. The lock is held until fn returns, which
    // keeps iterators into files_ valid; fn must therefore not call the public getters, which lock
    // again.
    return [this, note, fn](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard<std::mutex> lock(mutex_);
      note(req);
      // Missing, unknown and expired tokens all get this one answer.
      if (!authorised(req.get_header_value("Authorization"))) {
        json(res, 401, {{"error_summary", "expired_access_token/"}});
        return;
      }
      fn(req, res);
    };
  };

  http.Post(root + "/api/2/files/list_folder",
            guarded([this](const httplib::Request& req, httplib::Response& res) {
              const Json a = Json::parse(req.body, nullptr, false);
              if (!a.is_object() || !a.contains("path") || !a["path"].is_string()) {
                json(res, 400, {{"error_summary", "bad body"}});
                return;
              }
              // The root is asked for as "" and becomes "/"; "/decades" becomes "/decades/", so a
              // sibling such as "/decades2" does not match.
              const std::string folder = a["path"].get<std::string>() + "/";
              Json entries = Json::array();
              // Keeps direct children only. For the root, "/decades/plan.txt" has another slash at
              // 8 and is left out; for "/decades" the search starts at 9 and finds none. An
              // unknown folder gives an empty list, not an error.
              for (const auto& [path, bytes] : files_)
                if (path.rfind(folder, 0) == 0 &&
                    path.find('/', folder.size()) == std::string::npos)
                  entries.push_back(metadata(path, bytes));
              json(res, 200, {{"entries", entries}, {"has_more", false}});
            }));

  http.Get(root + "/content/2/files/download",
           guarded([this](const httplib::Request& req, httplib::Response& res) {
             auto it = fileOf(req, res);
             if (it == files_.end()) return;
             // The body is the file's bytes, so the metadata has to travel in a header.
             res.set_header("Dropbox-API-Result", metadata(it->first, it->second).dump());
             res.set_content(it->second, "application/octet-stream");
           }));

  http.Post(root + "/content/2/files/upload",
            guarded([this](const httplib::Request& req, httplib::Response& res) {
              Json arg;
              const auto path = argPath(req, &arg);
              // The path test comes first: without a path, arg is still null and value() would
              // throw on it.
              if (!path || arg.value("mode", "") != "overwrite" || path->empty() ||
                  (*path)[0] != '/') {
                json(res, 400, {{"error_summary", "bad arguments"}});
                return;
              }
              // Creates the file or replaces its whole content; folders exist only as parts of
              // paths and need no creating.
              files_[*path] = req.body;
              json(res, 200, metadata(*path, req.body));
            }));

  http.Get(root + "/api/2/users/get_current_account",
           guarded([](const httplib::Request&, httplib::Response& res) {
             json(res, 200,
                  {{"account_id", "dbid:standin"},
                   {"name", {{"display_name", "Stand-in Player"}}},
                   {"email", "player@example.invalid"}});
           }));

  http.Get(root + "/api/2/files/get_metadata",
           guarded([this](const httplib::Request& req, httplib::Response& res) {
             auto it = fileOf(req, res);
             if (it == files_.end()) return;
             json(res, 200, metadata(it->first, it->second));
           }));
}

} // namespace standin
