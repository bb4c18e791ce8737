// The headless screen: a display drawn off screen, with its script driver.
#include "engine/backend/headless/headless.h"

#include <cstdlib>

#include "engine/runtime/log.h"

namespace engine {

HeadlessScreen::HeadlessScreen(Runtime& rt, int pixelWidth, int pixelHeight)
    : display_(std::make_unique<Display>(rt, pixelWidth, pixelHeight)) {
  canvas_ = SdlCanvas::offscreen(*display_);
  if (!canvas_) {
    // The software renderer needs nothing of the machine; without it nothing can be drawn.
    log::logger("runtime").error("velbora: cannot make an off-screen renderer");
    std::abort();
  }
  display_->onResize([this](const ContentArea&) { canvas_->resize(); });
  driver_ =
      std::make_unique<ScriptDriver>(*display_, [this](const std::string& file, std::string* err) {
        return canvas_->savePng(file, err);
      });
}

HeadlessScreen::~HeadlessScreen() {
  driver_.reset();
  canvas_.reset();
  display_.reset();
}

} // namespace engine
