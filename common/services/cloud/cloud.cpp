// The cloud client: PKCE sign-in through the loopback redirect, the token exchange and its
// refresh, and the file requests, each waiting for a token where it must.
#include "common/services/cloud/cloud.h"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "common/core/diagnostics/cloud_auth.h"
#include "common/core/settings.h"
#include "common/ui/qv.h"
#include "engine/net/loopback_listener.h"
#include "engine/net/network.h"
#include "engine/runtime/log.h"
#include "engine/runtime/runtime.h"

using common::dropbox;

namespace common {
// Signs in to the cloud service and sends file requests with the token, all through the one global
// dropbox. connect() takes stored tokens or calls startSignIn(), whose listener hands the
// browser's redirect to authorize(), which leads on to exchangeCode() and gotTokens(). Requests
// check or wait for a token, then go through send(), which refreshes after a 401. setUp() must
// come before connect(), as it supplies the runtime, network, addresses and store. Network
// replies, wait timers and the listener's close handler compare a captured generation_, so those
// from before a reset() do nothing.
common::DropboxModule dropbox;
bool DropBoxAccess = false;
std::string webURL;
} // namespace common

bool authorizeDropbox(const std::string& address) { return dropbox.authorize(address); }

namespace common {

namespace {
const char* CLOSE_PAGE = "<!doctype html><title>Signed in</title><p>You can close this window</p>";

// Follows each change of DropBoxAccess except the one in reset(), so the saved setting outlives a
// reset of the module.
void setDBsetup(bool on) {
  lobal.set("DBsetup", on);
  saveDefaults();
}

// Gives a local failure the form of a transport error, so listeners have one kind of failure to
// handle.
engine::HttpResponse failure(const std::string& why) {
  engine::HttpResponse r;
  r.isError = true;
  r.errorMessage = why;
  return r;
}
} // namespace

// Resets first, so no token or waiter of an earlier setup mixes with the new one; connect() then
// loads the tokens.
void DropboxModule::setUp(CloudSetup setup) {
  reset();
  setup_ = std::move(setup);
}

void DropboxModule::reset() {
  ++generation_;
  // Runs while setup_ still holds the runtime, which closeListener() needs to put off the
  // listener's destruction.
  closeListener();
  setup_ = {};
  key_.clear();
  root_.reset();
  tokens_ = {};
  verifier_.clear();
  state_.clear();
  lastAuthorizeUrl_.clear();
  downloadWaits_ = std::make_shared<int>(0);
  exchanging_ = false;
  // Requests waiting on a refresh are dropped here without a call to their listeners.
  refreshWaiters_.clear();
  redact_ = Redactor();
  response.clear();
  DropBoxAccess = false;
  webURL.clear();
}

// Hides only what redact_ already knows, so a secret must be added to it before the first line
// that could contain it.
void DropboxModule::say(const std::string& line) const { QV.console(redact_(line)); }

void DropboxModule::print(const std::string& line) const {
  const std::string safe = redact_(line);
  engine::log::logger("services").info(safe);
}

void DropboxModule::closeListener() {
  if (!listener_) return;
  // The listener may be the caller (its own handler or time-out); it goes after this frame.
  std::shared_ptr<engine::LoopbackListener> gone(listener_.release());
  // Emptied before close(), so closing from here cannot run the handler set in startSignIn().
  gone->onClosed = nullptr;
  gone->close();
  // The empty timer callback holds the last reference until the next timer turn; without a runtime
  // the listener is destroyed on return.
  if (setup_.rt) setup_.rt->callLater(0, [gone](const engine::TimerEvent&) {});
}

// The key is kept even when a stored token is found, because a refresh sends it as client_id. An
// invalid root is reported but does not stop the sign-in.
void DropboxModule::connect(const std::string& key, const std::string& secret,
                            const std::string& r) {
  key_ = key;
  if (!secret.empty()) say("client secret not used");
  if (r == "dropbox" || r == "sandbox") {
    root_ = r;
  } else {
    root_.reset();
    print("Invalid 'root' value: must be 'dropbox' or 'sandbox'.");
  }
  if (setup_.store)
    if (auto t = setup_.store->load()) tokens_ = *t;
  redact_.addSecret(tokens_.accessToken);
  redact_.addSecret(tokens_.refreshToken);
  redact_.addSecret(tokens_.legacySecret);
  // A stored access token is accepted without a test request; if it has expired, the first 401
  // makes send() refresh it. A refresh token alone is not enough and leads to a new sign-in.
  if (tokens_.accessToken.empty()) {
    startSignIn();
  } else {
    DropBoxAccess = true;
    setDBsetup(true);
  }
}

void DropboxModule::startSignIn() {
  const CloudConfig& c = setup_.config;
  if (!setup_.rt || key_.empty() || c.authorizeUrl.empty() || c.tokenUrl.empty()) {
    say("cloud sign-in is not configured (client id and the cloud addresses in " + SERVICES_FILE +
        ")");
    return;
  }
  // Both values are new for each attempt, so a redirect left over from an earlier attempt fails
  // the state check.
  verifier_ = makeCodeVerifier();
  state_ = randomUrlSafe(16);
  // 43 characters is the shortest verifier PKCE allows. Any other length, or an empty state,
  // counts as a failed random source and stops the sign-in.
  if (verifier_.size() != 43 || state_.empty()) {
    say("cloud sign-in: no secure random source; not signing in");
    verifier_.clear(), state_.clear();
    return;
  }
  redact_.addSecret(verifier_);
  redact_.addSecret(state_);
  closeListener();
  // The handler captures nothing and works through the globals. True from authorizeDropbox() means
  // this was not the redirect: the browser gets a 404 and the listener stays open.
  listener_ = std::make_unique<engine::LoopbackListener>(*setup_.rt, [](const std::string& target) {
    engine::LoopbackListener::Reply reply;
    // The target is only path and query, so the origin is taken from webURL. The search starts at
    // 7, past "http" and "://", and so stops at the slash after host and port.
    const std::string address = webURL.substr(0, webURL.find('/', 7)) + target;
    if (authorizeDropbox(address)) {
      reply.status = 404;
      reply.body = "Not the sign-in";
    } else {
      reply.done = true;
      reply.body = CLOSE_PAGE;
    }
    return reply;
  });
  if (const auto started = listener_->start(); !started) {
    say("cloud sign-in: no redirect listener: " + started.error());
    listener_.reset();
    return;
  }
  listener_->onClosed = [this, gen = generation_](bool timedOut) {
    if (gen != generation_) return;
    if (timedOut) say("cloud sign-in timed out");
    state_.clear();
    closeListener();
  };
  // Read only once the listener has started. The token exchange sends the same address again,
  // since OAuth requires the two to match.
  webURL = listener_->redirectUrl();
  const std::string challenge = codeChallengeS256(verifier_);
  redact_.addSecret(challenge);
  lastAuthorizeUrl_ = c.authorizeUrl + "?" +
                      formEncode({{"response_type", "code"},
                                  {"client_id", key_},
                                  {"redirect_uri", webURL},
                                  {"code_challenge", challenge},
                                  {"code_challenge_method", "S256"},
                                  {"state", state_}});
  // On a simulator no browser opens, but the listener is running and lastAuthorizeUrl() is ready,
  // so a driver can finish the sign-in.
  if (setup_.rt->system().isSimulator()) return;
  say("opening the cloud sign-in in the browser");
  if (!setup_.openBrowser || !setup_.openBrowser(lastAuthorizeUrl_))
    say("cloud sign-in: the browser did not open " + redactAddress(lastAuthorizeUrl_));
}

// Returns false only for an address with a code and the current state. Anything else, such as a
// browser's request for a page icon, returns true and the wait goes on.
bool DropboxModule::authorize(const std::string& address) {
  const std::string shown = redactAddress(address);
  // With the replace handler, invalid UTF-8 in the address is substituted; the default would make
  // dump() throw.
  say("authorize event: " + nlohmann::json{{"name", "urlRequest"}, {"url", shown}}.dump(
                                -1, ' ', false, nlohmann::json::error_handler_t::replace));
  say("webURL: " + webURL);
  say("authorizeDropbox url: " + shown);
  if (address.find("callback") != std::string::npos) return true;
  const auto url = parseUrl(address);
  if (!url) return true;
  if (url->fragment.find("access_token") != std::string::npos) {
    say("authorize: a token in the address is not accepted");
    return true;
  }
  const auto fields = queryFields(url->query);
  const auto code = fields.find("code"), state = fields.find("state");
  if (code == fields.end()) return true;
  // state_ is empty before a sign-in and after an accepted redirect, so loading the same redirect
  // twice starts only one exchange.
  if (state_.empty() || state == fields.end() || state->second != state_) {
    say("authorize: the state is not this sign-in's; ignored");
    return true;
  }
  state_.clear(); // one redirect is accepted
  redact_.addSecret(code->second);
  exchangeCode(code->second);
  return false;
}

engine::HttpRequest
DropboxModule::tokenRequest(const std::vector<std::pair<std::string, std::string>>& fields) const {
  engine::HttpRequest req;
  req.method = "POST";
  req.url = setup_.config.tokenUrl;
  req.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
  req.body = formEncode(fields);
  return req;
}

// The service hashes the verifier and compares it with the challenge from the authorize address,
// so verifier_ must stay unchanged until this request is built.
void DropboxModule::exchangeCode(const std::string& code) {
  if (!setup_.network) {
    say("cloud sign-in: no network");
    return;
  }
  engine::HttpRequest req = tokenRequest({{"grant_type", "authorization_code"},
                                          {"code", code},
                                          {"code_verifier", verifier_},
                                          {"client_id", key_},
                                          {"redirect_uri", webURL}});
  exchanging_ = true;
  setup_.network->request(std::move(req), [this, gen = generation_](const engine::HttpResponse& r) {
    if (gen != generation_) return;
    exchanging_ = false;
    verifier_.clear();
    gotTokens(r, false);
  });
}

// Handles the replies of both the code exchange and the refresh. A failed exchange is only
// reported, while a refused refresh also drops the tokens.
void DropboxModule::gotTokens(const engine::HttpResponse& r, bool refreshing) {
  // With exceptions off, a body that is not JSON gives a discarded value, which fails the
  // is_object() test below.
  const auto j = nlohmann::json::parse(r.body, nullptr, false);
  const bool ok = !r.isError && r.status == 200 && j.is_object() && j.contains("access_token") &&
                  j["access_token"].is_string() && !j["access_token"].get<std::string>().empty();
  if (!ok) {
    say(std::string(refreshing ? "token refresh" : "token exchange") +
        " failed: " + (r.isError ? r.errorMessage : "status " + std::to_string(r.status)));
    // Only the token endpoint's refusal ends the tokens; a dropped connection or a server
    // error leaves them for the next try.
    const bool refused =
        !r.isError && (r.status == 401 || (r.status == 400 && j.is_object() &&
                                           j.contains("error") && j["error"] == "invalid_grant"));
    if (refreshing && refused) dropTokens();
    return;
  }
  tokens_.accessToken = j["access_token"].get<std::string>();
  // A refresh reply may leave out refresh_token; the one already held is then kept and saved
  // again.
  if (j.contains("refresh_token") && j["refresh_token"].is_string())
    tokens_.refreshToken = j["refresh_token"].get<std::string>();
  redact_.addSecret(tokens_.accessToken);
  redact_.addSecret(tokens_.refreshToken);
  if (setup_.store) setup_.store->save(tokens_);
  DropBoxAccess = true;
  setDBsetup(true);
  if (!refreshing) say("got access");
}

// Starts no sign-in itself: until connect() runs again, requests find no token and wait or fail.
void DropboxModule::dropTokens() {
  tokens_ = {};
  if (setup_.store) setup_.store->clear();
  DropBoxAccess = false;
  setDBsetup(false);
  say("cloud tokens cleared; connect signs in again");
}

void DropboxModule::refresh(std::function<void(bool)> then) {
  refreshWaiters_.push_back(std::move(then));
  if (refreshWaiters_.size() > 1) return; // one refresh serves every waiting request
  auto finish = [this](bool ok) {
    // The list is moved out before the calls, so a waiter that asks for another refresh finds it
    // empty and starts a new one.
    auto waiters = std::move(refreshWaiters_);
    refreshWaiters_.clear();
    for (auto& w : waiters)
      w(ok);
  };
  // Tokens migrated from the legacy files have no refresh token, so their first 401 ends here and
  // a new sign-in is needed.
  if (tokens_.refreshToken.empty() || !setup_.network || setup_.config.tokenUrl.empty()) {
    dropTokens();
    finish(false);
    return;
  }
  engine::HttpRequest req = tokenRequest({{"grant_type", "refresh_token"},
                                          {"refresh_token", tokens_.refreshToken},
                                          {"client_id", key_}});
  setup_.network->request(std::move(req),
                          [this, finish, gen = generation_](const engine::HttpResponse& r) {
                            if (gen != generation_) return;
                            gotTokens(r, true);
                            // After a dropped connection the old token is still held, so waiters
                            // get true and resend with it once; after a refusal they get false.
                            finish(hasToken());
                          });
}

void DropboxModule::send(engine::HttpRequest req, CloudListener listener, bool resent) {
  if (!setup_.network) {
    if (listener) listener(failure("no network"));
    return;
  }
  // The token goes into a copy. The plain req is kept for the resend, which then picks up the
  // refreshed token.
  auto withToken = req;
  withToken.headers.emplace_back("Authorization", "Bearer " + tokens_.accessToken);
  setup_.network->request(std::move(withToken), [this, req, listener, resent,
                                                 gen = generation_](const engine::HttpResponse& r) {
    if (gen != generation_) return;
    // resent limits this to one retry: a second 401 goes to the listener instead of starting
    // another refresh.
    if (r.status == 401 && !resent) {
      refresh([this, req, listener, r](bool ok) {
        if (ok)
          send(req, listener, true);
        else if (listener)
          listener(r);
      });
      return;
    }
    if (listener) listener(r);
  });
}

void DropboxModule::cannotConnect() {
  QV.alert("Cannot Dropbox", "Connect to Dropbox failed. Be sure you are connected to the "
                             "Internet and try again (restart this app) later.");
}

// Checks at once and then every second. The count goes from 0 to 10, so the eleventh check, about
// ten seconds on, shows the alert and go is never run.
void DropboxModule::waitForToken(std::shared_ptr<int> waits, std::function<void()> go) {
  if (hasToken()) {
    go();
    return;
  }
  if (*waits >= TOKEN_WAITS || !setup_.rt) {
    cannotConnect();
    return;
  }
  ++*waits;
  setup_.rt->callLater(TOKEN_WAIT_MS,
                       [this, waits, go, gen = generation_](const engine::TimerEvent&) {
                         if (gen == generation_) waitForToken(waits, go);
                       });
}

// Downloads that wait at the same time share one count, so two of them use up the ten waits in
// about five seconds.
void DropboxModule::getFile(const std::string& path, CloudListener listener) {
  if (DEBUG) say("trying to get: " + path);
  // The download's wait count is the module's: it returns to 0 only when a request goes out,
  // so after the alert a later call without a token alerts at once.
  waitForToken(downloadWaits_, [this, path, listener] {
    *downloadWaits_ = 0;
    if (DEBUG) say("getting file: " + path);
    engine::HttpRequest req;
    req.url = setup_.config.contentBase + "/2/files/download";
    req.headers = {{"Dropbox-API-Arg", headerJson({{"path", path}})}};
    send(std::move(req), listener);
  });
}

void DropboxModule::listFolder(const std::string& path, CloudListener listener) {
  if (DEBUG) say("path: " + path);
  // A counter of its own gives each listing the full ten waits, whatever the downloads have used.
  waitForToken(std::make_shared<int>(0), [this, path, listener] {
    engine::HttpRequest req;
    req.method = "POST";
    req.url = setup_.config.apiBase + "/2/files/list_folder";
    req.headers = {{"Content-type", "application/json"}};
    req.body = nlohmann::json{
        {"path", path},
        {"recursive", false},
        {"include_media_info", false},
        {"include_deleted", false},
        {"include_has_explicit_shared_members", false},
        {"include_mounted_folders",
         true}}.dump();
    send(std::move(req), listener);
  });
}

void DropboxModule::putFile(const std::string& src, const std::string& dest,
                            CloudListener listener) {
  waitForToken(std::make_shared<int>(0), [this, src, dest, listener] {
    engine::HttpRequest req;
    req.method = "POST";
    req.url = setup_.config.contentBase + "/2/files/upload";
    req.headers = {
        {"Dropbox-API-Arg",
         headerJson(
             {{"path", dest}, {"mode", "overwrite"}, {"autorename", false}, {"mute", false}})},
        {"Content-type", "application/octet-stream"}};
    // src is the content to upload, not the path of a local file.
    req.body = src;
    send(std::move(req), listener);
  });
}

// Does not wait for a token: without one it logs the failure at once. The reply goes to the log
// only.
void DropboxModule::getAccount() {
  auto done = [this](const engine::HttpResponse& r) {
    print(r.isError ? "Network error!" : "RESPONSE: " + r.body);
  };
  if (!hasToken()) {
    done(failure("no token"));
    return;
  }
  engine::HttpRequest req;
  req.url = setup_.config.apiBase + "/2/users/get_current_account";
  send(std::move(req), done);
}

// Like getAccount(), fails at once without a token, calling the listener before it returns.
void DropboxModule::getMeta(const std::string& path, CloudListener listener) {
  if (!hasToken()) {
    if (listener) listener(failure("no token"));
    return;
  }
  engine::HttpRequest req;
  req.url = setup_.config.apiBase + "/2/files/get_metadata";
  req.headers = {{"Dropbox-API-Arg", headerJson({{"path", path}})}};
  send(std::move(req), std::move(listener));
}

} // namespace common
