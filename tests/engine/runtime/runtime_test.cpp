// Frames on the virtual clock, the idle wait and the command line.
#include <gtest/gtest.h>

#include "engine/runtime/command_line.h"
#include "engine/runtime/frame_loop.h"
#include "fixture.h"

TEST(Runtime, AdvanceRunsThirtyFramesASecondAndEnterFrame) {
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
  EXPECT_EQ(engine::idleWaitMs(*rt, false), 1000);
  rt->callLater(250, [](const engine::TimerEvent&) {});
  EXPECT_EQ(engine::idleWaitMs(*rt, false), 250);
  EXPECT_EQ(engine::idleWaitMs(*rt, true), 33);
  rt->addPump([] { return true; });
  rt->tick();
  EXPECT_TRUE(rt->busy());
}

TEST(Runtime, APumpRemovedDuringAFrameNeitherSkipsTheNextNorRunsAfterwards) {
  auto rt = headlessRuntime();
  std::vector<std::string> ran;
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
  rt->lifecycle().add([](engine::AppEvent) { throw std::runtime_error("x"); });
  rt->lifecycle().add([&](engine::AppEvent e) { seen.push_back(e); });
  rt->lifecycle().dispatch(engine::AppEvent::suspend);
  rt->lifecycle().dispatch(engine::AppEvent::exit);
  EXPECT_EQ(seen,
            (std::vector<engine::AppEvent>{engine::AppEvent::suspend, engine::AppEvent::exit}));
  EXPECT_EQ(rt->errors().reported(), 2);
}

TEST(CommandLine, FlagsValuesRepeatsAndErrors) {
  const char* argv[] = {"velbora",
                        "--headless",
                        "--seed",
                        "12",
                        "--strategy",
                        "Alhambra=random",
                        "--strategy=Xingha=knowledge",
                        "--size",
                        "x",
                        "--documents"};
  engine::CommandLine cl(10, argv, {"headless"});
  EXPECT_TRUE(cl.has("headless"));
  EXPECT_EQ(cl.integer("seed").value(), 12);
  EXPECT_EQ(cl.values("strategy"),
            (std::vector<std::string>{"Alhambra=random", "Xingha=knowledge"}));
  EXPECT_FALSE(cl.integer("size").has_value());
  EXPECT_EQ(cl.errors().size(), 2u); // --documents without a value, --size not a number
}
