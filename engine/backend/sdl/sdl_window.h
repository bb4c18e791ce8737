// The desktop window: opens it to fit the screen, turns SDL events into the engine's touch,
// tap and key events, and presents the display when it changed.
#pragma once

#include <memory>
#include <string>

#include "engine/display/display.h"
#include "engine/runtime/frame_loop.h"

namespace engine {

class SdlCanvas;

class SdlWindow final : public FramePlatform {
public:
  // nullptr with a message in *error when no window can be opened.
  static std::unique_ptr<SdlWindow> open(Display& display, const std::string& title,
                                         std::string* error = nullptr);
  ~SdlWindow() override;

  bool pollInput() override;
  bool needsRedraw() const override;
  void present() override;
  void waitInput(int timeoutMs) override;

  SdlCanvas& canvas();

  struct Impl;

private:
  explicit SdlWindow(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// The engine's name for an SDL key (SDL_Keycode passed as int); empty for keys it ignores.
std::string keyNameFor(int sdlKeycode);

} // namespace engine
