// The request layer against the stand-in server: wire format, retries, reply handling, the
// variants and the line exchange.
#include "tests/common/ui/comm/comm_fixture.h"

#include "common/services/quiz/comments.h"

using common::messages;
using common::sport;

using comm::POSTDELAY;

namespace {

struct RequestLayer : CommTest {};

} // namespace

// The comment changes in steps: the semicolon becomes @@@, the line feed becomes CR LF, the
// version and model are added after "::", and the whole is form-encoded. The space and the
// exclamation mark drop out of the app name, and an empty topic is sent as "none".
TEST_F(RequestLayer, CommentPostCarriesTheFixedFieldsThenTheEncodedComment) {
  screen->rt->system().model = "Model X1";
  common::appName = "My App!";
  comm::sendComment("Hi; there\n");
  settle();
  auto j = server->journal("/cgi-bin/sendComment.py");
  ASSERT_EQ(j.size(), 1u);
  EXPECT_EQ(j[0].method, "POST");
  EXPECT_EQ(j[0].body, "game=Velbora&app=MyApp&alias=bob&topic=none&comment=Hi%40%40%40+there%0D%"
                       "0A%3A%3A1%2E23%3A%3AModel+X1");
  EXPECT_EQ(j[0].field("comment"), "Hi@@@ there\r\n::1.23::Model X1");
  ASSERT_EQ(alerts("Comment"), 1);
  // The alert quotes the comment as typed, not in its wire form.
  EXPECT_EQ(QV.alertQueue()[0].msg, "\"Hi; there\n\" successfully sent.");
  EXPECT_TRUE(screen->count("sending comment: Hi; there\n") == 1);
}

TEST_F(RequestLayer, ValuesArriveUnchangedAndAbsentFieldsStayOut) {
  comm::QVhttpPOST(
      {{"odd", "a&b=c+d%e"}, {"none", nullptr}, {"whole", 3}, {"half", 2.5}, {"alias", "again"}},
      "velbora2");
  settle();
  auto j = server->journal("/cgi-bin/velbora2.py").at(0);
  EXPECT_EQ(j.field("odd"), "a&b=c+d%e");
  EXPECT_EQ(j.count("none"), 0);
  EXPECT_EQ(j.field("whole"), "3");
  EXPECT_EQ(j.field("half"), "2.5");
  EXPECT_EQ(j.count("alias"), 2) << "a repeated field is sent twice";
  // Four fixed fields (game, app, alias, topic) plus odd, whole, half and the second alias make 8;
  // the null one is left out.
  EXPECT_EQ(j.fields.size(), 8u);
  EXPECT_EQ(alerts("Comment"), 0) << "only a comment is confirmed";
  EXPECT_TRUE(screen->count("dispatchEvent: nil") == 1);
}

TEST_F(RequestLayer, FiveFailuresSendFiveTimesThreeMinutesApartAndShowNothing) {
  server->setReplies("sendComment", {"invalid", "invalid", "invalid", "invalid", "invalid"});
  comm::sendComment("hello");
  settle();
  // The first send is immediate and the others follow at 180, 360, 540 and 720 s. Each round
  // checks both sides of the pause: one millisecond short of it the count is still n, and the last
  // millisecond releases the next send. After the fifth, the same wait brings nothing.
  for (int n = 1; n <= 5; ++n) {
    EXPECT_EQ(sends("sendComment"), static_cast<size_t>(n)) << "at " << (n - 1) * 180 << " s";
    after(POSTDELAY - 1);
    EXPECT_EQ(sends("sendComment"), static_cast<size_t>(n)) << "not before the pause ends";
    after(1);
  }
  after(10 * POSTDELAY);
  EXPECT_EQ(sends("sendComment"), 5u);
  EXPECT_EQ(alerts("Comment"), 0);
  // Giving up must also empty the queue, not just stop sending.
  EXPECT_EQ(comm::waitingRetries(), 0u);
}

TEST_F(RequestLayer, ReplyStatusesDecideRetryAndAlert) {
  struct Case {
    std::deque<std::string> replies;
    size_t sends;
    int alerts;
  } cases[] = {
      {{"503", "ok"}, 2, 1},            // a server error is retried
      {{"429", "408", "ok"}, 3, 1},     // so are too-many-requests and a time-out
      {{"404"}, 1, 0},                  // a refusal is not
      {{"notinvalidated", "ok"}, 2, 1}, // "invalid" inside a word is a refusal
      {{"drop", "ok"}, 2, 1},           // a broken transfer is retried
  };
  for (const Case& c : cases) {
    // The request layer starts anew for each row, but the server's journal and the alert queue
    // carry on, so the counts are taken relative to those before.
    comm::reset();
    load(config());
    const size_t before = sends("sendComment");
    const int alertsBefore = alerts("Comment");
    server->setReplies("sendComment", c.replies);
    comm::sendComment("x1");
    settle();
    // The longest row needs two pauses; waiting for four lets a surplus send show up in the count.
    for (int i = 0; i < 4; ++i)
      after(POSTDELAY);
    EXPECT_EQ(sends("sendComment") - before, c.sends) << c.replies.front();
    EXPECT_EQ(alerts("Comment") - alertsBefore, c.alerts) << c.replies.front();
  }
  EXPECT_EQ(screen->count("request refused with status 404: sendComment"), 1);
}

TEST_F(RequestLayer, AHangingServerTimesOutAndIsRetried) {
  server->setReplies("sendComment", {"hang"});
  comm::sendComment("x1");
  // Real time passes here until the transfer gives up, after the 1500 ms set in the fixture. The
  // virtual clock stands still meanwhile, so the retry is still waiting afterwards.
  settle();
  ASSERT_EQ(comm::waitingRetries(), 1u);
  bool timedOut = false;
  for (const auto& l : printed)
    timedOut = timedOut || (l.rfind("Network error, will retry: ", 0) == 0 &&
                            l.find("\"timedOut\":true") != std::string::npos);
  EXPECT_TRUE(timedOut);
  // The one scripted reply is used up, so the second send gets a normal answer and its alert.
  after(POSTDELAY);
  EXPECT_EQ(sends("sendComment"), 2u);
  EXPECT_EQ(alerts("Comment"), 1);
}

TEST_F(RequestLayer, EachRequestIsDeliveredOnceWhileAnotherWaits) {
  server->setReplies("sendComment", {"invalid"});
  comm::sendComment("first");
  settle();
  // Sent while the comment waits for its retry; the retry must keep its own page and fields.
  comm::QVhttpPOST({{"action", "myGames"}}, "velbora_get");
  settle();
  after(POSTDELAY);
  // Four more pauses would bring out a late duplicate of either request.
  after(4 * POSTDELAY);
  auto comments = server->journal("/cgi-bin/sendComment.py");
  ASSERT_EQ(comments.size(), 2u);
  EXPECT_EQ(comments[1].field("comment").rfind("first::", 0), 0u) << "the retry is its own";
  EXPECT_EQ(sends("velbora_get"), 1u);
}

TEST_F(RequestLayer, GamePageRepliesReachTheDecoderAndNoServerSendsNothing) {
  std::vector<std::string> decoded;
  common::responseDecoder = [&](const std::string& body) { decoded.push_back(body); };
  comm::QVhttpPOST({{"action", "myGames"}}, "velbora_get");
  comm::sendComment("not for the decoder");
  settle();
  // Two replies came back, but only the one from velbora_get goes to the decoder.
  ASSERT_EQ(decoded.size(), 1u);
  EXPECT_NE(decoded[0].find("\"myGames\""), std::string::npos);

  // The page name becomes part of the URL path, so this one is turned down with a console line and
  // no request.
  comm::QVhttpPOST({}, "../etc");
  common::ServiceConfig none;
  load(none);
  comm::sendComment("nowhere");
  settle();
  after(POSTDELAY);
  EXPECT_EQ(screen->count("no server configured: sendComment"), 1);
  EXPECT_EQ(screen->count("not a page name; nothing sent"), 1);
  // The two are velbora_get and the first comment; neither "../etc" nor the comment sent without a
  // server adds one.
  EXPECT_EQ(server->journal().size(), 2u);
}

TEST_F(RequestLayer, HeaderVariantSendsFieldsAsHeadersAndDispatchesItsEvent) {
  std::vector<std::string> got;
  // The listener has to be in place before settle(), during which the reply arrives and the event
  // is dispatched.
  screen->rt->bus().listenFor("gotApi", [&](const engine::Event& e) {
    got.push_back(e.text("content"));
    return true;
  });
  server->setReplies("/api/one", {"answer"});
  comm::QVhttpAPI({{"X-Game", "Velbora"}, {"isok", "hidden"}}, server->base() + "/api/one", false,
                  "gotApi");
  settle();
  auto j = server->journal("/api/one");
  ASSERT_EQ(j.size(), 1u);
  EXPECT_EQ(j[0].method, "POST");
  EXPECT_TRUE(j[0].body.empty());
  bool header = false;
  for (const auto& [k, v] : j[0].headers)
    header = header || (k == "X-Game" && v == "Velbora");
  EXPECT_TRUE(header);
  EXPECT_EQ(got, std::vector<std::string>{"answer"});
  // The console line masks the value of isok but writes X-Game in full.
  EXPECT_TRUE(printedLine("sending: " + server->base() +
                          "/api/one::{\"X-Game\":\"Velbora\",\"isok\":\"***\"}"));
}

TEST_F(RequestLayer, VariantsReportProblemsAndRefuseUnsafeHeaders) {
  std::vector<std::string> got;
  screen->rt->bus().listenFor("done", [&](const engine::Event& e) {
    got.push_back(e.text("content"));
    return true;
  });
  server->setReplies("/api/ok", {"fine"});
  // Of the five calls only the first two reach the server, and only the first dispatches "done".
  comm::QVhttpAPI({{"X-A", "1"}}, server->base() + "/api/ok", true, "done");
  comm::QVhttpAPI({{"X-A", "1"}}, server->base() + "/api/missing", true, "done");
  // A CR LF inside a value would end this header and start a second one, X-Evil.
  comm::QVhttpAPI({{"X-A", "one\r\nX-Evil: 1"}}, server->base() + "/api/ok", false, "done");
  // HTTP allows no space in a header name.
  comm::QVhttpAPI({{"Bad Name", "1"}}, server->base() + "/api/ok", false, "done");
  comm::QVhttpAPI({}, "", false, "done");
  settle();
  EXPECT_EQ(got, std::vector<std::string>{"fine"});
  EXPECT_EQ(server->journal("/api/ok").size(), 1u) << "a line feed in a header never leaves";
  EXPECT_EQ(server->journal("/api/missing").size(), 1u);
  EXPECT_EQ(alerts("Problem"), 3);
  EXPECT_TRUE(printedLine("ERROR, NO URL"));
  EXPECT_EQ(screen->count("header value of X-A holds a control character; not sent"), 1);
}

TEST_F(RequestLayer, JsonVariantsAndTheJsonGet) {
  comm::QVoauthPOST({{"score", 12}}, server->base() + "/oauth/post", "Bearer abc", "oauthDone");
  // The path is relative to the configured gamesApi, so this arrives at /games/v1/scores/board1.
  comm::QVhttpPOSTGPGS({{"kind", "games#score"}}, "scores/board1");
  comm::QVhttpRequest({{"level", 2}, {"name", "a b&c"}}, "start");
  settle();
  auto o = server->journal("/oauth/post").at(0);
  EXPECT_EQ(nlohmann::json::parse(o.body), nlohmann::json({{"score", 12}}));
  bool auth = false, type = false;
  for (const auto& [k, v] : o.headers) {
    auth = auth || (k == "Authorization" && v == "Bearer abc");
    type = type || (k == "Content-Type" && v == "application/json");
  }
  EXPECT_TRUE(auth && type);
  auto g = server->journal("/games/v1/scores/board1").at(0);
  EXPECT_EQ(nlohmann::json::parse(g.body)["kind"], "games#score");
  auto r = server->journal("/init/" + common::app + "/start.json").at(0);
  EXPECT_EQ(r.method, "GET");
  // The number arrives as text, and the space and ampersand survive the encoding.
  EXPECT_EQ(r.fields, (standin::Pairs{{"level", "2"}, {"name", "a b&c"}}));
  // The authorisation value has to reach the server but must not appear in any captured line.
  for (const auto& l : printed)
    EXPECT_EQ(l.find("Bearer abc"), std::string::npos) << l;
}

TEST_F(RequestLayer, LineExchangeEchoRefusedAndSilent) {
  std::vector<std::string> lines;
  common::gotNewData = [&](const std::string& l) { lines.push_back(l); };
  // One reply per exchange: the first is echoed, the second stays silent until the 500 ms limit
  // set in the fixture.
  server->setReplies("tcp", {"ok", "hang"});
  EXPECT_TRUE(comm::RHVconnectTCP("hello server"));
  EXPECT_EQ(lines, std::vector<std::string>{"hello server"});
  EXPECT_EQ(screen->count("Received: hello server"), 1);
  EXPECT_EQ(common::lobal.text("server"), "127.0.0.1");

  // True means that an exchange was attempted, not that it worked: a time-out and a refused
  // connection return it too and leave their error in messages.
  EXPECT_TRUE(comm::RHVconnectTCP("anyone there"));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "read error: timed out");

  EXPECT_FALSE(comm::RHVconnectTCP("hi")) << "under three characters is no attempt";
  // The port is a global, so it is put back after the refused attempt.
  const int open = sport;
  sport = 1; // nothing listens on port 1 of the loopback
  EXPECT_TRUE(comm::RHVconnectTCP("refused"));
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[1].rfind("connect error: ", 0), 0u);
  sport = open;
  // Still only the echo: neither error is passed to gotNewData as a line.
  EXPECT_EQ(lines.size(), 1u);
}

TEST_F(RequestLayer, LineExchangeSendsOneLineAndEscapesTheReplyInTheConsole) {
  std::vector<std::string> lines;
  common::gotNewData = [&](const std::string& l) { lines.push_back(l); };
  // One line only: a message with a line break inside goes nowhere.
  const size_t heard = server->tcpLines().size();
  // Covers a line feed, a carriage return and both together. Three messages through two functions
  // give the six console lines counted below.
  for (const char* twoLines : {"first\nsecond", "first\rsecond", "one\r\ntwo\n"}) {
    EXPECT_FALSE(comm::RHVconnectTCP(twoLines)) << twoLines;
    EXPECT_FALSE(comm::RHVdisconnectTCP(twoLines)) << twoLines;
  }
  EXPECT_EQ(screen->count("line exchange: a line break inside the message; not sent"), 6);
  EXPECT_EQ(server->tcpLines().size(), heard);
  // A reply's control bytes are written out, not sent to the terminal.
  server->setReplies("tcp", {"ok"});
  // The space and the bracket end the two hex escapes, so this holds one bell byte and one escape
  // byte.
  EXPECT_TRUE(comm::RHVconnectTCP("bell\x07 and \x1b[2J"));
  // The doubled backslashes stand for single ones: the console shows the four characters \x07 in
  // place of the byte.
  EXPECT_EQ(screen->count("Received: bell\\x07 and \\x1b[2J"), 1);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "bell\x07 and \x1b[2J") << "the game gets the line as it came";
}
