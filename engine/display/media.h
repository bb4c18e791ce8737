// What the display asks of the side that draws: the sizes of texts and pictures.
#pragma once

#include <optional>
#include <string>

#include "engine/display/display_object.h"

namespace engine {

class MediaSource {
public:
  virtual ~MediaSource() = default;
  // The laid-out size of a text in content units (wrapped when the style says so).
  virtual Point measureText(const TextStyle& style, const std::string& text) = 0;
  // A picture's natural size in pixels, or nullopt when the file cannot be read.
  virtual std::optional<Point> imageSize(const std::string& path) = 0;
};

// Without a backend: about half an em a character and 1.2 em a line.
Point estimateTextSize(const TextStyle& style, const std::string& text);

} // namespace engine
