// Transition values at chosen instants, delays, iterations and completion.
#include <gtest/gtest.h>

#include <map>

#include "fixture.h"

using engine::Prop;

namespace {
// Drives the runtime's transitions with chosen times and checks the values they write into a small
// target. Box keeps its properties in a map and answers the animation calls from it, so a test can
// read a value straight after an update; clearing its alive flag makes it report that it is gone.
// Each test makes a headless runtime, starts transitions on shared Box objects, and then either
// passes times to update() or lets advance() run the frames.
struct Box : engine::Animatable {
  std::map<Prop, double> v{{Prop::x, 0}, {Prop::alpha, 1}};
  bool alive = true;
  double animGet(Prop p) const override { return v.at(p); }
  void animSet(Prop p, double x) override { v[p] = x; }
  bool animAlive() const override { return alive; }
};
} // namespace

TEST(Transitions, ValuesMoveLinearlyAfterTheDelayAndWhenDoneRunsOnceAtTheEnd) {
  auto rt = headlessRuntime();
  auto box = std::make_shared<Box>();
  int completed = 0;
  engine::TransitionParams p;
  p.to = {{Prop::x, 100}, {Prop::alpha, 0}};
  p.time = 300;
  p.delay = 100;
  p.whenDone = [&] { ++completed; };
  rt->startAnimation(box, p);
  auto at = [&](int64_t t) {
    rt->transitions().update(t);
    return box->v[Prop::x];
  };
  EXPECT_DOUBLE_EQ(at(50), 0);   // still in its delay
  EXPECT_DOUBLE_EQ(at(100), 0);  // starts
  // The delay takes 100 of these 250 ms, so 150 of the 300 ms have run: x is 100 * 0.5 = 50 and
  // alpha is 1 - 0.5 = 0.5.
  EXPECT_DOUBLE_EQ(at(250), 50); // half way
  EXPECT_DOUBLE_EQ(box->v[Prop::alpha], 0.5);
  EXPECT_EQ(completed, 0);
  EXPECT_DOUBLE_EQ(at(400), 100);
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(rt->transitions().active());
}

TEST(Transitions, DeltaFromIterationsAndCancel) {
  auto rt = headlessRuntime();
  auto box = std::make_shared<Box>();
  box->v[Prop::x] = 10;
  engine::TransitionParams p;
  p.to = {{Prop::x, 20}};
  // With delta the 20 is added to the x found at the start, so a round runs from 10 to 30 and is
  // at 20 half way.
  p.delta = true;
  p.time = 100;
  p.iterations = 2;
  int done = 0;
  p.whenDone = [&] { ++done; };
  rt->startAnimation(box, p);
  rt->transitions().update(0);
  rt->transitions().update(50);
  EXPECT_DOUBLE_EQ(box->v[Prop::x], 20);
  rt->transitions().update(100); // first round ends and starts again from 10
  EXPECT_DOUBLE_EQ(box->v[Prop::x], 10);
  rt->transitions().update(150);
  EXPECT_DOUBLE_EQ(box->v[Prop::x], 20);
  rt->transitions().update(200);
  EXPECT_DOUBLE_EQ(box->v[Prop::x], 30);
  EXPECT_EQ(done, 1);

  engine::TransitionParams f;
  f.to = {{Prop::alpha, 0}};
  // With from, the given 0 is where alpha starts and its present value of 1 is where it ends.
  f.from = true;
  f.time = 100;
  f.whenDone = [&] { ++done; };
  rt->virtualClock()->set(250);
  auto id = rt->startAnimation(box, f);
  rt->transitions().update(250);
  EXPECT_DOUBLE_EQ(box->v[Prop::alpha], 0); // jumps to the "from" value
  rt->transitions().update(300);
  EXPECT_DOUBLE_EQ(box->v[Prop::alpha], 0.5);
  EXPECT_TRUE(rt->transitions().cancel(id));
  rt->transitions().update(400);
  EXPECT_DOUBLE_EQ(box->v[Prop::alpha], 0.5);
  EXPECT_EQ(done, 1); // a cancelled transition does not complete
}

TEST(Transitions, RemovedOrDestroyedTargetStopsWithoutComplete) {
  auto rt = headlessRuntime();
  auto removed = std::make_shared<Box>();
  auto destroyed = std::make_shared<Box>();
  int done = 0;
  engine::TransitionParams p;
  p.to = {{Prop::x, 100}};
  p.time = 100;
  p.whenDone = [&] { ++done; };
  rt->startAnimation(removed, p);
  rt->startAnimation(destroyed, p);
  rt->transitions().update(10);
  removed->alive = false;
  // This case depends on the running transition not owning its target: a shared pointer held there
  // would keep the Box going to the end at 100 ms and whenDone would run.
  destroyed.reset();
  rt->transitions().update(200);
  EXPECT_EQ(done, 0);
  EXPECT_FALSE(rt->transitions().active());
}

TEST(Transitions, RunOnTheFramesOfAnAdvance) {
  auto rt = headlessRuntime();
  auto box = std::make_shared<Box>();
  engine::TransitionParams p;
  p.to = {{Prop::x, 300}};
  p.time = 300;
  bool done = false;
  p.whenDone = [&] { done = true; };
  rt->startAnimation(box, p);
  rt->advance(100); // frames at 34, 67, 100 ms
  EXPECT_DOUBLE_EQ(box->v[Prop::x], 100);
  // The clock is now at 334 ms, past the end at 300.
  rt->advance(234);
  EXPECT_TRUE(done);
}
