// Speech to text: candidate matching, the icon, stop and consent rules, and the plug-ins.
#include <gtest/gtest.h>

#include "common/core/app_vars.h"
#include "common/core/diagnostics/app_flags.h"
#include "common/core/settings.h"
#include "common/services/speech/stt.h"
#include "common/ui/qv.h"
#include "engine/display/display_object.h"
#include "engine/native/stt.h"
#include "tests/testkit/toolkit.h"

using common::QVstt;

using common::lobal;

namespace {

// Feeds scripted speech to QVstt and collects the words it reports in `got`. SetUp installs a
// ScriptedSpeechPlugin on the toolkit's runtime, and listen() gives QVstt the callback and icon
// and starts it with a candidate list. What the plug-in is told through hear or respond arrives
// when frame() moves the clock; handleResult is called directly where QVstt's own rules are
// tested. SttInSimulator repeats the setup with a simulator's SystemInfo, and the last test uses
// the desktop plug-in alone.
class Stt : public ::testing::Test {
protected:
  // The toolkit takes the SystemInfo when it is built, before SetUp, so a derived fixture has to
  // pass its own through here.
  explicit Stt(engine::SystemInfo info = {}) : kit(std::move(info)) {}
  void SetUp() override {
    plugin = std::make_shared<engine::ScriptedSpeechPlugin>(*kit.rt);
    QVstt.reset();
    QVstt.setPlugin(plugin);
    // These globals outlive a test, and HeardEventOnlyWithConsent turns SENDHEARD on.
    common::SENDHEARD = false;
    common::SYSMODEL = "Desk";
    common::gameApp = "Velbora";
    // No screen is needed, since only the icon's shown flag is looked at.
    icon = std::make_shared<engine::Group>(std::make_shared<engine::DisplayContext>());
    icon->setShown(false);
  }
  // QVstt is global and would otherwise hold on to a plug-in whose runtime goes away with the kit.
  void TearDown() override { QVstt.setPlugin(nullptr); }

  void listen(std::vector<std::string> words, bool isdummy = false) {
    QVstt.init([this](const std::string& w) { got.push_back(w); }, icon);
    QVstt.start("en-US", true, 1.5, 10, 2, std::move(words), isdummy);
  }
  void frame() { kit.rt->advance(34); }

  testkit::Toolkit kit;
  std::shared_ptr<engine::ScriptedSpeechPlugin> plugin;
  std::shared_ptr<engine::Group> icon;
  std::vector<std::string> got;
};

// Matching ignores case and finds a candidate inside a longer phrase. "the CATEGORY is" contains
// both cat and category, and the longer wins wherever it stands in the list. No match, or no
// candidates at all, reports "mistake".
TEST_F(Stt, LongestCandidateHeardWins) {
  struct Case {
    std::vector<std::string> words;
    std::string heard, want;
  } cases[] = {
      {{"cat", "category"}, "the CATEGORY is", "category"},
      {{"category", "cat"}, "Category", "category"},
      {{"dog", "cat"}, "a cat and a dog", "dog"}, // equally long: the earlier candidate
      {{"cat", "dog"}, "a bird", "mistake"},
      {{}, "anything", "mistake"},
  };
  for (const Case& c : cases) {
    got.clear();
    listen(c.words);
    plugin->hear(c.heard);
    frame();
    ASSERT_EQ(got.size(), 1u) << c.heard;
    EXPECT_EQ(got[0], c.want) << c.heard;
  }
}

TEST_F(Stt, StartPassesItsArgumentsAndTheLogShowsTheMatch) {
  listen({"cat", "category"});
  ASSERT_TRUE(plugin->lastStart());
  EXPECT_EQ(plugin->lastStart()->lang, "en-US");
  EXPECT_TRUE(plugin->lastStart()->stopAudio);
  EXPECT_EQ(plugin->lastStart()->pause, 1.5);
  EXPECT_EQ(plugin->lastStart()->max, 10);
  EXPECT_EQ(plugin->lastStart()->pause2, 2);
  EXPECT_TRUE(kit.hasLine("stt says not simulator: true"));
  // The search doesn't end at the first match: cat hits, yet category is still compared and takes
  // over.
  plugin->hear("Category");
  frame();
  for (const char* line : {"heard: Category", "comparing: Category:cat", "HIT!",
                           "comparing: Category:category", "hit: category"})
    EXPECT_TRUE(kit.hasLine(line)) << line;
}

TEST_F(Stt, NothingAfterStopOrForOneCharacter) {
  // "a" is itself a candidate, so the silence below comes from its length and not from a failed
  // match.
  listen({"a", "cat"});
  QVstt.handleResult({std::string("a"), std::nullopt});
  QVstt.handleResult({std::string(""), std::nullopt});
  EXPECT_TRUE(got.empty());
  QVstt.stop();
  EXPECT_FALSE(plugin->isRecording());
  // A late result from the plug-in after the stop.
  QVstt.handleResult({std::string("cat"), std::nullopt});
  EXPECT_TRUE(got.empty());
  // Starting again listens again.
  QVstt.start("en-US", false, 1, 1, 1, {"cat"});
  QVstt.handleResult({std::string("cat"), std::nullopt});
  EXPECT_EQ(got, std::vector<std::string>{"cat"});
}

TEST_F(Stt, ScriptedPluginDeliversOnlyWhileRecordingOnTheNextFrame) {
  listen({"cat"});
  plugin->hear("cat");
  EXPECT_TRUE(got.empty()); // not before the next frame
  frame();
  EXPECT_EQ(got.size(), 1u);
  QVstt.stop();
  // Heard while not recording, so the next frame has nothing to deliver.
  plugin->hear("cat");
  frame();
  EXPECT_EQ(got.size(), 1u);
}

TEST_F(Stt, ResponsesShowAndHideTheIcon) {
  listen({"cat"});
  plugin->respond("started");
  frame();
  EXPECT_TRUE(icon->isShown());
  plugin->respond("stopped");
  frame();
  EXPECT_FALSE(icon->isShown());
  plugin->respond("started");
  frame();
  // stop hides the icon by itself, without a "stopped" response or a frame.
  QVstt.stop();
  EXPECT_FALSE(icon->isShown());

  // A dummy start keeps the icon hidden.
  QVstt.start("en-US", false, 1, 1, 1, {"cat"}, true);
  plugin->respond("started");
  frame();
  EXPECT_FALSE(icon->isShown());
}

TEST_F(Stt, HeardEventOnlyWithConsent) {
  common::SENDHEARD = true;
  lobal.set("UID", "RQ1");
  listen({"cat", "category"});
  plugin->hear("Category");
  frame();
  // SENDHEARD alone is not enough; the event also needs allowLog to be true. The game gets its
  // word either way, hence two entries in got at the end.
  EXPECT_FALSE(kit.hasLineContaining("HEARD"));
  lobal.set("allowLog", true);
  plugin->hear("Category");
  frame();
  EXPECT_TRUE(kit.hasLine(
      "Event: HEARD:Velbora:RQ1:category:category:category::" + common::VERSION + "::Desk"));
  EXPECT_EQ(got.size(), 2u);
}

TEST_F(Stt, InitCreatesAMissingUid) {
  lobal.set("UID", nullptr);
  listen({"cat"});
  // rfind at position 0 is a prefix test: the new id starts with RQ.
  EXPECT_EQ(lobal.text("UID").rfind("RQ", 0), 0u);
}

class SttInSimulator : public Stt {
protected:
  // Static because it runs before the base class, and so the fixture, is built.
  static engine::SystemInfo simulator() {
    engine::SystemInfo info;
    info.environment = "simulator";
    return info;
  }
  SttInSimulator() : Stt(simulator()) {}
};

TEST_F(SttInSimulator, InitLeavesThePluginAlone) {
  listen({"cat"});
  EXPECT_FALSE(plugin->initialised());
  EXPECT_TRUE(kit.hasLine("stt says not simulator: false"));
  plugin->hear("cat");
  frame();
  EXPECT_TRUE(got.empty());
}

TEST(DesktopSpeech, SaysOnceThatThereIsNoEngine) {
  testkit::ConsoleLines console;
  console.capture();
  const std::vector<std::string>& lines = console.lines;
  engine::DesktopSpeechPlugin desk;
  bool called = false;
  desk.init([&](const engine::SpeechResult&) { called = true; });
  desk.startRecording({});
  // Comparing the whole list below shows that the second attempt adds no line.
  desk.startRecording({});
  EXPECT_EQ(lines, std::vector<std::string>{"speech-to-text is not available here"});
  EXPECT_FALSE(desk.isRecording());
  EXPECT_FALSE(called);
}

} // namespace
