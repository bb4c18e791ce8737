// A headless screen with one test scene built by the test, and a script runner.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "../net/net_fixture.h"
#include "engine/backend/headless/headless.h"
#include "tests/testkit/console.h"

class BuiltScene : public engine::Scene {
public:
  std::function<void(BuiltScene&)> build;
  void create(const engine::SceneEvent&) override {
    if (build) build(*this);
  }
};

struct SceneTest : ::testing::Test {
  std::filesystem::path dir = freshTempDir("scene");
  std::unique_ptr<engine::Runtime> rt = headlessRuntimeIn(dir);
  std::unique_ptr<engine::HeadlessScreen> hs =
      std::make_unique<engine::HeadlessScreen>(*rt, 1920, 1200);
  engine::Display& d = hs->display();
  testkit::ConsoleLines log;
  std::vector<std::string>& console = log.lines;

  SceneTest() {
    rt->folders().ensure();
    log.capture();
  }
  ~SceneTest() override {
    hs.reset();
    std::filesystem::remove_all(dir);
  }

  // Builds the scene "test" and shows it at once.
  void show(std::function<void(BuiltScene&)> build) {
    d.scenes().registerScene("test", [build] {
      auto s = std::make_shared<BuiltScene>();
      s->build = build;
      return s;
    });
    ASSERT_TRUE(d.scenes().showScene("test"));
  }

  // Runs driver lines; a failure shows the whole transcript.
  void script(const std::string& text) {
    std::ostringstream out;
    auto r = hs->driver().runText(text, out);
    EXPECT_TRUE(r.passed) << out.str();
  }

  // Where the test writes its pictures for a person to look at.
  static std::string shotPath(const std::string& name) {
    std::filesystem::create_directories(std::string(VELBORA_BIN_DIR) + "/test-shots");
    return std::string(VELBORA_BIN_DIR) + "/test-shots/" + name;
  }
};
