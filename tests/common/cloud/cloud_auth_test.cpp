// Sign-in pieces: PKCE values, addresses, the header JSON form, redaction, the cloud section,
// the token file and the loopback listener.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <future>

#include <gtest/gtest.h>

#include "common/cloud_auth.h"
#include "common/cloud_tokens.h"
#include "common/services/service_config.h"
#include "engine/net/loopback_browser.h"
#include "engine/net/loopback_listener.h"
#include "engine/runtime/files.h"
#include "tests/testkit/toolkit.h"

using namespace common;

namespace {

TEST(Pkce, TheVerifierIsRandomUrlSafeAndTheChallengeItsSha256) {
  const std::string v = makeCodeVerifier();
  // Unpadded base64 turns 32 bytes into 43 letters: ten groups of three bytes give 40, and the
  // last two bytes give 3. A SHA-256 digest is 32 bytes too, so the challenge below has the same
  // length.
  EXPECT_EQ(v.size(), 43u);
  EXPECT_EQ(v.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
            std::string::npos);
  EXPECT_NE(makeCodeVerifier(), v);
  // printf %s VERIFIER | openssl dgst -sha256 -binary | base64, in the URL alphabet, unpadded
  EXPECT_EQ(codeChallengeS256("dBjftJeZ4CVP-mJ92K9Mq1Ne3mQXW5R9BgBcD3vUEQo"),
            "52qqy8vomkimEJbUdXX9Ve44JbKt4qZi6szIxLPyXBc");
}

TEST(CloudAddresses, AddressesParseIntoTheirPartsAndOnlyServiceOnesPass) {
  // Parsing and being a service address are two separate answers: plain http to an outside host
  // parses but does not pass. The table also fixes that the host is lowered in case, that IPv6
  // brackets are dropped and that a missing path becomes "/". A user part before "@", a port above
  // 65535 and a colon without a port make the whole address fail.
  struct Case {
    std::string url;
    bool parses;
    std::string host, path, query, fragment;
    std::optional<int> port;
    bool service;
  } cases[] = {
      {"https://api.example.com/2/files?x=1#f",
       true,
       "api.example.com",
       "/2/files",
       "x=1",
       "f",
       {},
       true},
      {"http://127.0.0.1:8080/redirect?code=a", true, "127.0.0.1", "/redirect", "code=a", "", 8080,
       true},
      {"HTTP://LocalHost", true, "localhost", "/", "", "", {}, true},
      {"http://[::1]:9/x", true, "::1", "/x", "", "", 9, true},
      {"http://example.com/", true, "example.com", "/", "", "", {}, false}, // plain http outside
      {"ftp://example.com/", true, "example.com", "/", "", "", {}, false},
      {"http://127.0.0.1@evil.example/", false, "", "", "", "", {}, false},
      {"http://host:99999/", false, "", "", "", "", {}, false},
      {"http://host:/", false, "", "", "", "", {}, false},
      {"no-scheme", false, "", "", "", "", {}, false},
  };
  for (const Case& c : cases) {
    const auto u = parseUrl(c.url);
    // This comes before the parse result is looked at, because isServiceAddress has to answer
    // false for text that does not parse as well.
    EXPECT_EQ(isServiceAddress(c.url), c.service) << c.url;
    ASSERT_EQ(u.has_value(), c.parses) << c.url;
    // There are no parts to compare when parsing has failed, and reading them through the empty
    // optional would be undefined.
    if (!u) continue;
    EXPECT_EQ(u->host, c.host) << c.url;
    EXPECT_EQ(u->path, c.path) << c.url;
    EXPECT_EQ(u->query, c.query) << c.url;
    EXPECT_EQ(u->fragment, c.fragment) << c.url;
    EXPECT_EQ(u->port, c.port) << c.url;
  }
  // The first of two equal names wins, so "second" is dropped. A plus sign becomes a blank, %2F
  // becomes a slash, and a name without "=" is kept with an empty value.
  const auto f = queryFields("code=a%2Fb&state=x+y&code=second&flag");
  EXPECT_EQ(f.at("code"), "a/b");
  EXPECT_EQ(f.at("state"), "x y");
  EXPECT_EQ(f.at("flag"), "");
  EXPECT_EQ(formEncode({{"redirect_uri", "http://127.0.0.1:5/r"}, {"a b", "&="}}),
            "redirect_uri=http%3A%2F%2F127.0.0.1%3A5%2Fr&a+b=%26%3D");
}

TEST(CloudAddresses, HeaderJsonIsPlainAscii) {
  struct Case {
    nlohmann::json value;
    std::string want;
  } cases[] = {
      {{{"path", "/plain.txt"}}, R"({"path":"/plain.txt"})"},
      {{{"path", "/caf\xc3\xa9"}}, R"({"path":"/caf\u00e9"})"},
      {{{"path", "/\xf0\x9f\x98\x80"}}, R"({"path":"/\ud83d\ude00"})"},
      {{{"path", "a\nb\tc\x7f"}}, R"({"path":"a\u000ab\u0009c\u007f"})"},
      {{{"path", "back\\n"}}, R"({"path":"back\\n"})"}, // an escaped backslash stays one
      {{{"path", "\x01"}}, R"({"path":"\u0001"})"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(headerJson(c.value), c.want);
}

TEST(CloudAddresses, RedactionLeavesNoSecretValue) {
  // The names stay readable and just the values are starred, in the query and in the fragment
  // alike. Fields such as scope and client_id keep their values, and an address without fields
  // comes back unchanged.
  EXPECT_EQ(redactAddress("http://127.0.0.1:5/redirect?code=abc&state=xyz&scope=files"),
            "http://127.0.0.1:5/redirect?code=***&state=***&scope=files");
  EXPECT_EQ(redactAddress("https://h/a?code_challenge=q&client_id=app#access_token=t&x=1"),
            "https://h/a?code_challenge=***&client_id=app#access_token=***&x=1");
  EXPECT_EQ(redactAddress("https://h/plain"), "https://h/plain");
}

TEST(CloudConfigSection, AddressesMustBeHttpsOrLoopback) {
  // A refused address does not stop the parsing: its field stays empty, its name goes into this
  // text, and the other fields keep their values.
  std::string problems;
  const ServiceConfig cfg = parseServiceConfig(R"({"cloud": {
      "appKey": "app-1",
      "authorizeUrl": "https://auth.example.com/oauth2/authorize",
      "tokenUrl": "http://127.0.0.1:4000/token/",
      "apiBase": "http://api.example.com",
      "contentBase": "https://c.example.com/x?y=1"}})",
                                               &problems);
  EXPECT_EQ(cfg.cloud.appKey, "app-1");
  EXPECT_EQ(cfg.cloud.authorizeUrl, "https://auth.example.com/oauth2/authorize");
  // The slash at the end of the configured address is dropped.
  EXPECT_EQ(cfg.cloud.tokenUrl, "http://127.0.0.1:4000/token");
  EXPECT_EQ(cfg.cloud.apiBase, "");
  // This one is https and still refused: a base address may not carry a query.
  EXPECT_EQ(cfg.cloud.contentBase, "");
  EXPECT_NE(problems.find("cloud.apiBase"), std::string::npos);
  EXPECT_NE(problems.find("cloud.contentBase"), std::string::npos);
}

// Returns just the permission bits, or 0 when the file cannot be examined, so a missing file
// cannot pass for one with mode 0600.
unsigned modeOf(const std::filesystem::path& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0;
}

TEST(CloudTokenFile, PrivateAtomicAndMigratesLegacyFiles) {
  testkit::TempDir dir;
  std::vector<std::string> lines;
  FileTokenStore store(dir.path(), [&](const std::string& l) { lines.push_back(l); });
  EXPECT_FALSE(store.load());

  // The first old file ends in a line feed and the second does not. The feed must not become part
  // of the token.
  std::ofstream(dir.path() / "access_token") << "legacy-token\n";
  std::ofstream(dir.path() / "access_token_secret") << "legacy-secret";
  auto t = store.load();
  ASSERT_TRUE(t);
  EXPECT_EQ(t->accessToken, "legacy-token");
  EXPECT_EQ(t->legacySecret, "legacy-secret");
  // The first load moves the values into the new file and deletes the old pair, so the next load
  // can have them from the new file alone.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "access_token"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "access_token_secret"));
  EXPECT_EQ(modeOf(store.file()), 0600u);
  EXPECT_EQ(store.load()->accessToken, "legacy-token"); // now from the new file

  // The three values are the access token, the refresh token and the old secret. Saving over the
  // existing file has to leave it readable and writable by its owner only.
  ASSERT_TRUE(store.save({"a1", "r1", ""}));
  EXPECT_EQ(modeOf(store.file()), 0600u);
  EXPECT_EQ(store.load()->refreshToken, "r1");

  // Opening the stream empties the file first, so the damaged text is all that is left. load()
  // must answer with no tokens rather than throw.
  std::ofstream(store.file()) << "{damaged";
  EXPECT_FALSE(store.load());
  for (const auto& l : lines)
    EXPECT_EQ(l.find("damaged\""), std::string::npos);
  store.clear();
  EXPECT_FALSE(std::filesystem::exists(store.file()));
}

// The listener on a headless runtime; the browser runs on its worker while the test pumps.
class Listener : public ::testing::Test {
protected:
  testkit::Toolkit kit;
  std::vector<std::string> targets;
  // Stays empty until the listener closes. After that it is false when a redirect ended the wait
  // and true when the time ran out, so a close that never came can be told from both.
  std::optional<bool> closedTimedOut;
  std::unique_ptr<engine::LoopbackListener> make(bool acceptRedirect = true) {
    auto l = std::make_unique<engine::LoopbackListener>(
        *kit.rt, [this, acceptRedirect](const std::string& target) {
          targets.push_back(target);
          engine::LoopbackListener::Reply r;
          // The prefix includes the question mark, so a bare /redirect without fields gets 404. A
          // reply that is not done leaves the listener waiting for the next request.
          r.done = acceptRedirect && target.rfind("/redirect?", 0) == 0;
          r.status = r.done ? 200 : 404;
          r.body = r.done ? "You can close this window" : "no";
          return r;
        });
    l->onClosed = [this](bool t) { closedTimedOut = t; };
    EXPECT_TRUE(l->start());
    return l;
  }
};

TEST_F(Listener, OneRedirectThenClosed) {
  auto l = make();
  EXPECT_EQ(l->redirectUrl(), "http://127.0.0.1:" + std::to_string(l->port()) + "/redirect");
  // A browser may ask for its icon before the redirect arrives; that request must be answered
  // without using up the one redirect.
  auto miss = engine::browseLoopbackPumping(
      *kit.rt, "http://127.0.0.1:" + std::to_string(l->port()) + "/favicon.ico");
  EXPECT_EQ(miss.status, 404);
  EXPECT_TRUE(l->open());
  auto hit = engine::browseLoopbackPumping(*kit.rt, l->redirectUrl() + "?code=c&state=s");
  EXPECT_EQ(hit.status, 200);
  EXPECT_EQ(hit.body, "You can close this window");
  // Closing may take a few more ticks after the reply has been read. The limit of five makes a
  // listener that stays open fail the test instead of hanging it.
  for (int i = 0; i < 5 && l->open(); ++i)
    kit.rt->tick();
  EXPECT_FALSE(l->open());
  EXPECT_EQ(closedTimedOut, false);
  EXPECT_EQ(targets, (std::vector<std::string>{"/favicon.ico", "/redirect?code=c&state=s"}));
  EXPECT_FALSE(engine::browseLoopbackPumping(*kit.rt, l->redirectUrl()).ok); // nobody listens
}

TEST_F(Listener, RefusesOtherMethodsAndLargeRequestsAndTimesOut) {
  auto l = make();
  // A raw client on a worker, so the listener is pumped here meanwhile.
  auto raw = [&](const std::string& request) {
    // The port and the request are copied into the task, so the worker thread never touches the
    // listener.
    auto task = std::async(std::launch::async, [port = l->port(), request] {
      const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in a{};
      a.sin_family = AF_INET;
      a.sin_port = htons(static_cast<uint16_t>(port));
      a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      std::string reply;
      if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
        ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
        char buf[512];
        ssize_t n;
        // The loop ends when the other side closes the connection or an error occurs, so the
        // listener has to close after its reply.
        while ((n = ::recv(fd, buf, sizeof buf, 0)) > 0)
          reply.append(buf, static_cast<size_t>(n));
      }
      ::close(fd);
      // Only the status line is kept. A failed connection gives an empty text, which matches none
      // of the expected lines.
      return reply.substr(0, reply.find("\r\n"));
    });
    // The listener makes progress only while the runtime ticks on this thread. Waiting in get()
    // straight away would leave the worker without a reply and both sides stuck.
    while (task.wait_for(std::chrono::milliseconds(2)) != std::future_status::ready)
      kit.rt->tick();
    return task.get();
  };
  EXPECT_EQ(raw("POST /redirect?code=c HTTP/1.1\r\nHost: x\r\n\r\n"),
            "HTTP/1.1 405 Method Not Allowed");
  EXPECT_EQ(raw("GET /redirect?code=" + std::string(9000, 'a') + " HTTP/1.1\r\n\r\n"),
            "HTTP/1.1 431 Request Header Fields Too Large");
  EXPECT_EQ(raw("BROKEN\r\n\r\n"), "HTTP/1.1 400 Bad Request");
  // The three bad requests were answered by the listener itself: the handler saw none of them, and
  // the listener still waits for a proper redirect.
  EXPECT_TRUE(targets.empty());
  EXPECT_TRUE(l->open());
  // The clock stops 100 ms short of the lifetime and then goes 100 ms past it, so the limit is
  // tested from both sides.
  kit.rt->advance(engine::LoopbackListener::LIFETIME_MS - 100);
  EXPECT_TRUE(l->open());
  kit.rt->advance(200);
  EXPECT_FALSE(l->open());
  EXPECT_EQ(closedTimedOut, true);
}

TEST(LoopbackBrowser, FetchesLoopbackOnly) {
  const auto r = engine::browseLoopback("https://example.com/");
  EXPECT_FALSE(r.ok);
  // An empty list shows that the address was turned down before any request was made, not that a
  // request failed.
  EXPECT_TRUE(r.visited.empty());
}

} // namespace
