// Address policy, time-out defaults, completion order and errors, downloads, on the stub.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/net/network.h"
#include "engine/net/stub_transport.h"
#include "engine/net/url_policy.h"
#include "net_fixture.h"

using engine::HttpRequest;
using engine::HttpResponse;
using engine::StubReply;

// Checks the address rules directly, then Network on a stub transport and the runtime's virtual
// clock, so no test here waits in real time. In the StubNet tests a route supplies the reply,
// request() or download() queues the work, and rt->advance() runs the frames on which completions
// arrive. stub->seen() lists the requests that reached the transport, which tells a refusal by
// Network from a failure of the transfer. A frame lasts 1000/30 ms, about 33.3, so advance(34) is
// enough to reach the next one.
TEST(UrlPolicy, OnlyHttpsOrLoopbackHttpUnlessOptedIn) {
  struct Case {
    const char* url;
    bool allowPlain;
    bool ok;
    bool loopback;
  };
  const Case cases[] = {
      {"https://example.com/cgi-bin/a.py", false, true, false},
      {"HTTPS://EXAMPLE.COM/", false, true, false},
      {"http://example.com/", false, false, false},
      {"http://example.com/", true, true, false},
      {"http://127.0.0.1:8080/x", false, true, true},
      {"http://127.45.0.9/", false, true, true},
      {"http://localhost/", false, true, true},
      {"http://[::1]:81/", false, true, true},
      // The host is what follows the user part, and a look-alike name is not loopback.
      {"http://127.0.0.1@example.com/", false, false, false},
      {"http://127.0.0.1.example.com/", false, false, false},
      {"http://128.0.0.1/", false, false, false},
      // Loopback is 127.0.0.0/8 as numbers, however the address writes them.
      {"http://127.example.com/x", false, false, false},
      {"http://127.0.0.999/", false, false, false},
      {"http://127.1/", false, true, true},
      {"http://2130706433/", false, true, true},
      {"http://[0:0::1]/", false, true, true},
      {"http://[::2]/", false, false, false},
      {"ftp://example.com/f", true, false, false},
      {"file:///etc/passwd", true, false, false},
      {"javascript:alert(1)", true, false, false},
      {"example.com/page", true, false, false},
      {"https://exa mple.com/", false, false, false},
      {"", true, false, false},
  };
  // The slash must become %2F, or the name would split into two path segments. The ä turns into
  // its two UTF-8 bytes, C3 and A4.
  EXPECT_EQ(engine::encodePathSegment("old map/ä.png"), "old%20map%2F%C3%A4.png");
  for (const Case& c : cases) {
    auto r = engine::checkRequestUrl(c.url, c.allowPlain);
    EXPECT_EQ(r.ok(), c.ok) << c.url << " " << r.error();
    if (r) {
      EXPECT_EQ(r->loopback, c.loopback) << c.url;
    } else {
      EXPECT_FALSE(r.error().empty()) << c.url;
    }
  }
}

namespace {

struct StubNet : ::testing::Test {
  std::filesystem::path dir = freshTempDir("stub");
  std::unique_ptr<engine::Runtime> rt = headlessRuntimeIn(dir);
  // Borrowed: net owns the transport after SetUp(), so this pointer is good only as long as net
  // lives.
  engine::StubTransport* stub = nullptr;
  std::unique_ptr<engine::Network> net;
  void SetUp() override {
    ASSERT_TRUE(rt->folders().ensure());
    auto s = std::make_unique<engine::StubTransport>(rt->clock());
    // Taken before the move below, which leaves s empty.
    stub = s.get();
    net = std::make_unique<engine::Network>(*rt, std::move(s));
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
};

} // namespace

TEST_F(StubNet, RefusedAddressCompletesNextFrameAndNeverReachesTheTransport) {
  // This route would answer example.com too, as the opted-in request at the end shows. An empty
  // seen() therefore means that the request was refused before the transport, not that no route
  // fitted.
  stub->route("", [](const HttpRequest&) { return StubReply{}; });
  std::optional<HttpResponse> got;
  net->request({.url = "http://example.com/plain"}, [&](const HttpResponse& r) { got = r; });
  EXPECT_FALSE(got);
  rt->advance(34);
  ASSERT_TRUE(got);
  EXPECT_TRUE(got->isError);
  EXPECT_NE(got->errorMessage.find("https"), std::string::npos) << got->errorMessage;
  EXPECT_TRUE(stub->seen().empty());

  // A header value cannot smuggle in headers of its own.
  got.reset();
  net->request({.url = "https://example.com/", .headers = {{"alias", "me\r\nX-Admin: 1"}}},
               [&](const HttpResponse& r) { got = r; });
  rt->advance(34);
  ASSERT_TRUE(got);
  EXPECT_TRUE(got->isError);
  EXPECT_TRUE(stub->seen().empty());

  // Same address as the first request; only allowPlainHttp differs, so the flag alone decides.
  got.reset();
  net->request({.url = "http://example.com/plain", .allowPlainHttp = true},
               [&](const HttpResponse& r) { got = r; });
  rt->advance(34);
  ASSERT_TRUE(got);
  EXPECT_FALSE(got->isError) << "opted in explicitly";
}

TEST_F(StubNet, TimeOutsRunOnTheRuntimeClockAndZeroMeansTheDefault) {
  stub->route("https://slow.test/", [](const HttpRequest&) { return StubReply{.hang = true}; });
  std::vector<std::pair<std::string, int64_t>> log;
  auto rec = [&](std::string tag) {
    // tag is captured by value because the returned completion runs long after this call of rec
    // has ended; log lives in the test body and can be held by reference.
    return [&, tag](const HttpResponse& r) {
      EXPECT_TRUE(r.isError && r.timedOut) << tag;
      log.emplace_back(tag, rt->now());
    };
  };
  net->request({.url = "https://slow.test/a", .timeoutMs = 2000}, rec("short"));
  net->request({.url = "https://slow.test/b", .connectTimeoutMs = 0, .timeoutMs = 0},
               rec("default"));
  // Readable before any frame has run: the request is handed to the transport inside request(),
  // with the zeros already replaced by the defaults.
  EXPECT_EQ(stub->seen()[1].timeoutMs, engine::NET_TOTAL_TIMEOUT_MS);
  EXPECT_EQ(stub->seen()[1].connectTimeoutMs, engine::NET_CONNECT_TIMEOUT_MS);
  // One millisecond short of the first time-out, so nothing may have completed yet.
  rt->advance(1999);
  EXPECT_TRUE(log.empty());
  rt->advance(40000);
  ASSERT_EQ(log.size(), 2u);
  // Completions arrive on the first frame at or after the time-out (frames every 1000/30 ms).
  EXPECT_EQ(log[0].first, "short");
  // 2000 ms is exactly frame 60 and 30000 ms exactly frame 900, so neither value is rounded up to
  // a later frame. The times are those of the frame, although a single advance() covers both.
  EXPECT_EQ(log[0].second, 2000);
  EXPECT_EQ(log[1].first, "default");
  EXPECT_EQ(log[1].second, 30000);
}

TEST_F(StubNet, ErrorsOfOneCompletionDoNotStopTheOthersAndCancelSilences) {
  stub->route("https://a.test/", [](const HttpRequest& r) {
    return StubReply{.status = 200, .body = "body of " + r.url};
  });
  // The address /down fits the route above as well; the test relies on this more specific one
  // answering it.
  stub->route("https://a.test/down", [](const HttpRequest&) {
    return StubReply{.transportError = true, .errorMessage = "connection refused"};
  });
  std::vector<std::string> log;
  net->request({.url = "https://a.test/1"}, [&](const HttpResponse&) {
    log.push_back("first");
    // The exception must not leave advance(). It is counted in rt->errors(), checked below, and
    // the completions after it still run.
    throw std::runtime_error("boom");
  });
  auto cancelled = net->request({.url = "https://a.test/2"},
                                [&](const HttpResponse&) { log.push_back("cancelled"); });
  net->request({.url = "https://a.test/down"}, [&](const HttpResponse& r) {
    log.push_back(std::string("down:") + (r.isError ? r.errorMessage : "ok"));
  });
  net->request({.url = "https://other.test/"}, [&](const HttpResponse& r) {
    log.push_back(std::string("unrouted:") + (r.isError ? "error" : "ok"));
    // A completion may start the next request; it completes on a later frame.
    net->request({.url = "https://a.test/3"},
                 [&](const HttpResponse& r2) { log.push_back(r2.body); });
  });
  EXPECT_TRUE(net->cancel(cancelled));
  // The first cancel() removed the request, so the same id finds nothing the second time.
  EXPECT_FALSE(net->cancel(cancelled));
  rt->advance(34);
  // Completions come in the order of the requests, without the cancelled one. The request for /3,
  // started during this frame, is not among them yet.
  EXPECT_EQ(log, (std::vector<std::string>{"first", "down:connection refused", "unrouted:error"}));
  EXPECT_EQ(rt->errors().reported(), 1);
  rt->advance(34);
  EXPECT_EQ(log.back(), "body of https://a.test/3");
  EXPECT_EQ(net->inFlight(), 0u);
}

TEST_F(StubNet, DownloadSavesOnlyGoodRepliesUnderPlainNames) {
  stub->route("https://img.test/ok",
              [](const HttpRequest&) { return StubReply{.status = 200, .body = "PNGDATA"}; });
  stub->route("https://img.test/gone", [](const HttpRequest&) {
    return StubReply{.status = 404, .body = "<html>not found</html>"};
  });
  struct Case {
    const char* url;
    const char* name;
    bool ok;
  };
  // Only the first two rows have acceptable names and reach the transport. The others must fail on
  // the name although their address would have answered 200.
  const Case cases[] = {
      {"https://img.test/ok", "flag.png", true},
      {"https://img.test/gone", "gone.png", false},
      {"https://img.test/ok", "../escape.png", false},
      {"https://img.test/ok", "sub/inner.png", false},
      {"https://img.test/ok", "..", false},
      {"https://img.test/ok", "", false},
  };
  for (const Case& c : cases) {
    std::optional<HttpResponse> got;
    net->download({.url = c.url}, c.name, engine::Dir::documents,
                  [&](const HttpResponse& r) { got = r; });
    rt->advance(34);
    ASSERT_TRUE(got) << c.name;
    // A 404 counts as an error for download(), unlike request(), so that an error page is not
    // saved as if it were the picture.
    EXPECT_EQ(!got->isError, c.ok) << c.name << ": " << got->errorMessage;
  }
  EXPECT_EQ(engine::readFile(dir / "docs" / "flag.png").value_or(""), "PNGDATA");
  EXPECT_FALSE(std::filesystem::exists(dir / "docs" / "gone.png"));
  // Where ../escape.png would land if it were resolved from the docs folder.
  EXPECT_FALSE(std::filesystem::exists(dir / "escape.png"));
  EXPECT_EQ(stub->seen().size(), 2u) << "bad names never leave the device";
}
