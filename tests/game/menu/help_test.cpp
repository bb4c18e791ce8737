// The help screen and the context help: paragraphs and headings, the text dump, the tour from
// the help screen, and the alerts of the contexts.
#include "tests/game/menu/menu_fixture.h"

#include "app/model_bridge.h"
#include "common/core/app_vars.h"
#include "common/core/device.h"
#include "tests/full_disk.h"

namespace {

using Help = menutest::Screens;

// Checks the help texts, the help screen with its dump and exit, and the context alerts. The two
// plain tests read the message table and the paragraph parser directly; the others launch the
// headless game with start() before they open any help. They judge the result by what is on the
// screen, in the dump file, in the alert queue and in the console lines.
TEST(HelpText, BasicsFirstThenTheIntroduction) {
  ASSERT_GE(board::helpMessage.size(), 2u);
  EXPECT_EQ(board::helpMessage[0], "@Basics");
  // The introduction names its topics in this order.
  const std::string& intro = board::helpMessage[1];
  size_t at = 0;
  for (const char* topic :
       {"five", "seven indicators", "fixed world trade", "spending priorities", "tariffs",
        "catastrophes", "aid", "researched model", "apportionment", "normal curve"}) {
    // The search goes on from the last hit, which is what enforces the order: a topic that stands
    // only earlier in the text is not found. A failed topic leaves the position alone, so the
    // later ones are still checked.
    const size_t found = intro.find(topic, at);
    EXPECT_NE(found, std::string::npos) << topic;
    if (found != std::string::npos) at = found;
  }
}

TEST_F(Help, HeadingsAreBoldWithoutEveryAt) {
  start();
  board::showHelp();
  auto basics = text("Basics");
  ASSERT_TRUE(basics);
  EXPECT_EQ(basics->style().font, common::labelFontB);
  EXPECT_TRUE(shows("How to play Velbora"));
  EXPECT_TRUE(shows("Walkthrough"));
  EXPECT_TRUE(images("common/pics/exit.png").size() == 1);
  EXPECT_TRUE(shot("help_1920x1200.png"));
  run("tap-image common/pics/exit.png\nwait 10");
  EXPECT_FALSE(shows("How to play Velbora"));
  EXPECT_FALSE(common::stands(model::BB.APPmask));
}

TEST(HelpText, EveryAtIsRemovedAndOnlyALeadingOneMakesAHeading) {
  // A leading "@" makes the paragraph a heading, and the one inside the word goes too: "@Ba@sics"
  // gives "Basics" with true.
  EXPECT_EQ(board::helpParagraph("@Ba@sics"), (board::HelpParagraph{"Basics", true}));
  EXPECT_EQ(board::helpParagraph("a m@iddle"), (board::HelpParagraph{"a middle", false}));
}

TEST_F(Help, TheSimulatorDumpIsWrittenAnewAndAFullDiskLeavesTheEarlierOneWhole) {
  // The last argument sets the environment to "simulator", and the test stops at once if the
  // device does not report it.
  start(R"({"experience": 5})", 1920, 1200, true);
  ASSERT_TRUE(common::device.isSimulator);
  board::showHelp();
  const auto file = rt->folders().temporary() / "help_text.txt";
  std::ifstream a(file);
  const std::string first((std::istreambuf_iterator<char>(a)), {});
  board::showHelp();
  std::ifstream b(file);
  const std::string second((std::istreambuf_iterator<char>(b)), {});
  EXPECT_EQ(first, second);
  // With position 0, rfind can match only at the very start, so the dump must open with this
  // heading.
  EXPECT_EQ(first.rfind("\nBasics\n", 0), 0u);
  EXPECT_EQ(first.find('@'), std::string::npos);

  // A disk with room for half the text leaves the earlier dump whole.
  std::ofstream(file) << "earlier dump";
  {
    testkit::FullDisk full(first.size() / 2);
    board::showHelp();
  }
  std::ifstream c(file);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(c)), {}), "earlier dump");
}

TEST_F(Help, TheTourFromTheHelpScreenReturnsToTheStartScreenWithTheHelpOpen) {
  start();
  board::showHelp();
  run("tap \"Walkthrough\"\nwait 10");
  EXPECT_TRUE(common::walkthroughOn());
  run("tap \"Skip\"\nwait 600");
  EXPECT_EQ(scene(), "menu");
  EXPECT_TRUE(shows("How to play Velbora"));
}

TEST_F(Help, ContextHelpByObjectStepOrDefault) {
  start();
  struct Case {
    std::string own;
    model::Step step;
    std::string context;
  };
  // "Setup" and "setup" are two steps, each with its own help.
  const std::vector<Case> cases = {{"catastrophe", model::Step::taxes, "catastrophe"},
                                   {"", model::Step::priorities2, "priorities2"},
                                   {"", model::Step::setup, "setup"},
                                   {"", model::Step::Setup, "Setup"}};
  for (const auto& c : cases) {
    // Without this, a console line of an earlier case could satisfy the check below.
    lines.clear();
    model::BB.step = c.step;
    engine::TapEvent e;
    e.target = display().makeRect(nullptr, -10, -10, 1, 1);
    // An object's own context comes before the step. With none set, the step's name is used and
    // the line has an empty first part, as in "help for :setup".
    if (!c.own.empty()) e.target->fields["context"] = c.own;
    board::showContextHelp(&e);
    ASSERT_FALSE(QV.alertQueue().empty());
    EXPECT_EQ(QV.alertQueue().back().head, "Help for " + c.context + "\n");
    EXPECT_EQ(QV.alertQueue().back().msg, common::contextHelp.at(c.context));
    EXPECT_TRUE(hasLineContaining("help for " + c.own + ":" + c.context));
  }
}

TEST_F(Help, AMissingContextIsReportedToTheRemoteLog) {
  start();
  model::RecordingModelUi remote;
  model::BB.ui = &remote;
  board::showContextHelpFor("nowhere");
  // The recorder is local to this test, so the game's own port goes back before the first ASSERT,
  // which could leave the test early.
  model::BB.ui = &game->modelUi();
  ASSERT_FALSE(QV.alertQueue().empty());
  EXPECT_EQ(QV.alertQueue().back().msg, "No context-sensitive help");
  EXPECT_TRUE(hasLineContaining("help for nowhere:nowhere"));
  EXPECT_EQ(remote.calls,
            std::vector<std::string>{"logglyLog missing context-sensitive help: nowhere"});
}

} // namespace
