// Timer order, repetition and cancellation, including from inside callbacks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture.h"

using engine::TimerEvent;

TEST(Timers, FireInDueOrderTiesInCreationOrderAtTheirOwnTime) {
  auto rt = headlessRuntime();
  std::vector<std::string> log;
  auto rec = [&](std::string tag) {
    return [&log, tag, &rt](const TimerEvent&) {
      log.push_back(tag + "@" + std::to_string(rt->now()));
    };
  };
  rt->callLater(50, rec("c"));
  rt->callLater(10, rec("a"));
  rt->callLater(50, rec("d"));
  rt->callLater(10, rec("b"));
  rt->advance(49);
  EXPECT_EQ(log, (std::vector<std::string>{"a@10", "b@10"}));
  rt->advance(1);
  EXPECT_EQ(log, (std::vector<std::string>{"a@10", "b@10", "c@50", "d@50"}));
  EXPECT_EQ(rt->now(), 50);
}

TEST(Timers, RepeatCountAndCancelFromInside) {
  auto rt = headlessRuntime();
  std::vector<int64_t> times;
  rt->callLater(
      100, [&](const TimerEvent& e) { times.push_back(e.time); }, 3);
  engine::TimerId forever = 0;
  int foreverCount = 0;
  forever = rt->callLater(
      30,
      [&](const TimerEvent& e) {
        ++foreverCount;
        if (e.count == 4) rt->timers().cancel(forever); // cancels itself
      },
      0);
  rt->advance(1000);
  EXPECT_EQ(times, (std::vector<int64_t>{100, 200, 300}));
  EXPECT_EQ(foreverCount, 4);
  EXPECT_FALSE(rt->timers().pending(forever));
  EXPECT_FALSE(rt->timers().cancel(forever)); // twice is harmless
}

TEST(Timers, CallbackCreatesAndCancelsOthers) {
  auto rt = headlessRuntime();
  std::vector<std::string> log;
  engine::TimerId victim = rt->callLater(40, [&](const TimerEvent&) { log.push_back("victim"); });
  rt->callLater(20, [&](const TimerEvent&) {
    log.push_back("first");
    rt->timers().cancel(victim);
    // Due within the same advance: fires in it, at its own time.
    rt->callLater(5,
                  [&](const TimerEvent&) { log.push_back("child@" + std::to_string(rt->now())); });
  });
  rt->advance(100);
  EXPECT_EQ(log, (std::vector<std::string>{"first", "child@25"}));
}

TEST(Timers, ExceptionReachesTheErrorHookAndLaterTimersStillFire) {
  auto rt = headlessRuntime();
  std::vector<std::string> errors;
  rt->errors().set(
      [&](const engine::ErrorInfo& e) { errors.push_back(e.where + ": " + e.message); });
  bool later = false;
  rt->callLater(10, [](const TimerEvent&) { throw std::runtime_error("boom"); });
  rt->callLater(20, [&](const TimerEvent&) { later = true; });
  rt->advance(30);
  EXPECT_EQ(errors, (std::vector<std::string>{"timer: boom"}));
  EXPECT_TRUE(later);
}
