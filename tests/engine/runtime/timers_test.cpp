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

// Cancelled timers leave their queue entries behind until they reach the head; whichever
// order they are cancelled and fired in, nothing cancelled runs, nothing live is lost, and a
// reused slot never answers to the old id.
TEST(Timers, CancelledEntriesAnywhereInTheQueueAreSkippedAndTheirSlotsReused) {
  struct Case {
    const char* what;
    std::vector<int> cancel; // places among the five timers (due 10, 20, ... 50)
    std::vector<int> fired;
  };
  const Case cases[] = {
      {"none", {}, {0, 1, 2, 3, 4}},      {"the head", {0}, {1, 2, 3, 4}},
      {"the middle", {2}, {0, 1, 3, 4}},  {"the last", {4}, {0, 1, 2, 3}},
      {"all but one", {0, 1, 3, 4}, {2}}, {"all", {0, 1, 2, 3, 4}, {}},
  };
  for (const Case& c : cases) {
    auto rt = headlessRuntime();
    auto& timers = rt->timers();
    std::vector<int> fired;
    std::vector<engine::TimerId> ids;
    for (int i = 0; i < 5; ++i)
      ids.push_back(
          rt->callLater(10 * (i + 1), [&fired, i](const TimerEvent&) { fired.push_back(i); }));
    for (int i : c.cancel)
      EXPECT_TRUE(timers.cancel(ids[static_cast<size_t>(i)])) << c.what;
    EXPECT_EQ(timers.size(), 5 - c.cancel.size()) << c.what;
    if (c.fired.empty())
      EXPECT_FALSE(timers.nextDue()) << c.what;
    else
      EXPECT_EQ(timers.nextDue(), 10 * (c.fired.front() + 1)) << c.what;
    // New timers take the freed slots; the old ids stay dead.
    int later = 0;
    for (size_t n = 0; n < c.cancel.size(); ++n)
      rt->callLater(100, [&later](const TimerEvent&) { ++later; });
    for (int i : c.cancel) {
      EXPECT_FALSE(timers.pending(ids[static_cast<size_t>(i)])) << c.what;
      EXPECT_FALSE(timers.cancel(ids[static_cast<size_t>(i)])) << c.what;
    }
    EXPECT_EQ(timers.fireDue(60), static_cast<int>(c.fired.size())) << c.what;
    EXPECT_EQ(fired, c.fired) << c.what;
    EXPECT_EQ(timers.fireDue(100), static_cast<int>(c.cancel.size())) << c.what;
    EXPECT_EQ(later, static_cast<int>(c.cancel.size())) << c.what;
    EXPECT_EQ(timers.size(), 0u) << c.what;
    EXPECT_FALSE(timers.nextDue()) << c.what;
  }
}

// Without a hook, fireDue leaves the clock alone: each callback reads the clock as it is.
TEST(Timers, FiringWithoutAHookLeavesTheClockWhereItIs) {
  auto rt = headlessRuntime();
  std::vector<int64_t> seen;
  rt->callLater(10, [&](const TimerEvent& e) {
    seen.push_back(e.time);
    // Started while firing and due at once: fired by the same call.
    rt->callLater(0, [&](const TimerEvent& inner) { seen.push_back(inner.time); });
  });
  rt->callLater(30, [&](const TimerEvent& e) { seen.push_back(e.time); });
  EXPECT_EQ(rt->timers().fireDue(10), 2);
  EXPECT_EQ(seen, (std::vector<int64_t>{0, 0}));
  rt->virtualClock()->set(30);
  EXPECT_EQ(rt->timers().fireDue(30), 1);
  EXPECT_EQ(seen, (std::vector<int64_t>{0, 0, 30}));
}
