// The cloud-storage client `dropbox`: sign-in by OAuth 2 authorisation code with PKCE and a
// loopback redirect, tokens kept in protected storage, and the file requests with the token.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/core/diagnostics/redact.h"
#include "common/core/diagnostics/service_config.h"
#include "common/services/cloud/cloud_tokens.h"
#include "engine/net/http.h"

namespace engine {
class Runtime;
class Network;
class LoopbackListener;
} // namespace engine

namespace common {

using CloudListener = std::function<void(const engine::HttpResponse&)>;

struct CloudSetup {
  engine::Runtime* rt = nullptr;
  engine::Network* network = nullptr; // none: every request fails as a transport error
  CloudConfig config;
  std::shared_ptr<TokenStore> store;
  // Hands an address to the system browser; true when it was.
  std::function<bool(const std::string&)> openBrowser;
};

class DropboxModule {
public:
  static constexpr int TOKEN_WAITS = 10;
  static constexpr int64_t TOKEN_WAIT_MS = 1000;

  void setUp(CloudSetup setup);
  // Forgets the sign-in, the tokens held, the wait count and the setup (tests; app end).
  void reset();

  // key: the client id. The secret is never kept or sent. r: "dropbox" or "sandbox".
  void connect(const std::string& key, const std::string& secret, const std::string& r);
  void getAccount();
  void getFile(const std::string& path, CloudListener listener);
  void getMeta(const std::string& path, CloudListener listener);
  void listFolder(const std::string& path, CloudListener listener);
  void putFile(const std::string& src, const std::string& dest, CloudListener listener);

  // Each address reaching the redirect listener: true to go on waiting, false when done.
  bool authorize(const std::string& address);

  std::string response; // of the module: an empty text

  // For tests and the headless driver.
  const std::optional<std::string>& root() const { return root_; }
  const CloudConfig& config() const { return setup_.config; }
  bool signingIn() const { return listener_ != nullptr; }
  const std::string& lastAuthorizeUrl() const { return lastAuthorizeUrl_; }
  int downloadWaits() const { return *downloadWaits_; }
  bool hasToken() const { return !tokens_.accessToken.empty(); }

private:
  void startSignIn();
  engine::HttpRequest
  tokenRequest(const std::vector<std::pair<std::string, std::string>>& fields) const;
  void exchangeCode(const std::string& code);
  void gotTokens(const engine::HttpResponse& r, bool refreshing);
  void refresh(std::function<void(bool)> then);
  void dropTokens();
  void waitForToken(std::shared_ptr<int> waits, std::function<void()> send);
  void send(engine::HttpRequest req, CloudListener listener, bool resent = false);
  void closeListener();
  void say(const std::string& line) const;
  void print(const std::string& line) const;
  void cannotConnect();

  CloudSetup setup_;
  std::string key_;
  std::optional<std::string> root_;
  CloudTokens tokens_;
  std::string verifier_, state_;
  std::string lastAuthorizeUrl_;
  std::unique_ptr<engine::LoopbackListener> listener_;
  std::shared_ptr<int> downloadWaits_ = std::make_shared<int>(0);
  bool exchanging_ = false;
  std::vector<std::function<void(bool)>> refreshWaiters_;
  Redactor redact_;
  // Changes on every reset, so a timer or completion of an earlier setup does nothing.
  uint64_t generation_ = 0;
};

extern common::DropboxModule dropbox;
// True once an access token is present; false at load.
extern bool DropBoxAccess;
// The address the service sends the browser back to: the redirect listener's.
extern std::string webURL;
} // namespace common
bool authorizeDropbox(const std::string& address);
