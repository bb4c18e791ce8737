// The width and height a PNG, JPEG or GIF declares in its header, read without decoding.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct PictureSize {
  long width = 0, height = 0;
};

// Nothing for bytes that are none of the three, whose header is cut short, or that declare
// an empty picture.
std::optional<PictureSize> pictureHeaderSize(std::string_view bytes);
// The same for a file, reading only as much of it as its header needs.
std::optional<PictureSize> readPictureSize(const std::string& path);

} // namespace engine
