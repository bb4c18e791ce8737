// Scene lifecycle order, effects, removal and unknown scenes.
#include <gtest/gtest.h>

#include "tests/engine/display/fixture.h"

using namespace engine;

namespace {
// Each lifecycle call appends one line made of the scene's name, the call and, if there is one,
// its phase, such as "menu create" or "menu show will". The scenes share one log, so a test can
// check the order across two scenes by comparing a single list.
struct Recorder : Scene {
  std::vector<std::string>* log;
  explicit Recorder(std::vector<std::string>* l) : log(l) {}
  void note(const char* what, const SceneEvent& e) {
    log->push_back(name() + " " + what + (e.phase.empty() ? "" : " " + e.phase));
  }
  void create(const SceneEvent& e) override {
    note("create", e);
    // The title goes into the scene's own view, so counting the visible "menu title" texts tells
    // how many built views of that scene are still alive.
    display().makeText(view(), {.text = name() + " title", .x = 960, .y = 100});
  }
  void show(const SceneEvent& e) override { note("show", e); }
  void hide(const SceneEvent& e) override { note("hide", e); }
  void destroy(const SceneEvent& e) override { note("destroy", e); }
};

struct Fixture {
  Screen s;
  std::vector<std::string> log;
  Fixture() {
    // The factory captures this to reach the log, so the fixture has to stay at its address while
    // scenes can still be made. Each run of the factory gives a fresh Recorder writing to the same
    // log.
    for (const char* n : {"menu", "home"})
      s.d().scenes().registerScene(n, [this] { return std::make_shared<Recorder>(&log); });
  }
};
} // namespace

TEST(Scenes, LifecycleOrderOverTwoChanges) {
  Fixture f;
  auto& sc = f.s.d().scenes();
  EXPECT_TRUE(sc.showScene("menu"));
  EXPECT_TRUE(sc.showScene("home", {.effect = "dissolve", .time = 400}));
  EXPECT_EQ(sc.current(), "home");
  EXPECT_TRUE(sc.changing());
  // Everything up to "home show will" has happened inside the showScene calls, before the clock
  // moves. The first change has no effect, so its "did" comes at once.
  EXPECT_EQ(f.log, (std::vector<std::string>{"menu create", "menu show will", "menu show did",
                                             "home create", "menu hide will", "home show will"}));
  // One millisecond short of the 400 of the dissolve, so the next advance(1) lands exactly on its
  // end.
  f.s.rt->advance(399);
  EXPECT_EQ(f.log.size(), 6u); // the "did" phases wait for the effect
  f.s.rt->advance(1);
  EXPECT_EQ(f.log.back(), "home show did");
  EXPECT_EQ(f.log[6], "menu hide did");
  EXPECT_FALSE(sc.changing());
  EXPECT_FALSE(sc.scene("menu")->view()->isShown());

  // Back to a created scene: no second create.
  f.log.clear();
  sc.showScene("menu", {.effect = "pushUp", .time = 800});
  f.s.rt->advance(800);
  EXPECT_EQ(f.log, (std::vector<std::string>{"home hide will", "menu show will", "home hide did",
                                             "menu show did"}));
  EXPECT_EQ(sc.previous(), "home");
  // The views are back in place after the slide.
  EXPECT_DOUBLE_EQ(sc.scene("menu")->view()->y(), 0);
}

TEST(Scenes, AnUnknownOrTheCurrentSceneChangesNothingAndADroppedOneIsMadeAnew) {
  Fixture f;
  auto& sc = f.s.d().scenes();
  sc.showScene("menu");
  sc.showScene("home");
  f.log.clear();
  EXPECT_FALSE(sc.showScene("nowhere"));
  EXPECT_EQ(sc.current(), "home");
  ASSERT_EQ(f.s.console.size(), 1u);
  EXPECT_NE(f.s.console[0].find("nowhere"), std::string::npos);
  EXPECT_TRUE(sc.showScene("home")); // the current scene: nothing happens
  EXPECT_TRUE(f.log.empty());

  // Taken before the drop, because afterwards the scene can no longer be asked for it.
  auto oldView = sc.scene("menu")->view();
  sc.dropScene("menu");
  sc.dropScene("menu"); // twice is harmless
  EXPECT_TRUE(oldView->removed());
  sc.showScene("menu");
  // Two drops give a single "menu destroy", and the create after it shows that the dropped scene
  // was not reused.
  EXPECT_EQ(f.log, (std::vector<std::string>{"menu destroy", "menu create", "home hide will",
                                             "menu show will", "home hide did", "menu show did"}));
  // Only the live views hold texts.
  int titles = 0;
  for (auto& t : f.s.d().visibleTexts())
    titles += t->text() == "menu title";
  EXPECT_EQ(titles, 1);
}

TEST(Scenes, InputWaitsForTheEffectAndOverlaysOutliveTheChange) {
  Fixture f;
  auto& sc = f.s.d().scenes();
  sc.showScene("menu");
  int taps = 0;
  auto panel = f.s.d().makeRect(nullptr, 960, 600, 300, 300); // on the stage, above the scenes
  panel->addTapListener([&](const TapEvent&) { return ++taps, true; });
  sc.showScene("home", {.effect = "blend", .time = 300});
  // The tap hits the panel's centre with none of the 300 ms gone, so a count of 0 comes from the
  // running effect and not from a miss. The same tap counts once the effect is over.
  f.s.d().tapAt(960, 600);
  EXPECT_EQ(taps, 0);
  f.s.rt->advance(300);
  f.s.d().tapAt(960, 600);
  EXPECT_EQ(taps, 1);
  EXPECT_FALSE(panel->removed());
  EXPECT_EQ(f.s.d().stage()->child(0), sc.layer()); // scene views stay under the stage's panels
}

TEST(Scenes, ReenteringTheCurrentSceneRunsHideAndShowWithoutCreate) {
  Fixture f;
  auto& sc = f.s.d().scenes();
  EXPECT_FALSE(sc.reenterScene()) << "no scene is current yet";
  sc.showScene("menu");
  sc.showScene("home", {.effect = "dissolve", .time = 400});
  // Cleared with the dissolve still at its start, so the two "did" lines of that change fall into
  // the new log ahead of the four lines of the re-entry.
  f.log.clear();
  // The change under way finishes before the re-entry.
  EXPECT_TRUE(sc.reenterScene({.effect = "", .time = 0, .params = {{"again", true}}}));
  EXPECT_EQ(f.log, (std::vector<std::string>{"menu hide did", "home show did", "home hide will",
                                             "home show will", "home hide did", "home show did"}));
  EXPECT_EQ(sc.current(), "home");
  // Re-entry leaves the previous scene alone: it stays "menu" and does not become "home".
  EXPECT_EQ(sc.previous(), "menu");
  EXPECT_TRUE(sc.scene("home")->view()->isShown());
  int titles = 0;
  for (auto& t : f.s.d().visibleTexts())
    titles += t->text() == "home title";
  EXPECT_EQ(titles, 1) << "the view is not built again";
}
