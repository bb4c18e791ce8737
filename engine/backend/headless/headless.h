// A display with an off-screen canvas and the script driver, on a headless runtime: what
// tests, benchmarks and `velbora --headless` start from.
#pragma once

#include <memory>

#include "engine/backend/headless/script_driver.h"
#include "engine/backend/sdl/sdl_canvas.h"
#include "engine/display/display.h"

namespace engine {

class HeadlessScreen {
public:
  // rt should be a Runtime::headless one, so that `wait` moves its virtual clock.
  HeadlessScreen(Runtime& rt, int pixelWidth = 1920, int pixelHeight = 1200);
  ~HeadlessScreen();

  Display& display() { return *display_; }
  SdlCanvas& canvas() { return *canvas_; }
  ScriptDriver& driver() { return *driver_; }

private:
  std::unique_ptr<Display> display_;
  std::unique_ptr<SdlCanvas> canvas_;
  std::unique_ptr<ScriptDriver> driver_;
};

} // namespace engine
