// Bus dispatch order, nested dispatch and removal while dispatching.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture.h"

using engine::Event;

TEST(EventBus, ListenersRunInRegistrationOrderAndTheResultSaysWhetherOneHandledIt) {
  auto rt = headlessRuntime();
  auto& bus = rt->bus();
  std::vector<int> order;
  bus.listenFor("countryDone", [&](const Event&) {
    order.push_back(1);
    return false;
  });
  bus.listenFor("countryDone", [&](const Event& e) {
    order.push_back(2);
    return e.text("country") == "Alhambra";
  });
  bus.listenFor("other", [&](const Event&) {
    order.push_back(99);
    return true;
  });
  EXPECT_TRUE(bus.broadcast(Event("countryDone", {{"country", "Alhambra"}})));
  EXPECT_FALSE(bus.broadcast(Event("countryDone", {{"country", "Xingha"}})));
  EXPECT_FALSE(bus.broadcast(Event("nobody")));
  EXPECT_EQ(order, (std::vector<int>{1, 2, 1, 2}));
}

TEST(EventBus, RemovalDuringDispatchAndNestedDispatch) {
  auto rt = headlessRuntime();
  auto& bus = rt->bus();
  std::vector<std::string> log;
  engine::ListenerId second = 0, self = 0;
  self = bus.listenFor("a", [&](const Event&) {
    log.push_back("first");
    bus.stopListening(self);   // itself
    bus.stopListening(second); // one not yet called: must not be called now
    bus.listenFor("a", [&](const Event&) {
      log.push_back("added");
      return false;
    });
    bus.broadcast(Event("b"));
    return false;
  });
  second = bus.listenFor("a", [&](const Event&) {
    log.push_back("second");
    return false;
  });
  bus.listenFor("b", [&](const Event&) {
    log.push_back("nested");
    return false;
  });
  bus.broadcast(Event("a"));
  // A listener added during a dispatch waits for the next one.
  EXPECT_EQ(log, (std::vector<std::string>{"first", "nested"}));
  bus.broadcast(Event("a"));
  EXPECT_EQ(log, (std::vector<std::string>{"first", "nested", "added"}));
  EXPECT_FALSE(bus.stopListening(second));
}

TEST(EventBus, ThrowingListenerIsReportedAndOthersStillRun) {
  auto rt = headlessRuntime();
  std::string where;
  rt->errors().set([&](const engine::ErrorInfo& e) { where = e.where; });
  bool ran = false;
  rt->bus().listenFor("calculateDecade", [](const Event&) -> bool { throw std::logic_error("x"); });
  rt->bus().listenFor("calculateDecade", [&](const Event&) {
    ran = true;
    return false;
  });
  rt->bus().broadcast(Event("calculateDecade"));
  EXPECT_EQ(where, "bus:calculateDecade");
  EXPECT_TRUE(ran);
}

// The fault this guards against: a module kept an id of a bus that was gone, and a new bus at
// the same address lost an unrelated listener when the module removed "its" listener.
TEST(EventBus, AnIdOfAnEarlierBusNeverRemovesAListenerOfALaterOne) {
  std::vector<engine::ListenerId> earlier;
  {
    auto rt = headlessRuntime();
    for (int i = 0; i < 3; ++i)
      earlier.push_back(rt->bus().listenFor("resetGame", [](const Event&) { return true; }));
  }
  auto rt = headlessRuntime();
  rt->bus().listenFor("resetGame", [](const Event&) { return true; });
  for (engine::ListenerId id : earlier)
    EXPECT_FALSE(rt->bus().stopListening(id));
  EXPECT_EQ(rt->bus().listenerCount("resetGame"), 1u);
  EXPECT_TRUE(rt->bus().broadcast(Event("resetGame")));
}

TEST(EventBus, OneEventObjectSentAgainReachesTheListenersOfItsNameOnThatBus) {
  // The same object sent again, renamed, copied, on a second bus and on a bus made after its
  // first one is gone (perhaps at the same address): each dispatch reaches the listeners its
  // name has on that bus, and only them.
  engine::ErrorHook errors;
  std::vector<std::string> log;
  auto listen = [&log](engine::EventBus& bus, const std::string& name, const std::string& tag) {
    bus.listenFor(name, [&log, tag](const Event&) {
      log.push_back(tag);
      return true;
    });
  };
  Event e("a");
  {
    engine::EventBus first(errors);
    listen(first, "a", "first a");
    listen(first, "b", "first b");
    EXPECT_TRUE(first.broadcast(e));
    EXPECT_TRUE(first.broadcast(e));
    e.name = "b";
    EXPECT_TRUE(first.broadcast(e));
    e.name = "a";
    const Event copy = e;
    EXPECT_TRUE(first.broadcast(copy));
    engine::EventBus second(errors);
    listen(second, "a", "second a");
    EXPECT_TRUE(second.broadcast(e));
    EXPECT_TRUE(first.broadcast(e));
    e.name = "b";
    EXPECT_FALSE(second.broadcast(e));
    e.name = "a";
  }
  engine::EventBus later(errors);
  EXPECT_FALSE(later.broadcast(e));
  listen(later, "zz", "later zz");
  listen(later, "a", "later a");
  EXPECT_TRUE(later.broadcast(e));
  EXPECT_EQ(log, (std::vector<std::string>{"first a", "first a", "first b", "first a", "second a",
                                           "first a", "later a"}));
}

TEST(Subscription, RemovesItsListenerWhenItGoesAndOutlivesItsBusHarmlessly) {
  auto rt = headlessRuntime();
  auto& bus = rt->bus();
  int calls = 0;
  auto count = [&](const Event&) {
    ++calls;
    return true;
  };
  {
    engine::Subscription s = bus.subscribe("a", count);
    EXPECT_TRUE(s.active());
    bus.broadcast(Event("a"));
  }
  EXPECT_EQ(bus.listenerCount("a"), 0u);

  // Moving hands the listener over once; assigning over a subscription drops the old listener.
  engine::Subscription first = bus.subscribe("a", count);
  engine::Subscription moved = std::move(first);
  EXPECT_FALSE(first.active());
  EXPECT_TRUE(moved.active());
  moved = bus.subscribe("b", count);
  EXPECT_EQ(bus.listenerCount("a"), 0u);
  EXPECT_EQ(bus.listenerCount("b"), 1u);

  // A listener that drops its own subscription while running finishes this call only.
  engine::Subscription self;
  self = bus.subscribe("c", [&](const Event&) {
    self.reset();
    ++calls;
    return true;
  });
  bus.broadcast(Event("c"));
  bus.broadcast(Event("c"));
  EXPECT_EQ(calls, 2);

  // Removed by id, the subscription is no longer active and its reset is harmless.
  bus.stopListening(moved.id());
  EXPECT_FALSE(moved.active());
  moved.reset();

  // The bus goes first: the subscription notices and its destructor does nothing.
  engine::Subscription late = bus.subscribe("a", count);
  rt.reset();
  EXPECT_FALSE(late.active());
}

TEST(Event, TypedReadsFallBackOnWrongTypes) {
  Event e("x", {{"n", "7"}, {"s", 3}, {"b", 1}});
  EXPECT_EQ(e.number("n", -1), -1);
  EXPECT_EQ(e.text("s", "def"), "def");
  EXPECT_FALSE(e.flag("b"));
  EXPECT_EQ(e.object("nope"), nullptr);
}
