// The width and height a PNG, JPEG or GIF declares in its header, read without decoding.
#pragma once

#include <optional>
#include <string_view>

namespace engine {

struct PictureSize {
  long width = 0, height = 0;
};

// Nothing for bytes that are none of the three, or whose header is cut short.
std::optional<PictureSize> pictureHeaderSize(std::string_view bytes);

} // namespace engine
