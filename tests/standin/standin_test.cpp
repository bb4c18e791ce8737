// The stand-in server itself: journal, scripted replies, access check, content and TCP echo.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <thread>

#include "engine/net/curl_transport.h"
#include "engine/net/network.h"
#include "tests/engine/net/net_fixture.h"
#include "tests/standin/standin.h"

namespace {

struct StandinTest : ::testing::Test {
  std::filesystem::path dir = freshTempDir("standin");
  std::unique_ptr<engine::Runtime> rt = headlessRuntimeIn(dir);
  // Declared after `rt`, which it refers to: members are built in this order and destroyed in
  // reverse, so the runtime outlives the network.
  engine::Network net{*rt, engine::makeCurlTransport()};
  std::unique_ptr<standin::Server> server;

  // Returns void because the ASSERT macros leave the function with a plain return.
  void start(standin::Options o = {}) {
    server = std::make_unique<standin::Server>(std::move(o));
    std::string error;
    ASSERT_TRUE(server->start(&error)) << error;
  }
  void TearDown() override {
    // The server goes first: its destructor stops and joins the threads, which may use the journal
    // and content files in `dir`.
    server.reset();
    std::filesystem::remove_all(dir);
  }
  // One request, waited for on real time with the virtual clock standing still.
  engine::HttpResponse send(engine::HttpRequest req) {
    std::optional<engine::HttpResponse> got;
    // A request still at the engine's default total timeout is cut to 3 seconds, below the 8
    // second limit of the loop. Any other value is kept, such as the 800 ms of the hang test.
    if (req.timeoutMs == engine::NET_TOTAL_TIMEOUT_MS) req.timeoutMs = 3000;
    net.request(std::move(req), [&](const engine::HttpResponse& r) { got = r; });
    const auto start = std::chrono::steady_clock::now();
    while (!got && std::chrono::steady_clock::now() - start < std::chrono::seconds(8)) {
      rt->tick();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (got) return *got;
    // No callback within the limit becomes an error response, so a test fails on its checks
    // instead of waiting forever.
    engine::HttpResponse none;
    none.isError = true;
    none.errorMessage = "no reply";
    return none;
  }
  // `body` goes out as it stands, so callers write it form-encoded already.
  engine::HttpResponse post(const std::string& page, const std::string& body) {
    return send({.method = "POST",
                 .url = server->base() + "/cgi-bin/" + page + ".py",
                 .headers = {{"Content-Type", "application/x-www-form-urlencoded"}},
                 .body = body});
  }
};

} // namespace

TEST_F(StandinTest, JournalKeepsDecodedFieldsInOrderWithRepeats) {
  start({.journal = dir / "journal.txt"});
  // Decoding must split at "&" and "=" before it resolves the escapes: %26 is "&", %3D "=", %2B
  // "+" and %25 "%", while the bare "+" is a blank. "a%26b%3Dc%2B%25+d" thus gives "a&b=c+% d" as
  // one field, and the repeated alias stays a third one.
  auto r = post("sendComment", "alias=bob&comment=a%26b%3Dc%2B%25+d&alias=bob");
  ASSERT_FALSE(r.isError) << r.errorMessage;
  EXPECT_EQ(r.body, "ok");
  auto j = server->journal();
  ASSERT_EQ(j.size(), 1u);
  EXPECT_EQ(j[0].method, "POST");
  EXPECT_EQ(j[0].path, "/cgi-bin/sendComment.py");
  standin::Pairs want = {{"alias", "bob"}, {"comment", "a&b=c+% d"}, {"alias", "bob"}};
  EXPECT_EQ(j[0].fields, want);
  std::ifstream in(dir / "journal.txt");
  std::string line;
  ASSERT_TRUE(std::getline(in, line));
  auto parsed = nlohmann::json::parse(line);
  // Each field is written as a [name, value] array, so [1][1] is the value of the second field,
  // the comment.
  EXPECT_EQ(parsed["fields"][1][1], "a&b=c+% d");
}

TEST_F(StandinTest, RepliesComeInOrderThenOk) {
  // "notinvalidated" contains a known reply word but is none itself, so it must come back as a
  // plain body. The fifth request finds the list used up and gets "ok".
  start({.replies = {{"sendComment", {"invalid", "503", "notinvalidated", "drop"}}}});
  auto a = post("sendComment", "x=1");
  EXPECT_EQ(a.body, "invalid");
  auto b = post("sendComment", "x=1");
  EXPECT_EQ(b.status, 503);
  EXPECT_EQ(post("sendComment", "x=1").body, "notinvalidated");
  EXPECT_TRUE(post("sendComment", "x=1").isError) << "a dropped reply breaks the transfer";
  EXPECT_EQ(post("sendComment", "x=1").body, "ok");
  // Dropped and refused requests are counted too: four scripted replies and the final "ok" make
  // five.
  EXPECT_EQ(server->journal().size(), 5u);
}

TEST_F(StandinTest, GamePagesWantTheAccessValueAndMyGamesAnswers) {
  start({.access = "letmein"});
  // A missing isok is refused in the same way as a wrong one.
  EXPECT_EQ(post("velbora_get", "action=myGames").body, "invalid access");
  EXPECT_EQ(post("velbora_get", "isok=wrong&action=myGames").body, "invalid access");
  auto ok = nlohmann::json::parse(post("velbora_get", "isok=letmein&action=myGames").body);
  EXPECT_EQ(ok["action"], "myGames");
  EXPECT_EQ(ok["mygames"][0][1], "standin game");
  EXPECT_EQ(post("sendComment", "comment=hi").body, "ok") << "comments carry no access value";
}

TEST_F(StandinTest, HangHoldsTheReplyUntilTheClientGivesUp) {
  start({.replies = {{"sendComment", {"hang"}}}});
  // The 800 ms timeout is far below the loop's 8 seconds, so the transfer ends by its own timeout.
  // `timedOut` tells this apart from other errors, such as a broken connection.
  auto r = send({.method = "POST",
                 .url = server->base() + "/cgi-bin/sendComment.py",
                 .body = "x=1",
                 .connectTimeoutMs = 1000,
                 .timeoutMs = 800});
  EXPECT_TRUE(r.isError);
  EXPECT_TRUE(r.timedOut);
}

TEST_F(StandinTest, ContentFilesAndInitPages) {
  // The folder name is doubled because the URL's path, "/content/" included, is looked up below
  // the content root, which is itself named "content".
  std::filesystem::create_directories(dir / "content" / "content");
  std::ofstream(dir / "content" / "content" / "QVnewTopics.txt") << "Art,2\n";
  std::ofstream(dir / "secret.txt") << "outside";
  start({.content = dir / "content"});
  // The query takes no part in finding the file.
  EXPECT_EQ(send({.url = server->base() + "/content/QVnewTopics.txt?v=5"}).body, "Art,2\n");
  EXPECT_EQ(send({.url = server->base() + "/content/none.txt"}).status, 404);
  // From content/content the two encoded ".." steps would lead to `dir`, where secret.txt does
  // exist, so the 404 shows that the path is refused and not that the file is missing.
  EXPECT_EQ(send({.url = server->base() + "/content/%2E%2E/%2E%2E/secret.txt"}).status, 404);
  auto init = send({.url = server->base() + "/init/tessary/start.json?a=1&b=2"});
  EXPECT_EQ(init.body, "{}");
  standin::Pairs want = {{"a", "1"}, {"b", "2"}};
  // Journal paths leave out the query, whose pairs are found in `fields`.
  EXPECT_EQ(server->journal("/init/tessary/start.json").at(0).fields, want);
}

TEST_F(StandinTest, TcpEchoAnswersOneLine) {
  // For the line exchange "ok" sends the line back, and other text is sent in its place with a
  // newline added.
  start({.replies = {{"tcp", {"ok", "PONG"}}}});
  auto exchange = [&](const std::string& msg) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(server->tcpPort()));
    EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ::send(fd, msg.data(), msg.size(), 0);
    std::string got;
    char c = 0;
    // Reads until the server closes the connection, so the result is all it sent and not just its
    // first line.
    while (::recv(fd, &c, 1, 0) == 1)
      got += c;
    ::close(fd);
    return got;
  };
  EXPECT_EQ(exchange("hello\n"), "hello\n");
  EXPECT_EQ(exchange("ping\n"), "PONG\n");
  // Lines are kept without their newline, also when the reply was scripted.
  EXPECT_EQ(server->tcpLines(), (std::vector<std::string>{"hello", "ping"}));
}

TEST_F(StandinTest, TlsWithATestCertificateTrustedAsOneMoreAuthority) {
  const std::string cert = (dir / "cert.pem").string(), key = (dir / "key.pem").string();
  // The certificate signs itself, so it can serve as its own authority. The address is also given
  // as an IP subject alternative name, because the client checks the host in the URL against it.
  const std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
                           "-addext subjectAltName=IP:127.0.0.1 -keyout " +
                           key + " -out " + cert + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(make.c_str()), 0) << "openssl makes the test certificate";
  start({.tlsCert = cert, .tlsKey = key});
  ASSERT_EQ(server->base().rfind("https://127.0.0.1:", 0), 0u);
  auto untrusted = send({.url = server->base() + "/cgi-bin/sendComment.py"});
  EXPECT_TRUE(untrusted.isError) << "an unknown authority is refused";
  // A second network on the same runtime, whose transport gets the certificate as an authority.
  // send() uses the fixture's `net`, so the wait is written out again below; ticking `rt` drives
  // this network too.
  engine::Network trusting(*rt, engine::makeCurlTransport(cert));
  std::optional<engine::HttpResponse> got;
  trusting.request({.method = "POST",
                    .url = server->base() + "/cgi-bin/sendComment.py",
                    .headers = {{"Content-Type", "application/x-www-form-urlencoded"}},
                    .body = "comment=secure",
                    .timeoutMs = 3000},
                   [&](const engine::HttpResponse& r) { got = r; });
  const auto start = std::chrono::steady_clock::now();
  while (!got && std::chrono::steady_clock::now() - start < std::chrono::seconds(8)) {
    rt->tick();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_TRUE(got.has_value());
  EXPECT_FALSE(got->isError) << got->errorMessage;
  EXPECT_EQ(got->body, "ok");
  // Looks at the last entry, so the check does not depend on whether the refused attempt left one.
  EXPECT_EQ(server->journal().back().field("comment"), "secure");
}
