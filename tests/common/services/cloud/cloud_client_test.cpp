// The cloud client against the stand-in server on loopback: the PKCE sign-in, stored tokens,
// waits for a token, the refresh on 401, and what never shows in output or addresses.
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "common/core/diagnostics/cloud_auth.h"
#include "common/core/settings.h"
#include "common/services/cloud/cloud.h"
#include "common/ui/qv.h"
#include "engine/backend/headless/headless.h"
#include "engine/net/curl_transport.h"
#include "engine/net/loopback_browser.h"
#include "engine/net/network.h"
#include "tests/engine/net/loopback_server.h"
#include "tests/standin/cloud_service.h"
#include "tests/standin/standin.h"
#include "tests/testkit/toolkit.h"

using common::dropbox;
using common::DropBoxAccess;
using common::webURL;

using common::lobal;

using common::CloudSetup;
using standin::CloudService;

namespace {

const std::string SECRET = "app-secret-never-sent";

class Cloud : public ::testing::Test {
protected:
  void SetUp() override {
    // The server has to run first, because setUpModule() builds the service addresses from its
    // base.
    ASSERT_TRUE(server.start());
    screen = std::make_unique<engine::HeadlessScreen>(*kit.rt, 1920, 1200);
    QV.attachDisplay(screen->display());
    net = std::make_unique<engine::Network>(*kit.rt, engine::makeCurlTransport());
    setUpModule();
  }
  void TearDown() override {
    // The module uses the network and the runtime, so it goes first; the network goes before the
    // server it talks to, and the display is detached before its screen is destroyed.
    dropbox.reset();
    net.reset();
    QV.detachDisplay();
    screen.reset();
    server.stop();
  }
  // As a new start of the app: the module loads with the token file of the documents.
  void setUpModule(std::shared_ptr<common::TokenStore> store = nullptr,
                   const std::string& tokenUrl = "") {
    CloudSetup s;
    s.rt = kit.rt.get();
    s.network = net.get();
    common::readCloudConfig({{"cloud", CloudService::servicesSection(server.base())}}, s.config,
                            nullptr);
    if (!tokenUrl.empty()) s.config.tokenUrl = tokenUrl;
    s.store = store ? store : std::make_shared<common::FileTokenStore>(kit.documents());
    // Returning true reports the browser as opened, so the sign-in goes on waiting for its
    // redirect.
    s.openBrowser = [this](const std::string& url) {
      browsed.push_back(url);
      return true;
    };
    // Capturing starts before the module is set up, so that lines printed during the set-up are
    // not missed.
    printedLog.capture({"services"});
    dropbox.setUp(std::move(s));
  }
  void connect(const std::string& root = "dropbox") {
    dropbox.connect(CloudService::CLIENT_ID, SECRET, root);
  }
  // Real time for the transfers; the virtual clock stands still.
  void settle() {
    // After ten seconds the loop gives up, so a stuck transfer shows as a failed check and not as
    // a hanging test. A refresh after a 401 and the resent request are finished within the same
    // call.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (net->inFlight() > 0 && std::chrono::steady_clock::now() < until) {
      kit.rt->tick();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  engine::BrowseResult browse(const std::string& url) {
    auto r = engine::browseLoopbackPumping(*kit.rt, url);
    // The page is answered before the module has exchanged the code for tokens, so that transfer
    // still has to be waited for.
    settle();
    return r;
  }
  // A failed ASSERT leaves only this helper and the calling test runs on, so the first failure
  // reported is the one to look at.
  void signIn() {
    connect();
    ASSERT_FALSE(browsed.empty());
    browse(browsed.back());
    ASSERT_TRUE(kit.hasLine("got access"));
  }
  // Every completion of one listener, in order.
  common::CloudListener into(std::vector<engine::HttpResponse>& out) {
    // The listener refers to out, which must therefore live until the request has completed.
    return [&out](const engine::HttpResponse& r) { out.push_back(r); };
  }
  // Gathers the console lines, the printed lines, what the service saw and the addresses opened,
  // to be searched for secrets.
  std::vector<std::string> everything() {
    std::vector<std::string> all = kit.lines;
    all.insert(all.end(), printed.begin(), printed.end());
    for (const auto& s : server.cloud().seen())
      all.push_back(s);
    all.insert(all.end(), browsed.begin(), browsed.end());
    return all;
  }
  unsigned tokenFileMode() const {
    struct stat st {};
    return ::stat((kit.documents() / common::CLOUD_TOKENS_FILE).c_str(), &st) == 0
               ? (st.st_mode & 0777)
               : 0;
  }

  // Members are destroyed in reverse order, so kit comes first to keep the runtime alive longest.
  // For the same reason printedLog stands before the reference to its lines.
  testkit::Toolkit kit;
  standin::Server server{standin::Options{}};
  std::unique_ptr<engine::HeadlessScreen> screen;
  std::unique_ptr<engine::Network> net;
  std::vector<std::string> browsed;
  testkit::ConsoleLines printedLog;
  std::vector<std::string>& printed = printedLog.lines;
};

TEST_F(Cloud, WholeSignInThenListUploadAndDownload) {
  connect();
  // The secret is accepted as an argument but only reported as unused; PKCE replaces it, and the
  // query below must not carry it.
  EXPECT_TRUE(kit.hasLine("client secret not used"));
  ASSERT_EQ(browsed.size(), 1u);
  const auto url = common::parseUrl(browsed[0]);
  ASSERT_TRUE(url);
  EXPECT_EQ(url->path, "/cloud/oauth2/authorize");
  const auto q = common::queryFields(url->query);
  EXPECT_EQ(q.at("response_type"), "code");
  EXPECT_EQ(q.at("client_id"), CloudService::CLIENT_ID);
  // connect() puts the address of its listener, with the port in use, into webURL, and the service
  // must be given exactly that address.
  EXPECT_EQ(q.at("redirect_uri"), webURL);
  EXPECT_EQ(webURL.rfind("http://127.0.0.1:", 0), 0u);
  EXPECT_TRUE(webURL.ends_with("/redirect"));
  // A SHA-256 digest has 32 bytes, which make 43 characters in unpadded base64.
  EXPECT_EQ(q.at("code_challenge").size(), 43u);
  EXPECT_EQ(q.at("code_challenge_method"), "S256");
  EXPECT_GE(q.at("state").size(), 16u);
  EXPECT_FALSE(q.count("client_secret"));
  // Opening the browser is not yet access; the flag changes only after the tokens have arrived.
  EXPECT_FALSE(DropBoxAccess);

  const auto page = browse(browsed[0]);
  EXPECT_EQ(page.status, 200);
  EXPECT_NE(page.body.find("You can close this window"), std::string::npos);
  ASSERT_EQ(page.visited.size(), 2u); // the service's page, then our redirect
  EXPECT_TRUE(kit.hasLine("got access"));
  EXPECT_TRUE(DropBoxAccess);
  EXPECT_TRUE(lobal.flag("DBsetup"));
  EXPECT_FALSE(dropbox.signingIn());
  EXPECT_EQ(tokenFileMode(), 0600u);

  std::vector<engine::HttpResponse> listed, put, got, meta;
  dropbox.putFile("hello cloud", "/up.txt", into(put));
  // The upload has to be finished before the listing and the download start, as both expect to
  // find the new file.
  settle();
  dropbox.listFolder("", into(listed));
  dropbox.getFile("/up.txt", into(got));
  dropbox.getMeta("/decades/plan.txt", into(meta));
  settle();
  ASSERT_EQ(put.size(), 1u);
  EXPECT_EQ(put[0].status, 200);
  EXPECT_EQ(server.cloud().files().at("/up.txt"), "hello cloud");
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].status, 200);
  const auto entries = nlohmann::json::parse(listed[0].body)["entries"];
  // A set, so the order in which the service lists its entries does not matter.
  std::set<std::string> names;
  for (const auto& e : entries)
    names.insert(e["name"].get<std::string>());
  EXPECT_EQ(names, (std::set<std::string>{"notes.txt", "up.txt"}));
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].body, "hello cloud");
  ASSERT_EQ(meta.size(), 1u);
  EXPECT_EQ(nlohmann::json::parse(meta[0].body)["size"], 11);
  dropbox.getAccount();
  settle();
  // getAccount() takes no listener and prints its reply, so the result is looked for among the
  // printed lines. A bare "RESPONSE: " would mean an empty body.
  EXPECT_TRUE(std::find(printed.begin(), printed.end(), "RESPONSE: " + std::string()) ==
              printed.end());
  EXPECT_TRUE(std::any_of(printed.begin(), printed.end(), [](const std::string& l) {
    return l.rfind("RESPONSE: ", 0) == 0 && l.find("Stand-in Player") != std::string::npos;
  }));

  // The stand-in's codes and tokens carry these prefixes; the state is this sign-in's.
  const std::string redirect = page.visited[1];
  // The second visited address is the redirect, the one place where the test can read the code.
  const auto back = common::queryFields(common::parseUrl(redirect)->query);
  for (const auto& line : everything()) {
    EXPECT_EQ(line.find(SECRET), std::string::npos) << line;
    EXPECT_EQ(line.find("access-"), std::string::npos) << line;
    EXPECT_EQ(line.find("refresh-"), std::string::npos) << line;
    for (const auto& s : kit.lines)
      EXPECT_EQ(s.find(back.at("code")), std::string::npos) << s;
  }
  // The state is rightly part of the address opened in the browser, so it is searched for in the
  // console lines only.
  for (const auto& s : kit.lines)
    EXPECT_EQ(s.find(back.at("state")), std::string::npos) << s;
}

TEST_F(Cloud, WrongStateIsIgnoredAndAReusedCodeRefused) {
  connect();
  const std::string real = browsed.at(0);
  const std::string state = common::queryFields(common::parseUrl(real)->query).at("state");
  std::string forged = real;
  // Swaps only the value: the position of "state=" plus its 6 characters is where the value
  // begins.
  forged.replace(forged.find("state=") + 6, state.size(), "someone-elses-state");
  const auto ignored = browse(forged);
  // The forged redirect gets a 404 and changes nothing: the sign-in is still waiting and no code
  // has been exchanged.
  EXPECT_EQ(ignored.status, 404);
  EXPECT_TRUE(dropbox.signingIn());
  EXPECT_FALSE(DropBoxAccess);
  EXPECT_EQ(server.cloud().tokenGrants(), 0);
  // A token in a fragment is no longer taken.
  EXPECT_TRUE(authorizeDropbox(webURL + "#access_token=planted&state=" + state));
  // Both calls return true although neither signs in, so the result does not mean that access was
  // granted.
  EXPECT_TRUE(authorizeDropbox(webURL + "?callback=1&code=x&state=" + state));
  EXPECT_FALSE(DropBoxAccess);

  // The genuine redirect still works after the forged one, so a stranger's request cannot end the
  // sign-in.
  const auto page = browse(real);
  ASSERT_TRUE(kit.hasLine("got access"));
  // The same code once more, straight to the token endpoint.
  const auto back = common::queryFields(common::parseUrl(page.visited.at(1))->query);
  engine::HttpRequest again;
  again.method = "POST";
  again.url = server.base() + "/cloud/oauth2/token";
  again.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
  again.body = common::formEncode({{"grant_type", "authorization_code"},
                                   {"code", back.at("code")},
                                   {"code_verifier", std::string(43, 'a')},
                                   {"client_id", CloudService::CLIENT_ID},
                                   {"redirect_uri", webURL}});
  // Stays empty if no reply comes, which keeps a lost request apart from a refused one.
  std::optional<engine::HttpResponse> refused;
  net->request(again, [&](const engine::HttpResponse& r) { refused = r; });
  settle();
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 400);
  // The one grant is that of the sign-in itself; the second use of the code added none.
  EXPECT_EQ(server.cloud().tokenGrants(), 1);
}

TEST_F(Cloud, StoredTokensSkipTheSignIn) {
  signIn();
  // The flags are globals and would survive the imitated restart, so they are cleared; connect()
  // then has to set them again from the token file.
  lobal.set("DBsetup", false);
  dropbox.reset();
  DropBoxAccess = false;
  setUpModule();
  browsed.clear();
  connect();
  EXPECT_TRUE(browsed.empty());
  EXPECT_FALSE(dropbox.signingIn());
  EXPECT_TRUE(DropBoxAccess);
  EXPECT_TRUE(lobal.flag("DBsetup"));
  // Still one authorization, from signIn(): the second connect() never asked the service for a new
  // one.
  EXPECT_EQ(server.cloud().authorizations(), 1);
  std::vector<engine::HttpResponse> listed;
  dropbox.listFolder("/decades", into(listed));
  settle();
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].status, 200);
}

TEST_F(Cloud, LegacyTokenFilesAreMovedIn) {
  // The files are written after SetUp() has set up the module, so it is connect() that has to find
  // and move them.
  std::ofstream(kit.documents() / "access_token") << "old-token";
  std::ofstream(kit.documents() / "access_token_secret") << "old-secret";
  connect();
  EXPECT_TRUE(browsed.empty());
  EXPECT_TRUE(DropBoxAccess);
  EXPECT_FALSE(std::filesystem::exists(kit.documents() / "access_token"));
  EXPECT_FALSE(std::filesystem::exists(kit.documents() / "access_token_secret"));
  EXPECT_EQ(tokenFileMode(), 0600u);
}

TEST_F(Cloud, AnOddRootWarnsAndTheSignInGoesOn) {
  connect("home");
  EXPECT_EQ(printed.at(0), "Invalid 'root' value: must be 'dropbox' or 'sandbox'.");
  // The bad value is dropped, leaving no root set, and the sign-in starts all the same.
  EXPECT_FALSE(dropbox.root());
  EXPECT_TRUE(dropbox.signingIn());
  EXPECT_EQ(browsed.size(), 1u);
}

TEST_F(Cloud, RequestsWaitForTheTokenUpToTenSeconds) {
  connect();
  std::vector<engine::HttpResponse> early;
  dropbox.listFolder("", into(early));
  // Three of the waits pass without a token; the listing is held back and its listener is not
  // called.
  kit.rt->advance(3000);
  EXPECT_TRUE(early.empty());
  browse(browsed.at(0));
  ASSERT_TRUE(kit.hasLine("got access"));
  kit.rt->advance(1000); // the next wait finds the token
  settle();
  ASSERT_EQ(early.size(), 1u);
  EXPECT_EQ(early[0].status, 200);
  EXPECT_TRUE(QV.alertQueue().empty());
}

TEST_F(Cloud, TenWaitsWithoutATokenGiveTheAlert) {
  std::vector<engine::HttpResponse> none;
  dropbox.listFolder("", into(none));
  dropbox.getFile("/notes.txt", into(none));
  // Nothing has called connect(), so no token can come. With one wait a second, nine are over at
  // 9.5 seconds and the tenth at 10.5, when each of the two calls raises its own alert.
  kit.rt->advance(9500);
  EXPECT_TRUE(QV.alertQueue().empty());
  kit.rt->advance(1000);
  ASSERT_EQ(QV.alertQueue().size(), 2u);
  EXPECT_EQ(QV.alertQueue()[0].head, "Cannot Dropbox");
  EXPECT_EQ(QV.alertQueue()[0].msg, "Connect to Dropbox failed. Be sure you are connected to the "
                                    "Internet and try again (restart this app) later.");
  // The download's count stays: the next download alerts at once, a listing waits again.
  dropbox.getFile("/notes.txt", into(none));
  EXPECT_EQ(QV.alertQueue().size(), 3u);
  dropbox.listFolder("", into(none));
  EXPECT_EQ(QV.alertQueue().size(), 3u);
  // A call that gives up with the alert does not call its listener, so callers must not count on a
  // completion there.
  EXPECT_TRUE(none.empty());
  // Without a token these two complete at once, as failures.
  dropbox.getMeta("/notes.txt", into(none));
  ASSERT_EQ(none.size(), 1u);
  EXPECT_TRUE(none[0].isError);
  dropbox.getAccount();
  EXPECT_EQ(printed.back(), "Network error!");
}

TEST_F(Cloud, AnExpiredTokenIsRefreshedOnce) {
  signIn();
  // The client still holds its token, and the service now answers it with 401. The client
  // refreshes and sends the listing again, so the listener sees one completion, the 200.
  server.cloud().expireAccessTokens();
  std::vector<engine::HttpResponse> listed;
  dropbox.listFolder("", into(listed));
  settle();
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].status, 200);
  EXPECT_EQ(server.cloud().tokenGrants(), 2); // the code, then one refresh
  EXPECT_TRUE(DropBoxAccess);
}

// A store whose tokens the service never issued: the refresh fails and everything is cleared.
struct Fixed : common::TokenStore {
  // Kept in memory and open to the tests, which read here whether the client saved or cleared the
  // tokens.
  std::optional<common::CloudTokens> tokens = common::CloudTokens{"stale", "stale-refresh", ""};
  std::optional<common::CloudTokens> load() override { return tokens; }
  bool save(const common::CloudTokens& t) override {
    tokens = t;
    return true;
  }
  void clear() override { tokens.reset(); }
};

TEST_F(Cloud, AFailedRefreshClearsTheTokens) {
  auto store = std::make_shared<Fixed>();
  setUpModule(store);
  connect();
  // Stored tokens are taken without asking the service, so even stale ones count as set up until a
  // request fails.
  EXPECT_TRUE(lobal.flag("DBsetup"));
  std::vector<engine::HttpResponse> listed;
  dropbox.listFolder("", into(listed));
  settle();
  ASSERT_EQ(listed.size(), 1u);
  // The listener gets the 401 of its own request, not the outcome of the refresh.
  EXPECT_EQ(listed[0].status, 401);
  EXPECT_FALSE(store->tokens);
  EXPECT_FALSE(DropBoxAccess);
  EXPECT_FALSE(lobal.flag("DBsetup"));
  EXPECT_EQ(server.cloud().seen().size(), 2u); // the listing and the refresh, nothing resent
}

TEST_F(Cloud, ARefreshThatNeverGetsAnAnswerKeepsTheTokens) {
  // Three ways to get no verdict on the refresh token. The last one names invalid_grant, but under
  // a 500, so the status decides and the text alone must not clear the tokens.
  const std::string replies[] = {
      "", // dropped at once
      "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nConnection: close\r\n\r\n",
      "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 25\r\nConnection: close\r\n\r\n"
      "{\"error\":\"invalid_grant\"}",
  };
  for (const std::string& reply : replies) {
    LoopbackServer tokenEndpoint(LoopbackServer::Mode::reply, reply);
    auto store = std::make_shared<Fixed>();
    setUpModule(store, tokenEndpoint.url("/oauth2/token"));
    connect();
    std::vector<engine::HttpResponse> listed;
    dropbox.listFolder("", into(listed));
    settle();
    ASSERT_EQ(listed.size(), 1u) << reply;
    EXPECT_EQ(listed[0].status, 401) << "the request fails";
    EXPECT_FALSE(tokenEndpoint.lastRequest().empty()) << "the refresh was tried";
    // Tokens lost here would force a new sign-in after a mere outage. The check also guards the
    // access on the next line.
    ASSERT_TRUE(store->tokens) << reply;
    EXPECT_EQ(store->tokens->refreshToken, "stale-refresh");
    EXPECT_TRUE(DropBoxAccess) << reply;
    EXPECT_TRUE(lobal.flag("DBsetup"));
    // The module is reset before this round's token server goes away and the next round sets it up
    // anew.
    dropbox.reset();
  }
}

} // namespace
