// Remote logging: what is sent when, and what never leaves the device.
#include "common/core/diagnostics/remote_log.h"

#include <gtest/gtest.h>

#include "fixture.h"
#include "tests/testkit/console.h"

using common::lobal;
using common::LOGGLY;

namespace {

// Has the form of a UUID, which parseServiceConfig demands of a token.
const char* TOKEN = "0a1b2c3d-4e5f-6789-abcd-ef0123456789";

struct Post {
  std::string url, body;
};

class RemoteLogTest : public ServicesTest {
protected:
  // LOGGLY is a global that these tests switch on; left on, it would change how later tests in the
  // same program handle errors.
  void TearDown() override { LOGGLY = false; }
  common::ServiceConfig configured() {
    common::ServiceConfig c;
    c.logHost = "logs.example.net";
    c.logToken = TOKEN;
    return c;
  }
  // Calls done before it returns, so a test can look at the posts and the printed lines straight
  // after the call, without advancing the clock. With fail set, the post is still recorded but
  // answered with an error and an empty body.
  common::HttpPost recorder(bool fail = false) {
    return [this, fail](const std::string& url, const std::string& body, auto done) {
      posts.push_back({url, body});
      done(fail, fail ? "" : "{\"response\":\"ok\"}");
    };
  }
  std::vector<Post> posts;
};

TEST_F(RemoteLogTest, WithRemoteLoggingOnAndConsentAnErrorSendsOneCrashReportAndNoAlert) {
  // A report needs remote logging on, the user's consent, a configuration and a real device; this
  // test meets all four, and the next one takes them away in turn.
  LOGGLY = true;
  lobal.set("allowLog", true);
  lobal.set("UID", "VL1700000000123");
  engine::SystemInfo sys;
  sys.model = "Pixel 7";
  common::LoggingController remote(configured(), sys, recorder());
  testkit::ConsoleLines printedLog;
  // Collects the lines of "services" apart from the fixture's own console lines.
  printedLog.capture({"services"});
  const std::vector<std::string>& printed = printedLog.lines;
  int alerts = 0;
  common::installErrorListener(
      rt->errors(), remote, false,
      {nullptr, [&](const std::string&, const std::string&) { ++alerts; }});
  QV.console("first line");
  // Puts the user id into the console log, which is sent with the report, so that its masking can
  // be checked.
  QV.console("UID: VL1700000000123");
  rt->callLater(5, [](const engine::TimerEvent&) { throw common::ProgrammerError("boom"); });
  rt->advance(10);

  EXPECT_EQ(alerts, 0);
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(posts[0].url, std::string("https://logs.example.net/inputs/") + TOKEN + "/tag/http/");
  common::Json rec = common::Json::parse(posts[0].body);
  // The consent screens promise no unique identification: the user id is in no field.
  EXPECT_EQ(posts[0].body.find("VL1700000000123"), std::string::npos);
  EXPECT_FALSE(rec.contains("UID"));
  EXPECT_EQ(rec["APP"], "Velbora");
  // The log is sent with its line feeds, but the id behind "UID: " is replaced by stars.
  EXPECT_EQ(rec["consoleLog"], "\nfirst line\nUID: ***");
  EXPECT_NE(rec["errorMessage"].get<std::string>().find("boom"), std::string::npos);
  // The trace keeps the folder and file in the form that errorLocation reads.
  EXPECT_NE(rec["stackTrace"].get<std::string>().find("Velbora/remote_log_test.cpp:"),
            std::string::npos);
  // On a device the model alone is the "deviceOS"; the simulator and the browser build theirs
  // differently.
  EXPECT_EQ(
      rec["deviceMetaData"],
      (common::Json{{"gameName", "Velbora"}, {"gameVersion", "1.23"}, {"deviceOS", "Pixel 7"}}));
  // The server's answer is printed as it came.
  EXPECT_EQ(printed, std::vector<std::string>{"{\"response\":\"ok\"}"});
}

TEST_F(RemoteLogTest, NothingLeavesTheDeviceWithoutConsentInTheSimulatorOrUnconfigured) {
  LOGGLY = true;
  // A row fails by a single condition, with remote logging switched on throughout, so a post would
  // point at the check that let it through.
  struct Case {
    const char* what;
    // Null means that the setting is never stored, which must count as a refusal just like false.
    common::Json allowLog;
    bool simulator, config;
  } cases[] = {
      {"refused", false, false, true},
      {"never asked", nullptr, false, true},
      {"simulator", true, true, true},
      {"no configuration", true, false, false},
  };
  for (const auto& c : cases) {
    posts.clear();
    // Clears the globals so that the consent of one row cannot carry over to the next.
    lobal.replace(common::Json::object());
    if (!c.allowLog.is_null()) lobal.set("allowLog", c.allowLog);
    engine::SystemInfo sys;
    if (c.simulator) sys.environment = "simulator";
    common::LoggingController remote(c.config ? configured() : common::ServiceConfig{}, sys,
                                     recorder());
    // Tries both ways out, the crash report and the plain log event.
    remote.stackErrorHandler({"e", "t"});
    remote.log({{"logMessage", "x"}});
    EXPECT_TRUE(posts.empty()) << c.what;
  }
}

TEST_F(RemoteLogTest, LogLinesAndTheirFailures) {
  lobal.set("allowLog", true);
  common::LoggingController remote(configured(), rt->system(), recorder(true));
  testkit::ConsoleLines printedLog;
  printedLog.capture({"services"});
  const std::vector<std::string>& printed = printedLog.lines;

  LOGGLY = false;
  // The result is true even though nothing was sent, so it cannot be used to tell whether a line
  // went out.
  EXPECT_TRUE(common::logglyLog(remote, false, "x"));
  EXPECT_TRUE(hasLine("cannot log: false:false:x"));
  EXPECT_TRUE(posts.empty());

  LOGGLY = true;
  lobal.set("UID", "VL1700000000123");
  common::logglyLog(remote, false, "no population");
  ASSERT_EQ(posts.size(), 1u);
  // Comparing the whole body also proves that the user id set above is not in it.
  EXPECT_EQ(common::Json::parse(posts[0].body),
            (common::Json{{"logMessage", "no population"},
                          {"APP", "Velbora"},
                          {"deviceMetaData", remote.deviceMetaData()}}));
  EXPECT_EQ(printed, std::vector<std::string>{"Loggly: Network error!"});

  // Only an object can take the added "APP" and "deviceMetaData" fields. A list is refused before
  // the post, so the count stays at 1.
  remote.log(common::Json::array({1, 2}));
  EXPECT_EQ(posts.size(), 1u);
  EXPECT_EQ(printed.back(), "Loggly: the log event is not a table; not sent");
}

// The simulator joins platform, model and environment, "linux M simulator"; a browser leaves the
// model out. An environment that is not known gives an empty object, not a partly filled one.
TEST(DeviceMetaData, FollowsTheEnvironment) {
  struct Case {
    const char* env;
    common::Json meta;
  } cases[] = {
      {"simulator",
       {{"gameName", "Velbora"}, {"gameVersion", "1.23"}, {"deviceOS", "linux M simulator"}}},
      {"html5", {{"gameName", "Velbora"}, {"gameVersion", "1.23"}, {"deviceOS", "linux browser"}}},
      {"other", common::Json::object()},
  };
  for (const auto& c : cases) {
    engine::SystemInfo sys;
    sys.environment = c.env;
    sys.model = "M";
    EXPECT_EQ(common::LoggingController({}, sys, nullptr).deviceMetaData(), c.meta) << c.env;
  }
}

TEST(ServiceConfig, AcceptsOnlyWellFormedValuesAndNeverEchoesThem) {
  std::string problems;
  auto ok = common::parseServiceConfig(
      std::string(R"({"remoteLog":{"host":"logs.example.net","token":")") + TOKEN + "\"}}",
      &problems);
  EXPECT_TRUE(ok.remoteLogConfigured());
  EXPECT_EQ(problems, "");

  // The rows hold a token that is no UUID, a host with a path and query behind it, and JSON that
  // breaks off.
  const char* bad[] = {
      R"({"remoteLog":{"host":"logs.example.net","token":"secret-not-a-uuid"}})",
      R"({"remoteLog":{"host":"evil.net/x?","token":"0a1b2c3d-4e5f-6789-abcd-ef0123456789"}})",
      R"({"remoteLog": [1, 2)",
  };
  for (const char* text : bad) {
    // Emptied for each row, so that a problem found must come from this text and not from the one
    // before.
    problems.clear();
    auto cfg = common::parseServiceConfig(text, &problems);
    EXPECT_FALSE(cfg.remoteLogConfigured()) << text;
    EXPECT_NE(problems, "") << text;
    EXPECT_EQ(problems.find("secret-not-a-uuid"), std::string::npos);
    // The well-formed token beside the bad host must stay out of the message too; its first eight
    // digits are enough to notice it.
    EXPECT_EQ(problems.find("0a1b2c3d"), std::string::npos);
  }
  // A folder that does not exist gives an unconfigured result, not a failure.
  EXPECT_FALSE(common::loadServiceConfig("/nonexistent").remoteLogConfigured());
}

// The wrong type costs only that section: parsing goes on and gives a usable configuration. An
// empty list is refused like a number or a string, since only an object will do.
TEST(ServiceConfig, ASectionOfTheWrongTypeIsDroppedWithALine) {
  const std::pair<const char*, const char*> cases[] = {
      {R"({"server":"x"})", "server is not an object; ignored\n"},
      {R"({"remoteLog":5})", "remoteLog is not an object; ignored\n"},
      {R"({"developer":"x"})", "developer is not an object; ignored\n"},
      {R"({"help":[]})", "help is not an object; ignored\n"},
      {R"({"analytics":true})", "analytics is not an object; ignored\n"},
      {R"({"gameServices":1})", "gameServices is not an object; ignored\n"},
  };
  for (const auto& [text, line] : cases) {
    std::string problems;
    const auto cfg = common::parseServiceConfig(text, &problems);
    // The exact match allows one line per bad section, ended by a line feed, and no second
    // complaint about the fields inside it.
    EXPECT_EQ(problems, line) << text;
    EXPECT_FALSE(cfg.remoteLogConfigured()) << text;
  }
}

} // namespace
