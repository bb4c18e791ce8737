// Sign-in pieces: PKCE values, addresses, the header JSON form, redaction, the cloud section,
// the token file and the loopback listener.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <future>
#include <thread>

#include <gtest/gtest.h>

#include "common/core/diagnostics/cloud_auth.h"
#include "common/core/diagnostics/service_config.h"
#include "common/services/cloud/cloud_tokens.h"
#include "engine/net/loopback_browser.h"
#include "engine/net/loopback_listener.h"
#include "engine/net/url_policy.h"
#include "engine/runtime/files.h"
#include "tests/testkit/toolkit.h"

using namespace common;

namespace {

// Checks the text helpers of the sign-in against tables of inputs and expected results, then the
// token file in a temporary folder, then the loopback listener over real sockets. The listener
// tests share a fixture whose handler records each target and accepts only a redirect. The
// listener makes progress only while the runtime is pumped, so a client either blocks on a worker
// thread while the test ticks, or reads without waiting between ticks. Time limits are reached by
// advancing the runtime's clock, not by sleeping.
TEST(Pkce, TheVerifierIsRandomUrlSafeAndTheChallengeItsSha256) {
  const std::string v = makeCodeVerifier();
  // 43 characters are what 32 bytes take in unpadded base64: 256 bits at 6 bits a character give
  // 42.7, rounded up.
  EXPECT_EQ(v.size(), 43u);
  EXPECT_EQ(v.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
            std::string::npos);
  // A fixed or repeated value would pass the two checks above, so a second call has to differ.
  EXPECT_NE(makeCodeVerifier(), v);
  // printf %s VERIFIER | openssl dgst -sha256 -binary | base64, in the URL alphabet, unpadded
  EXPECT_EQ(codeChallengeS256("dBjftJeZ4CVP-mJ92K9Mq1Ne3mQXW5R9BgBcD3vUEQo"),
            "52qqy8vomkimEJbUdXX9Ve44JbKt4qZi6szIxLPyXBc");
}

TEST(CloudAddresses, AddressesParseIntoTheirPartsAndOnlyServiceOnesPass) {
  // The expected parts count only in rows that parse; service is compared in every row, so an
  // address that does not parse must also be refused as a service address.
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
      {"http://host:/", true, "host", "/", "", "", {}, false}, // an empty port is the default
      {"no-scheme", false, "", "", "", "", {}, false},
  };
  for (const Case& c : cases) {
    const auto u = parseUrl(c.url);
    EXPECT_EQ(isServiceAddress(c.url), c.service) << c.url;
    // A mismatch ends the test here, because the lines below read the parts of u. Rows that
    // rightly fail to parse have no parts and are skipped.
    ASSERT_EQ(u.has_value(), c.parses) << c.url;
    if (!u) continue;
    EXPECT_EQ(u->host, c.host) << c.url;
    EXPECT_EQ(u->path, c.path) << c.url;
    EXPECT_EQ(u->query, c.query) << c.url;
    EXPECT_EQ(u->fragment, c.fragment) << c.url;
    EXPECT_EQ(u->port, c.port) << c.url;
  }
  // Of two fields with the same name the first wins, so a later code cannot displace "a/b". A plus
  // sign reads as a space, and a name without "=" is kept with an empty value.
  const auto f = queryFields("code=a%2Fb&state=x+y&code=second&flag");
  EXPECT_EQ(f.at("code"), "a/b");
  EXPECT_EQ(f.at("state"), "x y");
  EXPECT_EQ(f.at("flag"), "");
  // Encoding works on names as well as values. The "&" and "=" inside a value become %26 and %3D,
  // otherwise they would split the field when it is read back.
  EXPECT_EQ(formEncode({{"redirect_uri", "http://127.0.0.1:5/r"}, {"a b", "&="}}),
            "redirect_uri=http%3A%2F%2F127.0.0.1%3A5%2Fr&a+b=%26%3D");
}

// The configuration, the cloud client and the transport take the same addresses.
TEST(CloudAddresses, OneRuleForLoopbackEverywhere) {
  const std::pair<const char*, bool> cases[] = {
      {"http://127.0.0.1:8080/x", true}, {"http://127.200.3.4/x", true},
      {"http://localhost/x", true},      {"http://[::1]:81/x", true},
      {"http://0x7f.0.0.1/x", true}, // the numbers, however written, are 127.0.0.1
      {"https://example.com/x", true},   {"http://127.example.com/x", false},
      {"http://127.0.0.999/x", false},   {"http://127.0.0.1.example.com/x", false},
      {"http://128.0.0.1/x", false},     {"http://[::2]/x", false},
      {"http://::1/x", false},           {"http://127.0.0.1@example.com/x", false},
  };
  for (const auto& [url, ok] : cases) {
    EXPECT_EQ(engine::checkRequestUrl(url, false).ok(), ok) << url;
    EXPECT_EQ(isServiceAddress(url), ok) << url;
    std::string problems;
    const ServiceConfig cfg =
        parseServiceConfig(nlohmann::json{{"server", {{"contentBase", url}}}}.dump(), &problems);
    // An accepted address is stored unchanged and a refused one is not stored, so comparing the
    // stored text with the input tells whether the configuration took it.
    EXPECT_EQ(cfg.server.contentBase == url, ok) << url << " " << problems;
  }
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
  // Only the values of the sensitive fields are replaced; their names and the other fields, such
  // as scope, stay readable in the log. The fragment is treated like the query, because tokens can
  // travel there too.
  EXPECT_EQ(redactAddress("http://127.0.0.1:5/redirect?code=abc&state=xyz&scope=files"),
            "http://127.0.0.1:5/redirect?code=***&state=***&scope=files");
  EXPECT_EQ(redactAddress("https://h/a?code_challenge=q&client_id=app#access_token=t&x=1"),
            "https://h/a?code_challenge=***&client_id=app#access_token=***&x=1");
  EXPECT_EQ(redactAddress("https://h/plain"), "https://h/plain");
}

TEST(CloudConfigSection, AddressesMustBeHttpsOrLoopback) {
  std::string problems;
  // Each address is judged by itself, so two bad entries do not cost the good ones. apiBase fails
  // for plain http to an outside host, contentBase for carrying a query.
  const ServiceConfig cfg = parseServiceConfig(R"({"cloud": {
      "appKey": "app-1",
      "authorizeUrl": "https://auth.example.com/oauth2/authorize",
      "tokenUrl": "http://127.0.0.1:4000/token/",
      "apiBase": "http://api.example.com",
      "contentBase": "https://c.example.com/x?y=1"}})",
                                               &problems);
  EXPECT_EQ(cfg.cloud.appKey, "app-1");
  EXPECT_EQ(cfg.cloud.authorizeUrl, "https://auth.example.com/oauth2/authorize");
  // The trailing slash is dropped from the stored address.
  EXPECT_EQ(cfg.cloud.tokenUrl, "http://127.0.0.1:4000/token");
  EXPECT_EQ(cfg.cloud.apiBase, "");
  EXPECT_EQ(cfg.cloud.contentBase, "");
  // Each refused entry stays empty and is reported under its full key, so the user can find it in
  // the configuration.
  EXPECT_NE(problems.find("cloud.apiBase"), std::string::npos);
  EXPECT_NE(problems.find("cloud.contentBase"), std::string::npos);
}

// Gives the permission bits without the file type. A file that cannot be examined gives 0, so a
// missing file also fails a comparison with 0600.
unsigned modeOf(const std::filesystem::path& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0;
}

TEST(CloudTokenFile, PrivateAtomicAndMigratesLegacyFiles) {
  testkit::TempDir dir;
  std::vector<std::string> lines;
  FileTokenStore store(dir.path(), [&](const std::string& l) { lines.push_back(l); });
  // An empty folder means no tokens yet and is an ordinary result.
  EXPECT_FALSE(store.load());

  // The old token file ends in a line break, which must not become part of the token.
  std::ofstream(dir.path() / "access_token") << "legacy-token\n";
  std::ofstream(dir.path() / "access_token_secret") << "legacy-secret";
  // This load does the migration: it reads both old files, writes their values to the new file
  // with mode 0600, and removes the old ones.
  auto t = store.load();
  ASSERT_TRUE(t);
  EXPECT_EQ(t->accessToken, "legacy-token");
  EXPECT_EQ(t->legacySecret, "legacy-secret");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "access_token"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "access_token_secret"));
  EXPECT_EQ(modeOf(store.file()), 0600u);
  EXPECT_EQ(store.load()->accessToken, "legacy-token"); // now from the new file

  ASSERT_TRUE(store.save({"a1", "r1", ""}));
  EXPECT_EQ(modeOf(store.file()), 0600u);
  EXPECT_EQ(store.load()->refreshToken, "r1");

  // Damaged or of the wrong types: no tokens, one console line each, and never the content.
  for (const char* bad :
       {"{damaged", R"({"access_token":5})", R"({"access_token":"a","refresh_token":[1]})",
        R"(["a1"])", R"({"access_token":null})"}) {
    // The stream is a temporary, so it is closed, and its text is in the file, before load() reads
    // it on a later line.
    std::ofstream(store.file()) << bad;
    const size_t before = lines.size();
    EXPECT_FALSE(store.load()) << bad;
    // Exactly one new line per damaged file; the check must stop the test, since lines.back() is
    // read next.
    ASSERT_EQ(lines.size(), before + 1) << bad;
    EXPECT_NE(lines.back().find("damaged"), std::string::npos) << lines.back();
  }
  for (const auto& l : lines)
    EXPECT_EQ(l.find("damaged\""), std::string::npos);
  // The next sign-in writes a sound file over it.
  ASSERT_TRUE(store.save({"a2", "r2", ""}));
  EXPECT_EQ(store.load()->accessToken, "a2");
  store.clear();
  EXPECT_FALSE(std::filesystem::exists(store.file()));
}

// The listener on a headless runtime; the browser runs on its worker while the test pumps.
class Listener : public ::testing::Test {
protected:
  // Each test holds its listener in a local variable, so the listener is gone before kit destroys
  // the runtime it was built on.
  testkit::Toolkit kit;
  std::vector<std::string> targets;
  // Stays empty until the listener reports its end, so a test can tell "not closed yet" from
  // false, closed after a redirect, and true, closed by the time limit.
  std::optional<bool> closedTimedOut;
  std::unique_ptr<engine::LoopbackListener> make(bool acceptRedirect = true) {
    auto l = std::make_unique<engine::LoopbackListener>(
        *kit.rt, [this, acceptRedirect](const std::string& target) {
          targets.push_back(target);
          engine::LoopbackListener::Reply r;
          // Done is set only for a target that starts with "/redirect?". For other paths, such as
          // /favicon.ico, the answer is 404 and the listener goes on waiting.
          r.done = acceptRedirect && target.rfind("/redirect?", 0) == 0;
          r.status = r.done ? 200 : 404;
          r.body = r.done ? "You can close this window" : "no";
          return r;
        });
    // Set before start(), so that no closing can go unnoticed.
    l->onClosed = [this](bool t) { closedTimedOut = t; };
    EXPECT_TRUE(l->start());
    return l;
  }
};

TEST_F(Listener, OneRedirectThenClosed) {
  auto l = make();
  EXPECT_EQ(l->redirectUrl(), "http://127.0.0.1:" + std::to_string(l->port()) + "/redirect");
  // Browsers ask for an icon on their own, and such a request must not use up the one redirect.
  auto miss = engine::browseLoopbackPumping(
      *kit.rt, "http://127.0.0.1:" + std::to_string(l->port()) + "/favicon.ico");
  EXPECT_EQ(miss.status, 404);
  EXPECT_TRUE(l->open());
  auto hit = engine::browseLoopbackPumping(*kit.rt, l->redirectUrl() + "?code=c&state=s");
  EXPECT_EQ(hit.status, 200);
  EXPECT_EQ(hit.body, "You can close this window");
  // The reply can reach the client before the listener has closed itself, so it gets up to five
  // more ticks.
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
    // The worker gets copies of the port and the request and so never touches the listener, which
    // belongs to the test's thread.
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
        // Reading goes on until the listener closes the connection; a failed connect leaves the
        // reply empty and fails the comparison.
        while ((n = ::recv(fd, buf, sizeof buf, 0)) > 0)
          reply.append(buf, static_cast<size_t>(n));
      }
      ::close(fd);
      return reply.substr(0, reply.find("\r\n"));
    });
    // Waiting for the result without ticking would hang: the worker waits for a reply that the
    // listener sends only while the runtime is pumped.
    while (task.wait_for(std::chrono::milliseconds(2)) != std::future_status::ready)
      kit.rt->tick();
    return task.get();
  };
  EXPECT_EQ(raw("POST /redirect?code=c HTTP/1.1\r\nHost: x\r\n\r\n"),
            "HTTP/1.1 405 Method Not Allowed");
  // Over 9000 bytes without the end of the headers in sight; the listener answers with an error
  // and does not go on collecting.
  EXPECT_EQ(raw("GET /redirect?code=" + std::string(9000, 'a') + " HTTP/1.1\r\n\r\n"),
            "HTTP/1.1 431 Request Header Fields Too Large");
  EXPECT_EQ(raw("BROKEN\r\n\r\n"), "HTTP/1.1 400 Bad Request");
  // Bytes that are no part of an address never reach the handler.
  EXPECT_EQ(raw("GET /\xff\xfe/redirect HTTP/1.1\r\n\r\n"), "HTTP/1.1 400 Bad Request");
  EXPECT_EQ(raw("GET /redirect?code=\x01 HTTP/1.1\r\n\r\n"), "HTTP/1.1 400 Bad Request");
  // None of the five bad requests reached the handler, and none of them ended the wait for the
  // real redirect.
  EXPECT_TRUE(targets.empty());
  EXPECT_TRUE(l->open());
  // The clock stops 100 ms before the limit and then goes 100 ms past it, so both sides of the
  // limit are checked.
  kit.rt->advance(engine::LoopbackListener::LIFETIME_MS - 100);
  EXPECT_TRUE(l->open());
  kit.rt->advance(200);
  EXPECT_FALSE(l->open());
  EXPECT_EQ(closedTimedOut, true);
}

namespace {
// Returns before the listener has taken the connection, because the system completes the connect
// from the listen queue. The caller closes the descriptor.
int connectTo(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  return fd;
}
// What has arrived on fd without waiting: "" for nothing yet, "EOF" once closed.
std::string arrived(int fd) {
  char buf[512];
  const ssize_t n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
  if (n == 0) return "EOF";
  // A negative count covers the usual case of nothing to read yet.
  return n > 0 ? std::string(buf, static_cast<size_t>(n)) : "";
}
} // namespace

TEST_F(Listener, EightConnectionsAtATimeAndIdleOnesCloseAfterTenSeconds) {
  auto l = make();
  std::vector<int> idle;
  for (size_t i = 0; i < engine::LoopbackListener::MAX_CONNECTIONS; ++i)
    idle.push_back(connectTo(l->port()));
  // Lets the listener take all eight connections before the ninth one arrives.
  for (int i = 0; i < 5; ++i)
    kit.rt->tick();
  // The ninth waits in the queue: its whole request is not answered while eight are open.
  const int ninth = connectTo(l->port());
  const std::string request = "GET /favicon.ico HTTP/1.1\r\n\r\n";
  ::send(ninth, request.data(), request.size(), MSG_NOSIGNAL);
  for (int i = 0; i < 20; ++i)
    kit.rt->tick();
  EXPECT_EQ(arrived(ninth), "");
  EXPECT_TRUE(targets.empty());
  // Stops 200 ms short of the idle limit; the next advance of 400 ms ends 200 ms beyond it.
  kit.rt->advance(engine::LoopbackListener::IDLE_MS - 200);
  EXPECT_EQ(arrived(idle[0]), "") << "still open before ten seconds";
  kit.rt->advance(400);
  for (int fd : idle)
    EXPECT_EQ(arrived(fd), "EOF");
  std::string reply;
  // The closed connections make room for the ninth. The loop runs in real time, about a second at
  // most, and stops once the header has arrived.
  for (int i = 0; i < 500 && reply.find("\r\n\r\n") == std::string::npos; ++i) {
    kit.rt->tick();
    const std::string got = arrived(ninth);
    // "EOF" is the marker of arrived() and not data, so it must not be added to the reply.
    if (got != "EOF") reply += got;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_EQ(reply.substr(0, reply.find("\r\n")), "HTTP/1.1 404 Not Found");
  EXPECT_EQ(targets, std::vector<std::string>{"/favicon.ico"});
  for (int fd : idle)
    ::close(fd);
  ::close(ninth);
  // The idle limit closes single connections; the listener itself has its own, longer lifetime.
  EXPECT_TRUE(l->open());
}

TEST(LoopbackBrowser, FetchesLoopbackOnly) {
  const auto r = engine::browseLoopback("https://example.com/");
  EXPECT_FALSE(r.ok);
  // Nothing was visited, so the address was refused before any request went out.
  EXPECT_TRUE(r.visited.empty());
}

} // namespace
