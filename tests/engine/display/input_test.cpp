// Hit testing, clips, propagation, touch focus, taps and keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "tests/engine/display/fixture.h"

using namespace engine;

namespace {
// Records which objects saw which events, by name.
struct Log {
  std::vector<std::string> lines;
  TapListener tap(const std::string& name, bool handled) {
    return [this, name, handled](const TapEvent&) {
      lines.push_back(name);
      return handled;
    };
  }
  TouchListener touch(const std::string& name, bool handled) {
    return [this, name, handled](const TouchEvent& e) {
      lines.push_back(name + ":" + phaseName(e.phase));
      return handled;
    };
  }
};
} // namespace

TEST(HitTest, TapGoesDownUntilAHandlerReturnsTrue) {
  Screen s;
  Log log;
  auto bottom = s.d().makeRect(nullptr, 500, 500, 200, 200);
  auto middle = s.d().makeRect(nullptr, 500, 500, 200, 200);
  auto top = s.d().makeRect(nullptr, 500, 500, 200, 200);
  bottom->addTapListener(log.tap("bottom", true));
  middle->addTapListener(log.tap("middle", true));
  top->addTapListener(log.tap("top", false));
  s.d().tapAt(500, 500);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"top", "middle"}));

  // An object without listeners does not block what lies under it.
  log.lines.clear();
  auto cover = s.d().makeRect(nullptr, 500, 500, 400, 400);
  (void)cover;
  s.d().tapAt(450, 450);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"top", "middle"}));

  // Outside every object nothing but the stage is hit.
  log.lines.clear();
  s.d().tapAt(1500, 1000);
  EXPECT_TRUE(log.lines.empty());
}

TEST(HitTest, VisibleObjectsReceiveUnlessFullyTransparentWithoutHiddenTouches) {
  struct Case {
    const char* name;
    double alpha;
    bool visible, hitTestable, receives;
  };
  const Case cases[] = {
      {"opaque", 1, true, false, true},
      {"nearly transparent", 0.01, true, false, true},
      {"fully transparent", 0, true, false, false},
      {"transparent but hit-testable", 0, true, true, true},
      {"invisible", 1, false, false, false},
      {"invisible and hit-testable", 1, false, true, false},
  };
  for (const auto& c : cases) {
    Screen s;
    int got = 0;
    auto r = s.d().makeRect(nullptr, 300, 300, 100, 100);
    r->setAlpha(c.alpha);
    r->setShown(c.visible);
    r->setTakesHiddenTouches(c.hitTestable);
    r->addTapListener([&](const TapEvent&) { return ++got, true; });
    s.d().tapAt(300, 300);
    EXPECT_EQ(got == 1, c.receives) << c.name;
  }
}

TEST(HitTest, GroupsChildrenAndTransforms) {
  Screen s;
  Log log;
  auto g = s.d().makeGroup();
  g->setPosition(1000, 200);
  g->setScale(2, 2);
  // Child at local (50, 50), 100x40, rotated a quarter turn: in content it covers
  // x 1060..1140, y 200..400 (group origin 1000,200; scaled by 2).
  auto child = s.d().makeRect(g, 50, 50, 100, 40);
  child->setRotation(90);
  child->addTapListener(log.tap("child", false));
  g->addTapListener(log.tap("group", true));
  auto under = s.d().makeRect(nullptr, 1100, 300, 600, 600);
  under->sendToBottom();
  under->addTapListener(log.tap("under", true));

  s.d().tapAt(1100, 220); // inside the rotated child
  EXPECT_EQ(log.lines, (std::vector<std::string>{"child", "group"}));
  log.lines.clear();
  s.d().tapAt(1190, 300); // in the child's unrotated box but not in the rotated one
  EXPECT_EQ(log.lines, (std::vector<std::string>{"under"}));

  // The group only counts where a child is hit, not over the gaps of its bounds.
  auto far = s.d().makeRect(g, 400, 50, 10, 10);
  (void)far;
  log.lines.clear();
  s.d().tapAt(1300, 300);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"under"}));
}

TEST(Touch, FocusKeepsEveryPhaseOnItsObject) {
  Screen s;
  Log log;
  auto knob = s.d().makeCircle(nullptr, 200, 200, 50);
  auto other = s.d().makeRect(nullptr, 600, 200, 200, 200);
  other->addTouchListener(log.touch("other", true));
  auto focusing = knob->addTouchListener([&](const TouchEvent& e) {
    log.lines.push_back(std::string("knob:") + phaseName(e.phase));
    if (e.phase == Phase::began) s.d().holdTouch(e.target, e.id);
    EXPECT_EQ(e.downX, 200);
    return true;
  });
  s.d().touch(Phase::began, 200, 200);
  s.d().touch(Phase::moved, 400, 200);
  s.d().touch(Phase::moved, 600, 200); // over "other", but the knob has the focus
  s.d().touch(Phase::ended, 600, 200);
  EXPECT_EQ(log.lines,
            (std::vector<std::string>{"knob:began", "knob:moved", "knob:moved", "knob:ended"}));
  EXPECT_EQ(s.d().touchHolder(), nullptr); // the focus ends with its touch

  // Without focus, later phases go to whatever lies under the finger.
  log.lines.clear();
  EXPECT_TRUE(knob->removeListener(focusing));
  knob->addTouchListener(log.touch("knob", true));
  s.d().touch(Phase::began, 200, 200);
  s.d().touch(Phase::moved, 600, 200);
  s.d().touch(Phase::cancelled, 600, 200);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"knob:began", "other:moved", "other:cancelled"}));
}

TEST(Touch, TapsAreSeparateFromTouchesAndCountRepeats) {
  Screen s;
  Log log;
  auto below = s.d().makeRect(nullptr, 500, 500, 300, 300);
  below->addTapListener([&](const TapEvent& e) {
    log.lines.push_back("below taps=" + std::to_string(e.tapCount));
    return true;
  });
  // A cover that takes touches but lets taps through.
  auto cover = s.d().makeRect(nullptr, 500, 500, 1000, 1000);
  cover->addTouchListener(log.touch("cover", true));

  s.d().tapAt(500, 500);
  s.rt->advance(100);
  s.d().tapAt(505, 505);
  s.rt->advance(Display::MULTI_TAP_MS + 1);
  s.d().tapAt(500, 500);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"cover:began", "cover:ended", "below taps=1",
                                                 "cover:began", "cover:ended", "below taps=2",
                                                 "cover:began", "cover:ended", "below taps=1"}));

  // A touch that slides beyond the tolerance is no tap.
  log.lines.clear();
  s.d().touch(Phase::began, 500, 500);
  s.d().touch(Phase::moved, 500 + Display::TAP_TOLERANCE + 5, 500);
  s.d().touch(Phase::ended, 500, 500);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"cover:began", "cover:moved", "cover:ended"}));
}

// A button that hides itself on release and puts a new card where the finger is, while the
// clock moves on as a real one does: the touch's one tap reaches what lay under it, never the
// card, and never the hidden button.
TEST(Touch, TheTapOfATouchNeverReachesWhatItsReleaseBuilt) {
  Screen s;
  Log log;
  auto below = s.d().makeRect(nullptr, 500, 500, 300, 300);
  below->addTapListener(log.tap("below", true));
  auto button = s.d().makeRect(nullptr, 500, 500, 200, 100);
  ShapeRef card;
  button->addTouchListener([&](const TouchEvent& e) {
    if (e.phase != Phase::ended) return true;
    log.lines.push_back("button:ended");
    s.rt->virtualClock()->advance(3);
    button->setShown(false);
    card = s.d().makeRect(nullptr, 520, 500, 200, 300);
    card->addTapListener(log.tap("card", true));
    return true;
  });
  button->addTapListener(log.tap("button", true));
  s.d().tapAt(540, 500);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"button:ended", "below"}));
  // The next touch is the card's.
  log.lines.clear();
  s.d().tapAt(540, 500);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"card"}));
}

TEST(Touch, HandlersThatRemoveObjectsOrThrowAreSafe) {
  Screen s;
  Log log;
  auto below = s.d().makeRect(nullptr, 500, 500, 100, 100);
  below->addTapListener(log.tap("below", true));
  auto top = s.d().makeRect(nullptr, 500, 500, 100, 100);
  top->addTapListener([&](const TapEvent&) {
    below->discard(); // the next candidate goes away mid-dispatch
    top->discard();
    return false;
  });
  s.d().tapAt(500, 500);
  EXPECT_TRUE(log.lines.empty());

  auto thrower = s.d().makeRect(nullptr, 800, 500, 100, 100);
  thrower->addTapListener([](const TapEvent&) -> bool { throw std::runtime_error("boom"); });
  const int before = s.rt->errors().reported();
  s.d().tapAt(800, 500);
  EXPECT_EQ(s.rt->errors().reported(), before + 1);
}

TEST(HitTest, AClipHidesChildrenOutsideItAndCutsTheGroupsBounds) {
  Screen s;
  Log log;
  auto under = s.d().makeRect(nullptr, 960, 600, 1920, 1200);
  under->addTapListener(log.tap("under", true));
  // Clip local 0..100 x 0..50 at (200, 200), scale 2: content x 200..400, y 200..300.
  auto g = s.d().makeGroup();
  g->setPosition(200, 200);
  g->setScale(2, 2);
  g->setClip(Bounds{0, 0, 100, 50});
  auto child = s.d().makeRect(g, 50, 25, 200, 100); // content 100..500 x 150..350
  child->addTapListener(log.tap("child", true));
  s.d().tapAt(300, 250);
  s.d().tapAt(450, 250); // the child's part right of the clip
  s.d().tapAt(300, 320); // and below it
  EXPECT_EQ(log.lines, (std::vector<std::string>{"child", "under", "under"}));
  EXPECT_EQ(g->designBounds(), (Bounds{200, 200, 400, 300}));
  EXPECT_DOUBLE_EQ(g->width(), 100);

  // A text wholly outside is not visible; one that is partly inside is tapped inside.
  auto hidden = s.d().makeText(g, {.text = "Hidden", .x = 50, .y = 120, .fontSize = 20});
  auto half = s.d().makeText(g, {.text = "Half", .x = 90, .y = 25, .fontSize = 20});
  half->setPivotX(0.2); // its middle lies right of the clip
  ASSERT_GT(half->designBounds().centre().x, 400);
  EXPECT_FALSE(hidden->clippedBounds());
  std::vector<std::string> shown;
  for (auto& t : s.d().visibleTexts())
    shown.push_back(t->text());
  EXPECT_EQ(shown, std::vector<std::string>{"Half"});
  log.lines.clear();
  EXPECT_TRUE(s.driver().runLine("tap \"Half\"").ok);
  EXPECT_EQ(log.lines, std::vector<std::string>{"child"});
  g->setClip(std::nullopt);
  EXPECT_EQ(g->designBounds().xMax, 500);
}

TEST(Keys, GoOutOnTheBus) {
  Screen s;
  std::vector<std::string> seen;
  s.rt->bus().listenFor("key", [&](const Event& e) {
    seen.push_back(e.text("keyName") + ":" + e.text("phase"));
    return e.text("keyName") == "back";
  });
  EXPECT_TRUE(s.d().key("back", "up"));
  EXPECT_FALSE(s.d().key("left", "down"));
  EXPECT_EQ(seen, (std::vector<std::string>{"back:up", "left:down"}));
}

namespace {
// A field that takes the keys in `takes`, and can let the keyboard go on submit.
struct KeyField : TextInput {
  Display* d = nullptr;
  std::vector<std::string> seen;
  std::vector<std::string> takes{"left", "home"};
  bool dropOnSubmit = false;
  void typeText(const std::string& t) override { seen.push_back("type " + t); }
  void submit() override {
    seen.push_back("submit");
    if (dropOnSubmit) d->setTextFocus(nullptr);
  }
  void backspace() override { seen.push_back("backspace"); }
  bool key(const std::string& k) override {
    if (k == "boom") throw std::runtime_error("boom");
    seen.push_back("key " + k);
    return std::find(takes.begin(), takes.end(), k) != takes.end();
  }
};
} // namespace

TEST(Keys, TheFocusedFieldSeesThemFirstAndKeepsWhatItTakesOffTheBus) {
  Screen s;
  std::vector<std::string> bus;
  s.rt->bus().listenFor("key", [&](const Event& e) {
    bus.push_back(e.text("keyName") + ":" + e.text("phase"));
    return false;
  });
  auto field = std::make_shared<KeyField>();
  field->d = &s.d();
  s.d().setTextFocus(field);
  auto press = [&](const std::string& k) {
    const bool down = s.d().key(k, "down");
    const bool up = s.d().key(k, "up");
    return down && up;
  };
  EXPECT_TRUE(press("left"));
  EXPECT_FALSE(press("back")); // offered, not taken: out on the bus
  EXPECT_TRUE(press("backspace"));
  field->dropOnSubmit = true;
  EXPECT_TRUE(press("enter")); // its release stays off the bus although the focus went
  EXPECT_EQ(field->seen, (std::vector<std::string>{"key left", "key back", "backspace", "submit"}));
  EXPECT_EQ(bus, (std::vector<std::string>{"back:down", "back:up"}));

  // Without a field every key is the bus's; a field that throws lets the key through.
  bus.clear();
  press("left");
  s.d().setTextFocus(field);
  const int errors = s.rt->errors().reported();
  press("boom");
  EXPECT_EQ(s.rt->errors().reported(), errors + 1);
  EXPECT_EQ(bus, (std::vector<std::string>{"left:down", "left:up", "boom:down", "boom:up"}));
}
