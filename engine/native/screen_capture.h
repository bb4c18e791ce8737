// Screen capture: the visible area as an image object, or straight into a PNG file.
#pragma once

#include <functional>
#include <string>

#include "engine/display/display.h"
#include "engine/runtime/result.h"

namespace engine {

class ScreenCapture {
public:
  // Writes the current picture of the whole screen, at its pixel size, as a PNG (the
  // canvas's savePng, so no SDL type is needed here).
  using SavePng = std::function<Result<void>(const std::string& file)>;

  ScreenCapture(Display& display, SavePng save) : display_(display), save_(std::move(save)) {}

  // The visible area as a new image object in `parent` (the stage when null), covering the
  // visible area. Null, with a console line, when the picture cannot be taken.
  ImageRef capture(const GroupRef& parent = nullptr);
  // The screen as the PNG file `name` in the folder.
  Result<void> captureToFile(const std::string& name, Dir dir);
  // A captured image object as the PNG file `name` in the folder, at the resolution it was
  // taken in. Fails for an object that capture() did not make.
  Result<void> save(const ImageRef& captured, const std::string& name, Dir dir);

private:
  Display& display_;
  SavePng save_;
  int taken_ = 0;
};

} // namespace engine
