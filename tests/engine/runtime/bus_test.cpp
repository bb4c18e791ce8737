// Bus dispatch order, nested dispatch and removal while dispatching.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/same_text.h"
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

// Removal while a dispatch of the same name runs, nested or not: a removed listener is never
// called again, the others keep their turn, and a removed listener lives until the outermost
// dispatch is over (it may be the one running) and goes then.
TEST(EventBus, ListenersRemovedDuringNestedDispatchesAreSkippedAndDestroyedAfterwards) {
  auto rt = headlessRuntime();
  auto& bus = rt->bus();
  std::vector<std::string> log;
  auto alive = std::make_shared<int>(0);
  engine::ListenerId first = 0, second = 0, third = 0;
  int depth = 0;
  first = bus.listenFor("a", [&, keep = alive](const Event&) {
    log.push_back("first@" + std::to_string(depth));
    if (depth == 0) {
      ++depth;
      bus.broadcast(Event("a")); // nested, same name: removes second and itself below
      --depth;
      log.push_back(bus.listenerCount("a") == 1 ? "one left" : "count wrong");
    } else {
      bus.stopListening(second);
      bus.stopListening(first);
      log.push_back(*keep == 0 ? "still here" : "gone");
    }
    return true;
  });
  second = bus.listenFor("a", [&](const Event&) {
    log.push_back("second@" + std::to_string(depth));
    return false;
  });
  third = bus.listenFor("a", [&](const Event&) {
    log.push_back("third@" + std::to_string(depth));
    return false;
  });
  std::weak_ptr<int> watch = alive;
  alive.reset();
  EXPECT_TRUE(bus.broadcast(Event("a")));
  EXPECT_EQ(log, (std::vector<std::string>{"first@0", "first@1", "still here", "third@1",
                                           "one left", "third@0"}));
  EXPECT_TRUE(watch.expired()) << "the removed listener went with the outermost dispatch";
  EXPECT_FALSE(bus.hasListener(first));
  EXPECT_FALSE(bus.hasListener(second));
  EXPECT_EQ(bus.listenerCount("a"), 1u);
  log.clear();
  EXPECT_FALSE(bus.broadcast(Event("a")));
  EXPECT_EQ(log, (std::vector<std::string>{"third@0"}));
  EXPECT_TRUE(bus.stopListening(third));
  EXPECT_EQ(bus.listenerCount("a"), 0u);
}

// A listener's own members may remove listeners as they go: a subscription held by a removed
// listener removes its listener once the dispatch is over, and that one is not called again.
TEST(EventBus, ARemovedListenerThatHoldsASubscriptionDropsItAfterTheDispatch) {
  auto rt = headlessRuntime();
  auto& bus = rt->bus();
  int heldCalls = 0;
  auto held = std::make_shared<engine::Subscription>(bus.subscribe("b", [&](const Event&) {
    ++heldCalls;
    return true;
  }));
  engine::ListenerId owner = 0;
  owner = bus.listenFor("a", [&, held](const Event&) {
    bus.stopListening(owner);
    EXPECT_TRUE(bus.broadcast(Event("b"))) << "kept while the dispatch runs";
    return true;
  });
  held.reset();
  bus.broadcast(Event("a"));
  EXPECT_EQ(heldCalls, 1);
  EXPECT_EQ(bus.listenerCount("b"), 0u);
  EXPECT_FALSE(bus.broadcast(Event("b")));
  EXPECT_EQ(heldCalls, 1);
}

TEST(SameText, ComparesEveryByteOfEveryLength) {
  // Texts of 0 to 20 bytes that differ in one place, first, middle or last, and equal ones.
  for (size_t n = 0; n <= 20; ++n) {
    const std::string base = std::string("countryDone calculate").substr(0, n);
    EXPECT_TRUE(engine::sameText(base, std::string(base))) << n;
    for (size_t at : {size_t{0}, n / 2, n - 1}) {
      if (n == 0) break;
      std::string other = base;
      other[at] = static_cast<char>(other[at] ^ 0x20);
      EXPECT_FALSE(engine::sameText(base, other)) << n << " at " << at;
    }
    EXPECT_FALSE(engine::sameText(base, base + "x")) << n;
  }
  EXPECT_TRUE(engine::sameText(std::string("a\0b", 3), std::string("a\0b", 3)));
  EXPECT_FALSE(engine::sameText(std::string("a\0b", 3), std::string("a\0c", 3)));
  EXPECT_FALSE(engine::sameText("\xff", "\x7f"));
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
