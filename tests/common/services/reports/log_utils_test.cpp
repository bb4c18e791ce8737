// The user report box: what its one report per opening holds, and what ends it without one.
#include "common/services/reports/log_utils.h"

#include "common/core/device.h"
#include "common/core/diagnostics/app_flags.h"
#include "common/core/diagnostics/remote_log.h"
#include "engine/text/text_field.h"
#include "fixture.h"

namespace {

// Drives the report box through the display and collects what it would send. SetUp binds two
// functions: one appends each report to `reports`, the other hands out `slot`, where the open box
// is kept. Tests open the box with sendLog, type into the focused field and end it by moving the
// keyboard away, by the exit icon or by Send. The last test binds a real LoggingController over a
// fake transport instead.
class LogUtilsTest : public ReportTest {
protected:
  void SetUp() override {
    ReportTest::SetUp();
    common::VERSION = "1.23";
    common::lobal.set("UID", "VL1700000000123");
    log_utils::bind({[this](const common::Json& r) { reports.push_back(r); },
                     [this]() -> engine::ObjectRef& { return slot; }});
  }
  // The box must already be open and hold the keyboard. A failed ASSERT returns from this helper
  // only; the test that called it carries on.
  void type(const std::string& s) {
    auto field = display->textFocus();
    ASSERT_TRUE(field);
    field->typeText(s);
  }
  // Null when nothing has the focus or when the focused object is no TextField.
  engine::TextFieldRef field() const {
    return std::dynamic_pointer_cast<engine::TextField>(display->textFocus());
  }
  // Returns after the first match, so a label shown twice is still tapped once.
  void tapText(const std::string& s) {
    for (const auto& t : display->visibleTexts())
      if (t->text() == s) {
        auto p = t->designBounds().centre();
        display->tapAt(p.x, p.y);
        return;
      }
    ADD_FAILURE() << "no text " << s;
  }
  // Taps (1830, 90), which is 90 units in from the right and top edges of a display 1920 wide.
  void tapExit() { display->tapAt(1920 - 20 - 70, 20 + 70); }

  engine::ObjectRef slot;
  std::vector<common::Json> reports;
};

TEST_F(LogUtilsTest, EndingTheBoxSendsOneReportWithTheTextOrNomessage) {
  struct Case {
    std::optional<std::string> context;
    const char* typed;
    const char* errorMessage;
  } cases[] = {
      {std::nullopt, "", "nomessage"},
      {"board step 3", "It froze on the board", "It froze on the board"},
  };
  for (const auto& c : cases) {
    reports.clear();
    // Written before the box opens and looked for in consoleLog below: the report carries earlier
    // console output.
    QV.console("before the report");
    EXPECT_TRUE(log_utils::sendLog(c.context));
    auto box = log_utils::reportBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(slot, box); // kept where the game keeps its masks
    EXPECT_TRUE(shows("What happened?"));
    auto f = field();
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->multiline());
    EXPECT_EQ(f->text(), "");
    if (*c.typed) type(c.typed);
    engine::giveKeyboard(*display, nullptr); // the end of editing
    // A submit after the end of editing sends nothing more.
    engine::TextFieldEvent submit;
    submit.phase = "submitted";
    sendLogEnd(submit);

    EXPECT_TRUE(box->removed());
    EXPECT_EQ(slot, nullptr);
    ASSERT_EQ(reports.size(), 1u);
    const common::Json& r = reports[0];
    EXPECT_EQ(r["errorMessage"], c.errorMessage);
    EXPECT_EQ(r["QVbuild"], "1.23");
    // Without a context the key is left out altogether, not sent as null.
    EXPECT_EQ(r.contains("context"), c.context.has_value());
    if (c.context) {
      EXPECT_EQ(r["context"], *c.context);
    }
    EXPECT_NE(r["consoleLog"].get<std::string>().find("before the report"), std::string::npos);
    // SetUp stored a UID, so its absence here is not just an unset value.
    EXPECT_FALSE(r.contains("UID"));
  }
}

TEST_F(LogUtilsTest, TheExitIconAfterTypingSendsNothingAndANewOpeningSendsAgain) {
  log_utils::sendLog("ctx");
  type("half a sentence");
  auto box = log_utils::reportBox();
  // This also takes the keyboard from the field, which in the test above is what sends a report;
  // here it must not.
  tapExit();
  EXPECT_TRUE(box->removed());
  EXPECT_EQ(slot, nullptr);
  EXPECT_EQ(display->textFocus(), nullptr);
  EXPECT_TRUE(reports.empty());

  // A cancelled opening must not block the next one, nor leave its half sentence behind in the new
  // report.
  log_utils::sendLog();
  engine::giveKeyboard(*display, nullptr);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0]["errorMessage"], "nomessage");
}

TEST_F(LogUtilsTest, SendShowsOnlyInTheSimulatorAndATapOnItSendsOnce) {
  log_utils::sendLog();
  EXPECT_FALSE(shows("Send"));
  tapExit();

  common::device.isSimulator = true;
  log_utils::sendLog();
  type("Crashed twice");
  ASSERT_TRUE(shows("Send"));
  tapText("Send");
  EXPECT_FALSE(shows("What happened?"));
  EXPECT_EQ(display->textFocus(), nullptr);
  // The tap on Send also ends the editing, and the two together may give only one report.
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0]["errorMessage"], "Crashed twice");
}

TEST_F(LogUtilsTest, TheBoxSwallowsTapsMeantForWhatLiesBeneath) {
  int beneath = 0;
  // Made before the box opens, so the box lies over the point tapped below.
  auto under = display->makeRect(nullptr, 300, 900, 200, 200);
  under->addTapListener([&](const engine::TapEvent&) {
    ++beneath;
    return true;
  });
  log_utils::sendLog();
  display->tapAt(300, 900);
  EXPECT_EQ(beneath, 0);
  EXPECT_TRUE(reports.empty());
}

// Through the logging controller: consent checked there, and no record names the user.
TEST_F(LogUtilsTest, TheControllerPostsTheReportWithItsDeviceDataAndNoUserId) {
  std::vector<std::string> bodies;
  common::ServiceConfig cfg;
  cfg.logHost = "logs.example.net";
  cfg.logToken = "0a1b2c3d-4e5f-6789-abcd-ef0123456789";
  engine::SystemInfo sys;
  sys.model = "Pixel 7";
  common::LoggingController controller(cfg, sys,
                                       [&](const std::string&, const std::string& body, auto done) {
                                         bodies.push_back(body);
                                         // Answers within the call, so no frame has to pass before
                                         // the bodies are checked.
                                         done(false, "{}");
                                       });
  QV.console("UID: VL1700000000123"); // as start-up writes it
  log_utils::bind({[&](const common::Json& r) { controller.log(r); }, nullptr});

  // Both rounds take the same steps and differ only in the stored consent, so a single body means
  // that one was held back.
  for (bool allow : {false, true}) {
    common::lobal.set("allowLog", allow);
    log_utils::sendLog("ctx");
    type("lost my game");
    engine::giveKeyboard(*display, nullptr);
  }
  ASSERT_EQ(bodies.size(), 1u);
  const auto sent = common::Json::parse(bodies[0]);
  EXPECT_EQ(sent["errorMessage"], "lost my game");
  EXPECT_EQ(sent["deviceMetaData"]["deviceOS"], "Pixel 7");
  // Searching the raw body finds the id wherever it sits, also inside the console log, where the
  // line above put it.
  EXPECT_EQ(bodies[0].find("VL1700000000123"), std::string::npos);
}

} // namespace
