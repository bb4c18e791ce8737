// The analytics wrappers: the console lines, the choice of back end and what is never sent.
#include "common/core/diagnostics/analytics.h"

#include <gtest/gtest.h>

#include "common/core/app_vars.h"
#include "fixture.h"

using common::lobal;

namespace {

// Stands in for whichever back end a test plugs in. Design and progression events come without a
// name, so they are kept under a fixed one, in the order of arrival.
struct Recorder : common::AnalyticsPlugin {
  std::vector<std::pair<std::string, common::Json>> events;
  // Makes logEvent throw before it records anything; the other two calls ignore it.
  bool fail = false;
  void logEvent(const std::string& name, const common::Json& params) override {
    if (fail) throw std::runtime_error("plug-in failed");
    events.emplace_back(name, params);
  }
  void addDesignEvent(const common::Json& e) override { events.emplace_back("design", e); }
  void addProgressionEvent(const common::Json& e) override {
    events.emplace_back("progression", e);
  }
};

class AnalyticsTest : public ServicesTest {
protected:
  void SetUp() override {
    // The base set-up comes first, since it resets the globals. The member was built with the
    // fixture, before that reset, so it is replaced by a fresh one afterwards.
    ServicesTest::SetUp();
    a = common::Analytics{};
  }
  common::Analytics a;
};

TEST_F(AnalyticsTest, WithoutBackEndsTheResetEventOnlyLogsAndSetsThePartner) {
  a.sendEvent("Reset", "Start", "Economics");
  EXPECT_TRUE(hasLine("Event: Reset:Start:Economics"));
  EXPECT_EQ(lobal.text("partner"), "Anon");
  // A partner that is already set must survive the next reset event; "Anon" only fills the gap.
  lobal.set("partner", "Acme");
  a.sendEvent("Reset", "Start", "Economics");
  EXPECT_EQ(lobal.text("partner"), "Acme");
}

TEST_F(AnalyticsTest, ADeveloperDeviceSendsNothing) {
  auto ga = std::make_shared<Recorder>(), fba = std::make_shared<Recorder>(),
       an = std::make_shared<Recorder>();
  a.ga = ga;
  // Marks ga as ready by hand, without initGA and its 200 ms wait. With the three back ends in
  // place, the empty lists below can only come from isRHV.
  a.GAISINIT = true;
  a.FBA = fba;
  a.analytics = an;
  a.isRHV = true;
  a.sendEvent("Start", "Basic", "topic");
  EXPECT_TRUE(ga->events.empty() && fba->events.empty() && an->events.empty());
  EXPECT_TRUE(hasLine("QVCS"));
}

TEST_F(AnalyticsTest, TheWebKindGetsTheDebugNameAndTheFirstBackEndWins) {
  auto ga = std::make_shared<Recorder>(), fba = std::make_shared<Recorder>();
  a.ga = ga;
  a.GAISINIT = true;
  a.FBA = fba;
  a.sendEvent("Start", "Basic", "a b");
  ASSERT_EQ(ga->events.size(), 1u);
  EXPECT_EQ(ga->events[0].first, "DEBUG:Start");
  // The web kind sends a plain list: the second argument as it is, then the third one URL-encoded.
  EXPECT_EQ(ga->events[0].second, common::Json::array({"Basic", QV.urlEncode("a b")}));
  EXPECT_TRUE(hasLine("sending Event: DEBUG:Start"));
  EXPECT_TRUE(fba->events.empty());
}

TEST_F(AnalyticsTest, EventsSkipGaForTwoHundredMillisecondsAfterInit) {
  auto ga = std::make_shared<Recorder>(), fba = std::make_shared<Recorder>();
  a.QVga = ga;
  a.FBA = fba;
  // The plug-in is taken over from QVga at once, but events reach it only 200 ms later. At 199 ms
  // the event falls through to FBA, and one more millisecond sends the next one to ga alone.
  a.initGA();
  EXPECT_EQ(a.ga, ga);
  rt->advance(199);
  a.sendEvent("Reset", "Start", "Economics");
  ASSERT_EQ(fba->events.size(), 1u);
  EXPECT_EQ(fba->events[0].first, "Reset");
  // Here the third argument travels as "msg" and the second as "action".
  EXPECT_EQ(fba->events[0].second, (common::Json{{"msg", "Economics"}, {"action", "Start"}}));
  rt->advance(1);
  a.sendEvent("Reset", "Start", "Economics");
  EXPECT_EQ(ga->events.size(), 1u);
  EXPECT_EQ(fba->events.size(), 1u);
}

TEST_F(AnalyticsTest, AFailingFirebaseCallIsReportedAsALogLine) {
  auto fba = std::make_shared<Recorder>();
  fba->fail = true;
  a.FBA = fba;
  std::string reported;
  a.logglyLog = [&](const std::string& l) { reported = l; };
  a.sendEvent("Quiz", "Done", "x y");
  // The exception does not leave sendEvent. The reported line puts the encoded third argument
  // before the second one, unlike the console line of an event.
  EXPECT_EQ(reported, "firebase error: Quiz:" + QV.urlEncode("x y") + ":Done");
}

TEST_F(AnalyticsTest, TheGameKindGetsDesignAndProgressionEvents) {
  auto ga = std::make_shared<Recorder>();
  a.ga = ga;
  a.GAISINIT = true;
  a.ANALENGINE = "game";
  a.APPtopic = "Art";
  // The third argument is cut at its colon, so "first:second" adds only "first" to the event id,
  // which uses colons to part its own pieces.
  a.sendEvent("Hint", "Shown", "first:second");
  a.sendStart("Art");
  a.sendScore("Topic Art: Score: 42 of 50");
  ASSERT_EQ(ga->events.size(), 3u);
  EXPECT_EQ(ga->events[0].second, (common::Json{{"eventId", "Hint:Shown:first"}}));
  EXPECT_EQ(ga->events[1].second,
            (common::Json{
                {"progressionStatus", "Start"}, {"progression01", "Art"}, {"progression02", "1"}}));
  // The number is taken out of the text: "Score: 42 of 50" gives 42, and the 50 is ignored.
  EXPECT_EQ(ga->events[2].second["score"], 42);
  EXPECT_EQ(ga->events[2].second["progressionStatus"], "Complete");
}

TEST_F(AnalyticsTest, ScoresAreNotSentInDeveloperMode) {
  auto an = std::make_shared<Recorder>();
  a.analytics = an;
  lobal.set("realuser", "chief");
  a.sendScore("Score: 3");
  EXPECT_TRUE(an->events.empty());
  EXPECT_TRUE(hasLine("QVCS Score to be sent: Score: 3"));
  lobal.remove("realuser");
  // The leading "x " matters: extractScore treats a mark at the very start of the text as no mark.
  a.sendScore("x Score: 3");
  ASSERT_EQ(an->events.size(), 1u);
  EXPECT_EQ(an->events[0].first, "Finish");
}

// The mark is found in upper or lower case, and digits are looked for only up to the next colon:
// "x12y:3" gives 12, while " none: 7" gives no value. A missing mark gives 0 instead, so callers
// must tell 0 from an absent score.
TEST(ExtractScore, FindsTheFirstDigitsAfterTheMark) {
  struct Case {
    const char* text;
    std::optional<int64_t> score;
  } cases[] = {
      {"Topic Art: Score: 42 of 50", 42},
      {"Score: 42", 0}, // the mark at the very start
      {"no mark here", 0},
      {"Art SCORE: none: 7", std::nullopt},
      {"Art score:x12y:3", 12},
  };
  for (const auto& c : cases)
    EXPECT_EQ(common::extractScore(c.text), c.score) << c.text;
}

} // namespace
