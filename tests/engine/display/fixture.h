// A headless screen on a virtual clock, with the console lines it wrote, for the display tests.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/backend/headless/headless.h"
#include "engine/runtime/runtime.h"
#include "tests/testkit/console.h"
#include "tests/testkit/runtime.h"

struct Screen {
  std::unique_ptr<engine::Runtime> rt;
  std::unique_ptr<engine::HeadlessScreen> hs;
  testkit::ConsoleLines log;
  std::vector<std::string>& console = log.lines;

  explicit Screen(int w = 1920, int h = 1200,
                  std::string resources = VELBORA_TEST_DIR "/fixtures") {
    log.capture();
    rt = testkit::headlessRuntime(engine::Folders("/nonexistent-docs", resources, "/tmp"));
    hs = std::make_unique<engine::HeadlessScreen>(*rt, w, h);
  }
  engine::Display& d() { return hs->display(); }
  engine::SdlCanvas& canvas() { return hs->canvas(); }
  engine::ScriptDriver& driver() { return hs->driver(); }
};
