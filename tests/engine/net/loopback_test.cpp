// Real transfers through libcurl against a server the test starts on 127.0.0.1.
#include <gtest/gtest.h>

#include <optional>
#include <thread>

#include <zlib.h>

#include "engine/net/curl_transport.h"
#include "engine/net/network.h"
#include "loopback_server.h"
#include "net_fixture.h"

using engine::HttpRequest;
using engine::HttpResponse;

namespace {

// Drives Network over the curl transport against a LoopbackServer that each test scripts with a
// raw HTTP reply. A request returns at once; runFramesUntil() then advances the runtime until the
// completion has filled got, and the checks follow. Members are built in the order dir, rt, net
// and destroyed in reverse, so net goes before the runtime it refers to. The request time-outs
// stay below the 8000 ms limit of runFramesUntil(), so a time-out can be reported before the wait
// gives up.
struct LoopbackTest : ::testing::Test {
  std::filesystem::path dir = freshTempDir("net");
  std::unique_ptr<engine::Runtime> rt = headlessRuntimeIn(dir);
  engine::Network net{*rt, engine::makeCurlTransport()};
  void SetUp() override { ASSERT_TRUE(rt->folders().ensure()); }
  void TearDown() override { std::filesystem::remove_all(dir); }
};

} // namespace

TEST_F(LoopbackTest, PostCompletesOnTheMainThreadWithStatusHeadersAndBody) {
  LoopbackServer server(LoopbackServer::Mode::reply,
                        "HTTP/1.1 201 Created\r\nContent-Type: text/plain\r\nX-Reply: yes\r\n"
                        "Content-Length: 5\r\nConnection: close\r\n\r\nhello");
  HttpRequest req;
  req.method = "POST";
  req.url = server.url("/cgi-bin/page.py");
  req.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
  // The explicit length 9 keeps the zero and the y after it; built from the literal alone, the
  // string would stop after 7 bytes.
  req.body = std::string("a=1&b=x\0y", 9); // bytes, an embedded zero included
  req.timeoutMs = 2000;

  std::optional<HttpResponse> got;
  std::thread::id where;
  const auto mainThread = std::this_thread::get_id();
  net.request(req, [&](const HttpResponse& r) {
    got = r;
    where = std::this_thread::get_id();
  });
  EXPECT_FALSE(got) << "a completion never runs inside request()";
  // ASSERT rather than EXPECT, since the lines below dereference got, which is empty if the wait
  // ran out.
  ASSERT_TRUE(runFramesUntil(*rt, [&] { return got.has_value(); }));

  EXPECT_EQ(where, mainThread);
  EXPECT_FALSE(got->isError) << got->errorMessage;
  EXPECT_EQ(got->status, 201);
  EXPECT_EQ(got->body, "hello");
  // Asked for in lower case although the server sent X-Reply: the lookup must ignore case.
  EXPECT_EQ(got->header("x-reply"), "yes");
  EXPECT_EQ(got->header("Content-Type"), "text/plain");
  EXPECT_EQ(net.inFlight(), 0u);

  const std::string seen = server.lastRequest();
  // rfind with position 0 can match only at the very start, so this is a starts-with test that
  // also pins method, path and version.
  EXPECT_EQ(seen.rfind("POST /cgi-bin/page.py HTTP/1.1\r\n", 0), 0u) << seen;
  EXPECT_NE(seen.find("Content-Type: application/x-www-form-urlencoded\r\n"), std::string::npos);
  // The body is the tail of the request. The server reads on until Content-Length is satisfied, so
  // all 9 bytes are there even if they arrive after the head.
  EXPECT_EQ(seen.substr(seen.size() - 9), std::string("a=1&b=x\0y", 9));
}

TEST_F(LoopbackTest, AnErrorStatusIsAReplyNotATransferError) {
  LoopbackServer server(
      LoopbackServer::Mode::reply,
      "HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\nConnection: close\r\n\r\nnope");
  std::optional<HttpResponse> got;
  net.request({.url = server.url("/missing"), .timeoutMs = 2000},
              [&](const HttpResponse& r) { got = r; });
  ASSERT_TRUE(runFramesUntil(*rt, [&] { return got.has_value(); }));
  EXPECT_FALSE(got->isError);
  EXPECT_EQ(got->status, 404);
  EXPECT_EQ(got->body, "nope");
}

TEST_F(LoopbackTest, AHangingServerEndsInTheTimeOut) {
  LoopbackServer server(LoopbackServer::Mode::hang);
  std::optional<HttpResponse> got;
  // The connection itself succeeds, since the server accepts it and reads the request; what runs
  // out is the 1000 ms for the whole transfer. No status line ever arrives, hence status 0.
  net.request({.url = server.url("/slow"), .connectTimeoutMs = 1000, .timeoutMs = 1000},
              [&](const HttpResponse& r) { got = r; });
  ASSERT_TRUE(runFramesUntil(*rt, [&] { return got.has_value(); }));
  EXPECT_TRUE(got->isError);
  EXPECT_TRUE(got->timedOut);
  EXPECT_EQ(got->status, 0);
  EXPECT_FALSE(server.lastRequest().empty()) << "the request reached the server first";
}

TEST_F(LoopbackTest, ARefusedPortReportsAnErrorWithoutATimeOut) {
  // The port was bound a moment ago and released, so the connection is refused at once, long
  // before the 2000 ms are up.
  const int port = LoopbackServer::unusedPort();
  std::optional<HttpResponse> got;
  net.request({.url = "http://127.0.0.1:" + std::to_string(port) + "/", .timeoutMs = 2000},
              [&](const HttpResponse& r) { got = r; });
  ASSERT_TRUE(runFramesUntil(*rt, [&] { return got.has_value(); }));
  EXPECT_TRUE(got->isError);
  EXPECT_FALSE(got->timedOut);
  EXPECT_EQ(got->status, 0);
  EXPECT_FALSE(got->errorMessage.empty());
}

TEST_F(LoopbackTest, DownloadSavesTheBodyUnderItsName) {
  LoopbackServer server(LoopbackServer::Mode::reply,
                        "HTTP/1.1 200 OK\r\nContent-Length: 6\r\nConnection: close\r\n\r\nPIXELS");
  std::optional<HttpResponse> got;
  net.download({.url = server.url("/pics/a.png"), .timeoutMs = 2000}, "a.png",
               engine::Dir::temporary, [&](const HttpResponse& r) { got = r; });
  ASSERT_TRUE(runFramesUntil(*rt, [&] { return got.has_value(); }));
  ASSERT_FALSE(got->isError) << got->errorMessage;
  // Dir::temporary is the tmp folder under the fixture's dir, and fileName carries the full path,
  // not the bare name passed in.
  EXPECT_EQ(got->fileName, (dir / "tmp" / "a.png").string());
  EXPECT_EQ(engine::readFile(dir / "tmp" / "a.png").value_or(""), "PIXELS");
}

namespace {

// gzip of `n` zero bytes, fed in pieces so the test itself never holds them whole.
std::string gzipZeros(size_t n) {
  z_stream z{};
  // 15 is the largest window; adding 16 makes zlib write a gzip header and trailer, to match the
  // Content-Encoding that gzipReply() announces.
  deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
  const std::string zeros(1 << 20, '\0');
  std::string out;
  char buf[1 << 16];
  size_t left = n;
  int flush = Z_NO_FLUSH;
  do {
    const size_t piece = std::min(left, zeros.size());
    left -= piece;
    // Decided after left has shrunk, so the last piece itself carries Z_FINISH. 1500 bytes take
    // one pass that finishes at once; 64 MiB take 64 passes of 1 MiB, the last one finishing. For
    // n = 0 the body still runs once and yields a valid empty stream.
    flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
    z.avail_in = static_cast<uInt>(piece);
    // A completely filled buffer may mean more output is waiting, so deflate() runs again until it
    // leaves room. By then it has also used up the whole input piece, and next_in can be set anew.
    do {
      z.next_out = reinterpret_cast<Bytef*>(buf);
      z.avail_out = sizeof buf;
      deflate(&z, flush);
      out.append(buf, sizeof buf - z.avail_out);
    } while (z.avail_out == 0);
  } while (flush != Z_FINISH);
  deflateEnd(&z);
  return out;
}

std::string gzipReply(const std::string& gz) {
  // Content-Length counts the compressed bytes on the wire, while the limit under test applies to
  // the size after decoding.
  return "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: " +
         std::to_string(gz.size()) + "\r\nConnection: close\r\n\r\n" + gz;
}

} // namespace

TEST_F(LoopbackTest, AnEndlessBodyFailsAtTheLimitAndKeepsNothing) {
  LoopbackServer server(LoopbackServer::Mode::endless,
                        "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n");
  std::optional<HttpResponse> got;
  net.request({.url = server.url("/cgi-bin/comment.py"), .timeoutMs = 6000},
              [&](const HttpResponse& r) { got = r; });
  ASSERT_TRUE(runFramesUntil(*rt, [&] { return got.has_value(); }));
  EXPECT_TRUE(got->isError);
  EXPECT_FALSE(got->timedOut) << "stopped by the limit, not by the clock";
  EXPECT_EQ(got->errorMessage, "reply too large");
  EXPECT_TRUE(got->body.empty());
  EXPECT_EQ(got->status, 200);
  // The server adds a chunk to its count after send() returns, so the count can lag behind what
  // the client has already received. Two chunks, 131072 bytes, are allowed for that.
  EXPECT_GE(server.bodyBytesSent(), engine::NET_REPLY_LIMIT - 2 * 64 * 1024);
}

TEST_F(LoopbackTest, TheLimitCountsTheDecodedBody) {
  struct Case {
    std::string reply;
    size_t limit;
    bool ok;
  };
  const std::string exact = "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\nConnection: close\r\n\r\n" +
                            std::string(1000, 'a');
  const Case cases[] = {
      {exact, 1000, true},
      {exact, 999, false},
      {gzipReply(gzipZeros(1500)), 1500, true},
      // A few dozen bytes on the wire that grow past the bound.
      {gzipReply(gzipZeros(1501)), 1500, false},
      // 64 MiB of zeros in about 64 KB: refused at the default bound.
      {gzipReply(gzipZeros(64u << 20)), 0, false},
  };
  for (const Case& c : cases) {
    LoopbackServer server(LoopbackServer::Mode::reply, c.reply);
    std::optional<HttpResponse> got;
    HttpRequest req{.url = server.url("/topics/list.json"), .timeoutMs = 6000};
    // A limit of 0 in the table leaves the request's own default in place.
    if (c.limit) req.maxReplyBytes = c.limit;
    net.request(req, [&](const HttpResponse& r) { got = r; });
    ASSERT_TRUE(runFramesUntil(*rt, [&] { return got.has_value(); }));
    EXPECT_EQ(got->isError, !c.ok) << c.limit << " " << got->errorMessage;
    if (c.ok) {
      // Works because each accepted case has a body of exactly the limit: 1000 plain bytes, or
      // 1500 after decoding. One byte more than the limit must fail.
      EXPECT_EQ(got->body.size(), c.limit);
    } else {
      EXPECT_EQ(got->errorMessage, "reply too large") << c.limit;
      EXPECT_TRUE(got->body.empty());
    }
  }
}
