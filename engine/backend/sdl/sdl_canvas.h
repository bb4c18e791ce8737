// Draws a display with SDL's renderer, in a window or into an off-screen surface, and
// answers the display's questions about text and picture sizes.
#pragma once

#include <memory>
#include <string>

#include "engine/display/display.h"
#include "engine/display/media.h"

namespace engine {

class SdlCanvas final : public MediaSource {
public:
  // Software rendering into a surface of the display's pixel size: no window, no video driver.
  static std::unique_ptr<SdlCanvas> offscreen(Display& display);
  // Takes an SDL_Renderer* (passed as void* so that no SDL type leaves the backend).
  static std::unique_ptr<SdlCanvas> forRenderer(Display& display, void* sdlRenderer);
  ~SdlCanvas() override;

  // Draws what changed since the last frame (the whole visible area after a resize, a scene
  // change or the display's invalidate) and marks the display drawn.
  void render();
  // Writes the last drawn picture (drawing first when it is out of date) as a PNG.
  bool savePng(const std::string& file, std::string* error = nullptr);
  // The colour of one pixel of the last drawn picture, 0..255 per component (tests).
  struct Rgba {
    int r, g, b, a;
  };
  Rgba pixel(int x, int y);
  // Follows a new pixel size of the display (off-screen canvases only).
  void resize();

  Point measureText(const TextStyle& style, const std::string& text) override;
  std::optional<Point> imageSize(const std::string& path) override;

  size_t cachedTexts() const;          // rasterised texts kept for reuse
  size_t measuredTexts() const;        // text sizes kept for reuse
  uint64_t textRasterisations() const; // how many times a text was rasterised so far
  size_t decodedPictures() const;      // pictures held decoded or as textures
  uint64_t partialRedraws() const;     // frames that drew only the changed part

  struct Impl;

private:
  explicit SdlCanvas(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

} // namespace engine
