// Frames on the virtual clock, the idle wait and the command line.
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <vector>

#include "engine/runtime/command_line.h"
#include "engine/runtime/frame_loop.h"
#include "fixture.h"

// Drives a headless runtime by hand and checks what happens in its frames, then checks the command
// line helpers, which need no runtime. Time moves only through advance, so the counts are exact:
// 1000 ms gives 30 frameTick events and leaves the clock at 1000. A single tick is enough to run
// the pumps, whose return values feed the busy state. Callbacks capture locals by reference, so
// those locals must outlive the calls to advance, tick and dispatch.
TEST(Runtime, AdvanceRunsThirtyFrameTicksASecond) {
  auto rt = headlessRuntime();
  int frames = 0;
  rt->bus().listenFor("frameTick", [&](const engine::Event&) {
    ++frames;
    return false;
  });
  rt->advance(1000);
  EXPECT_EQ(frames, 30);
  EXPECT_EQ(rt->now(), 1000);
}

TEST(Runtime, IdleWaitFollowsTheNextTimerAndBusyWork) {
  auto rt = headlessRuntime();
  // With nothing pending the wait is 1000 ms. A timer due in 250 ms shortens it to 250, and busy
  // work shortens it to 33 although the timer is further off.
  EXPECT_EQ(engine::idleWaitMs(*rt, false), 1000);
  rt->callLater(250, [](const engine::TimerEvent&) {});
  EXPECT_EQ(engine::idleWaitMs(*rt, false), 250);
  EXPECT_EQ(engine::idleWaitMs(*rt, true), 33);
  rt->addPump([] { return true; });
  // The pump has to run once before its true can mark the runtime as busy.
  rt->tick();
  EXPECT_TRUE(rt->busy());
}

TEST(Runtime, APumpRemovedDuringAFrameNeitherSkipsTheNextNorRunsAfterwards) {
  auto rt = headlessRuntime();
  std::vector<std::string> ran;
  // Declared ahead and captured by reference, since each id exists only after addPump has
  // returned.
  uint64_t first = 0, third = 0;
  // The first pump removes itself, the second removes the third: the second must still run
  // this frame, the third must not, and only the second runs in the next frame.
  first = rt->addPump([&] {
    ran.push_back("first");
    rt->removePump(first);
    return false;
  });
  rt->addPump([&] {
    ran.push_back("second");
    rt->removePump(third);
    return false;
  });
  third = rt->addPump([&] {
    ran.push_back("third");
    return false;
  });
  rt->tick();
  rt->tick();
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "second"}));
}

TEST(Runtime, LifecycleListenersSeeEventsAndSurviveThrows) {
  auto rt = headlessRuntime();
  std::vector<engine::AppEvent> seen;
  // The throwing listener is added first, so the second one sees events only if dispatch carries
  // on past a throw.
  rt->lifecycle().add([](engine::AppEvent) { throw std::runtime_error("x"); });
  rt->lifecycle().add([&](engine::AppEvent e) { seen.push_back(e); });
  rt->lifecycle().dispatch(engine::AppEvent::suspend);
  rt->lifecycle().dispatch(engine::AppEvent::exit);
  EXPECT_EQ(seen,
            (std::vector<engine::AppEvent>{engine::AppEvent::suspend, engine::AppEvent::exit}));
  // One throw for each of the two dispatches.
  EXPECT_EQ(rt->errors().reported(), 2);
}

TEST(CommandLine, NumbersAreDecimalAndInRange) {
  using namespace engine::cli;
  struct Case {
    const char* text;
    std::optional<int64_t> value; // from 1 to INT_MAX
  };
  // 2147483648 is one above INT_MAX, and 4294967297 is 2^32 + 1, which would pass as 1 if it were
  // cut to 32 bits.
  for (const Case& c : std::vector<Case>{{"7", 7},
                                         {"2147483647", 2147483647},
                                         {"2147483648", std::nullopt},
                                         {"4294967297", std::nullopt},
                                         {"0", std::nullopt},
                                         {"-3", std::nullopt},
                                         {"010", 10}, // decimal, not octal
                                         {"0x10", std::nullopt},
                                         {"+5", std::nullopt},
                                         {" 5", std::nullopt},
                                         {"5x", std::nullopt},
                                         {"", std::nullopt},
                                         {"99999999999999999999", std::nullopt}})
    EXPECT_EQ(wholeNumber(c.text, 1, INT_MAX), c.value) << c.text;
  EXPECT_EQ(unsignedNumber("18446744073709551615"), UINT64_MAX);
  EXPECT_FALSE(unsignedNumber("18446744073709551616"));
  // Must be refused, not wrapped round to the largest value as strtoull would do.
  EXPECT_FALSE(unsignedNumber("-1"));
  EXPECT_EQ(realNumber("0.25", 0, 1), 0.25);
  EXPECT_EQ(realNumber("1e-1", 0, 1), 0.1);
  // Comparisons with nan are false, so a test for "below 0 or above 1" alone would let it through.
  // "0.5 " fails for its trailing space.
  for (const char* bad : {"nan", "inf", "1.5", "-0.1", "0.5 ", "x"})
    EXPECT_FALSE(realNumber(bad, 0, 1)) << bad;
}

TEST(CommandLine, HelpUnknownOptionsAndBadValues) {
  struct Case {
    std::vector<const char*> args;
    std::optional<int> code; // nullopt: the run goes on
  };
  for (const Case& c : std::vector<Case>{{{"--games", "3", "--games=4"}, std::nullopt},
                                         {{"--help"}, 0},
                                         {{"--bogus"}, 2},
                                         {{"stray"}, 2},
                                         {{"--games", "2147483648"}, 2},
                                         {{"--games"}, 2},
                                         {{"--games", "-5"}, 2}}) {
    CLI::App app("test", "tool");
    // Options copy these defaults when they are added, so this must come before add_option.
    // Without TakeLast a repeated --games would be an error.
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    std::string games;
    bool flag = false;
    app.add_option("--games", games)->check(engine::cli::whole(1, INT_MAX));
    app.add_flag("--flag", flag);
    // The first entry is the program's name, as main receives it; the case's arguments follow.
    std::vector<const char*> argv{"tool"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const auto code = engine::cli::parse(app, static_cast<int>(argv.size()), argv.data());
    // Both streams are released before the expectations, so that failure messages are not captured
    // too.
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, c.code) << c.args.front();
    // True only for nullopt: an exit code of 0 is still a value, so the help case does not enter
    // here.
    if (!c.code) {
      EXPECT_EQ(games, "4"); // the last of a repeated option counts
    }
    // Help on stdout; a fault names itself and then the options on stderr.
    if (c.code == 0) {
      EXPECT_NE(out.find("--games"), std::string::npos);
    } else {
      EXPECT_EQ(out, "");
    }
    if (c.code == 2) {
      // rfind from position 0 can match only at the start, so this tests for a prefix.
      EXPECT_EQ(err.rfind("tool: ", 0), 0u) << err;
      EXPECT_NE(err.find("--games"), std::string::npos) << err;
    }
  }
}
