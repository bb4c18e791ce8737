// The server and developer sections of the services' configuration, and the redaction helper.
#include <gtest/gtest.h>

#include "common/core/diagnostics/redact.h"
#include "common/core/diagnostics/service_config.h"

using common::parseServiceConfig;

// Feeds JSON text to parseServiceConfig and compares both outputs: the returned struct and the
// optional string of problems. A malformed field is expected to come back empty or zero and to be
// named in the problems, while sound fields beside it survive. The Redactor test fills a
// ServiceConfig directly instead of parsing one, so it does not depend on the parser. The tests
// share no state and can run in any order.
TEST(ServerConfig, AddressesAreHttpsOrLoopbackHttp) {
  struct Case {
    const char* base;
    bool accepted;
  } cases[] = {
      {"https://maker.example", true},
      {"https://maker.example:8443/", true},
      {"http://127.0.0.1:5000", true},
      {"http://localhost:80", true},
      {"http://[::1]:81", true},
      {"http://maker.example", false}, // plain http off the machine
      {"http://127.0.0.1.evil.example", false},
      {"https://user:pw@maker.example", false},
      {"https://maker.example/cgi-bin", false}, // a base has no path
      {"ftp://maker.example", false},
      {"https://maker.example:0", false},
      {"https://maker.example:70000", false},
      {"https://maker example", false},
      {"maker.example", false},
  };
  for (const Case& c : cases) {
    std::string problems;
    auto cfg = parseServiceConfig(nlohmann::json{{"server", {{"base", c.base}}}}.dump(), &problems);
    // The two results have to agree: an accepted base leaves no problem line, and a refused one is
    // both cleared and reported.
    EXPECT_EQ(!cfg.server.base.empty(), c.accepted) << c.base;
    EXPECT_EQ(problems.empty(), c.accepted) << c.base;
    // A refused base can carry a password, as in the user:pw row, so the report may name the field
    // but not quote it.
    EXPECT_EQ(problems.find(c.base), std::string::npos) << "a problem line repeats the value";
  }
  auto cfg = parseServiceConfig(R"({"server":{"base":"https://m.example/"}})");
  EXPECT_EQ(cfg.server.base, "https://m.example") << "a trailing slash is dropped";
}

TEST(ServerConfig, ReadsEveryFieldAndSwitchesOffWhatIsMalformed) {
  // The values differ in how they are tidied. The content folder loses its trailing slash while
  // the image server keeps it, and the spaces inside the first device id vanish while the dash in
  // AB-CD stays. Unlike base, contentBase may have a path.
  auto cfg = parseServiceConfig(R"({
    "server": {"base": "https://m.example", "contentBase": "https://c.example/files",
               "contentFolder": "/content/", "imageServer": "https://i.example/pics/",
               "commentForm": "https://m.example/form?x=1", "gamesApi": "https://g.example/",
               "tcpPort": 4100, "access": ["Abcdefg", "Second1"]},
    "developer": {"devices": ["0123 4567 89ab cdef", "AB-CD"], "modeCode": "ZZTOP",
                  "debugCode": "dbgcode"}})");
  EXPECT_EQ(cfg.server.contentBase, "https://c.example/files");
  EXPECT_EQ(cfg.server.contentFolder, "/content");
  EXPECT_EQ(cfg.server.imageServer, "https://i.example/pics/");
  EXPECT_EQ(cfg.server.commentForm, "https://m.example/form?x=1");
  EXPECT_EQ(cfg.server.gamesApi, "https://g.example/");
  EXPECT_EQ(cfg.server.tcpPort, 4100);
  EXPECT_EQ(cfg.server.access, (std::vector<std::string>{"Abcdefg", "Second1"}));
  EXPECT_EQ(cfg.developer.devices, (std::vector<std::string>{"0123456789abcdef", "AB-CD"}));
  EXPECT_EQ(cfg.developer.modeCode, "ZZTOP");
  EXPECT_EQ(cfg.developer.debugCode, "dbgcode");

  std::string problems;
  // Each field except base is wrong in its own way: a port given as a string, a number inside a
  // string list, a folder that climbs with "..", a string where a list belongs, a code with a
  // space, and an empty code.
  auto bad = parseServiceConfig(R"({
    "server": {"base": "https://m.example", "tcpPort": "4100", "access": ["ok", 7],
               "contentFolder": "/../etc"},
    "developer": {"devices": "abc", "modeCode": "TWO WORDS", "debugCode": ""}})",
                                &problems);
  EXPECT_EQ(bad.server.base, "https://m.example") << "one bad field leaves the others";
  EXPECT_EQ(bad.server.tcpPort, 0);
  // One wrong entry empties the whole list; "ok" is not kept on its own.
  EXPECT_TRUE(bad.server.access.empty());
  EXPECT_TRUE(bad.server.contentFolder.empty());
  EXPECT_TRUE(bad.developer.devices.empty());
  EXPECT_TRUE(bad.developer.modeCode.empty());
  EXPECT_TRUE(bad.developer.debugCode.empty());
  for (const char* key : {"tcpPort", "access", "contentFolder", "devices", "modeCode", "debugCode"})
    EXPECT_NE(problems.find(key), std::string::npos) << key;
  EXPECT_EQ(problems.find("TWO WORDS"), std::string::npos);
}

TEST(Redactor, HidesSecretsCredentialFieldsAndUserParts) {
  // The secrets go into cfg before the Redactor is built from it.
  common::ServiceConfig cfg;
  cfg.server.access = {"Abcdefg"};
  cfg.developer.modeCode = "ZZTOP";
  cfg.developer.devices = {"0123456789abcdef"};
  common::Redactor redact(cfg);
  // The first pair of rows hides values found in cfg wherever they stand. The later ones go by
  // field name or by the user part of an address, so "whatever" and "t0k" are hidden although cfg
  // does not hold them. In the isok row the escaped quote must not end the value, or the rest of
  // it would stay readable.
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"typed ZZTOP now", "typed *** now"},
      {"id 0123456789abcdef", "id ***"},
      {"game=V&isok=whatever&x=1", "game=V&isok=***&x=1"},
      {"body {\"isok\":\"some\\\"thing\",\"a\":1}", "body {\"isok\":\"***\",\"a\":1}"},
      {"{\"Authorization\":\"Bearer t0k\"}", "{\"Authorization\":\"***\"}"},
      {"authorization: Bearer t0k", "authorization: ***"},
      {"token=abc&y=2", "token=***&y=2"},
      {"at https://ann:pw@m.example/x", "at https://***@m.example/x"},
      {"plain line", "plain line"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(redact(c.in), c.out) << c.in;
}

TEST(HelpConfig, TheFeedbackLineNeedsATextAndAnHttpsSurvey) {
  // The text and the address stand or fall together: when one is missing or malformed, both come
  // back empty. Loopback http, which the server's base accepts, is refused here.
  struct Case {
    const char* json;
    bool shown;
  } cases[] = {
      {R"({"help":{"feedbackText":"Tell us","surveyUrl":"https://s.example/form?id=3"}})", true},
      {R"({"help":{"feedbackText":"Tell us"}})", false},
      {R"({"help":{"surveyUrl":"https://s.example/"}})", false},
      {R"({"help":{"feedbackText":"Tell us","surveyUrl":"http://s.example/"}})", false},
      {R"({"help":{"feedbackText":"Tell us","surveyUrl":"http://127.0.0.1:5000/"}})", false},
      {R"({"help":{"feedbackText":"Two\nlines","surveyUrl":"https://s.example/"}})", false},
      {R"({"help":{"feedbackText":"","surveyUrl":"https://s.example/"}})", false},
      {R"({"help":{"feedbackText":7,"surveyUrl":"https://s.example/"}})", false},
  };
  for (const Case& c : cases) {
    std::string problems;
    auto cfg = parseServiceConfig(c.json, &problems);
    EXPECT_EQ(!cfg.help.surveyUrl.empty(), c.shown) << c.json;
    EXPECT_EQ(!cfg.help.feedbackText.empty(), c.shown) << c.json;
    EXPECT_EQ(problems.empty(), c.shown) << c.json;
  }
  std::string problems;
  // Leaving the section out is a valid choice, unlike giving half of it, so it must add no problem
  // line.
  EXPECT_TRUE(parseServiceConfig("{}", &problems).help.surveyUrl.empty());
  EXPECT_TRUE(problems.empty()) << "no help section is no problem";
}
