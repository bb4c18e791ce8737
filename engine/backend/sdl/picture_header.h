// A picture's size read from its file's header, without decoding the picture.
#pragma once

#include <optional>
#include <string>

namespace engine {

struct PictureSize {
  int w = 0, h = 0;
};

// PNG and JPEG files; nullopt for any other kind of file, or a header that does not read.
std::optional<PictureSize> readPictureSize(const std::string& path);

} // namespace engine
