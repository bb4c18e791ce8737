// The real start-up on a headless screen with the board, stand-ins for the start screen and
// the economy scene, and look-ups of what the board shows.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/core/app_vars.h"
#include "common/core/metrics.h"
#include "common/core/settings.h"
#include "common/ui/keys/app_hooks.h"
#include "common/ui/qv.h"
#include "engine/display/media.h"
#include "game/board/home.h"
#include "game/board/home_scene.h"
#include "game/model/blackboard.h"
#include "game/model/cycle/calculations.h"
#include "tests/app/game_fixture.h"

namespace boardtest {

namespace fs = std::filesystem;

// The start screen until it is built.
struct Menu : engine::Scene {};
// The economy scene until it is built: its exit goes home the way the real one does.
struct Balance : engine::Scene {
  void create(const engine::SceneEvent&) override {
    auto exit =
        display().makeImage(view(), "common/pics/exit.png", engine::Dir::resource, 100, 100);
    exit->setPosition(1800, 100);
    exit->addTapListener([](const engine::TapEvent& e) {
      auto ev = common::HookEvent::of(e);
      common::APPgoHome(&ev);
      return true;
    });
  }
};

// Laying out a screen takes real time: every text measured and picture sized moves the clock
// by a millisecond, as a real clock moves while a handler builds the next cards.
struct SlowMedia final : engine::MediaSource {
  engine::MediaSource* inner;
  engine::VirtualClock& clock;
  SlowMedia(engine::MediaSource* in, engine::VirtualClock& c) : inner(in), clock(c) {}
  engine::Point measureText(const engine::TextStyle& style, const std::string& text) override {
    clock.advance(1);
    return inner ? inner->measureText(style, text) : engine::estimateTextSize(style, text);
  }
  std::optional<engine::Point> imageSize(const std::string& path) override {
    clock.advance(1);
    return inner ? inner->imageSize(path) : std::nullopt;
  }
};

class Board : public testkit::HeadlessGame {
protected:
  // One tap while the clock moves during its handlers.
  void tapOnMovingClock(engine::Point at) {
    engine::MediaSource* before = display().media();
    SlowMedia slow(before, *rt->virtualClock());
    display().setMedia(&slow);
    const int64_t t0 = rt->now();
    display().tapAt(at.x, at.y);
    display().setMedia(before);
    ASSERT_GT(rt->now(), t0); // the handlers did move the clock
  }
  // A point inside both objects' bounds, where a release on the first lands on the second.
  static engine::Point overlap(const engine::Bounds& a, const engine::Bounds& b) {
    const engine::Bounds o{std::max(a.xMin, b.xMin), std::max(a.yMin, b.yMin),
                           std::min(a.xMax, b.xMax), std::min(a.yMax, b.yMax)};
    EXPECT_LT(o.xMin, o.xMax);
    EXPECT_LT(o.yMin, o.yMax);
    return o.centre();
  }
  // Start-up, then the board as `goto-scene home` opens it.
  void start(int w = 1920, int h = 1200, const std::string& settings = "") {
    stop();
    clearDocs();
    if (!settings.empty()) writeSettings(settings);
    model::BB = model::Blackboard{};
    model::ECONONLY = false;
    model::TESTSTRAT = false;
    common::SCANWAIT = 1000;
    lines.clear();
    launch({.width = w,
            .height = h,
            .seed = 11,
            .scenes = {{"menu", [] { return std::make_shared<Menu>(); }},
                       {"balance", [] { return std::make_shared<Balance>(); }}}});
    common::lobal.set("remote", false);
    rt->advance(1500);
    if (beforeHome) beforeHome();
    run("goto-scene home\nwait 10");
  }

  board::Home& home() {
    return *std::dynamic_pointer_cast<board::Home>(display().scenes().scene("home"));
  }
  static engine::Point centre(const engine::DisplayRef& o) { return o->designBounds().centre(); }
  // Setup with the given countries tapped, Done, and the login offer.
  void setUp(const std::vector<std::string>& humans) {
    for (const auto& h : humans)
      run("tap \"" + h + "\"\nwait 250");
    run("tap \"Done\"\nwait 100");
  }
  // Alhambra's turn up to the calculate button: login, two priorities, OK on the taxes.
  void playTurn(const std::string& login = "images/alhambra.jpg") {
    run("tap-image " + login +
        "\nwait 500\ntap \"Education\"\nwait 500\ntap \"Manufacturing\"\n"
        "wait 500\ntap-image common/pics/correctCircle.png\nwait 500");
  }

  // Runs after start-up, before the board's first visit.
  std::function<void()> beforeHome;
};

} // namespace boardtest
