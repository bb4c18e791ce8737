// Header reading for PNG, JPEG and GIF: PNG keeps its size in the first chunk, JPEG in the first
// start-of-frame segment after any number of segments skipped by their lengths, GIF in its
// screen descriptor.
#include "engine/display/picture_header.h"

#include <fstream>
#include <iterator>

namespace engine {

namespace {

unsigned byteAt(std::string_view b, size_t i) { return static_cast<unsigned char>(b[i]); }

long bigEndian(std::string_view b, size_t at, int n) {
  long v = 0;
  for (int i = 0; i < n; ++i)
    v = (v << 8) | static_cast<long>(byteAt(b, at + static_cast<size_t>(i)));
  return v;
}

std::optional<PictureSize> jpegSize(std::string_view b) {
  size_t i = 2;
  while (i + 4 <= b.size()) {
    if (byteAt(b, i) != 0xFF) return std::nullopt;
    const unsigned marker = byteAt(b, i + 1);
    if (marker == 0xFF) { // fill byte
      ++i;
      continue;
    }
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) { // no length follows
      i += 2;
      continue;
    }
    if (marker == 0xD9 || marker == 0xDA) return std::nullopt; // the pixels came first
    const auto len = static_cast<size_t>(bigEndian(b, i + 2, 2));
    if (len < 2) return std::nullopt;
    // Start-of-frame markers: every C0..CF but the table markers C4, C8 and CC.
    const bool frame =
        marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      if (i + 9 > b.size()) return std::nullopt;
      return PictureSize{bigEndian(b, i + 7, 2), bigEndian(b, i + 5, 2)};
    }
    i += 2 + len;
  }
  return std::nullopt;
}

std::optional<PictureSize> declaredSize(std::string_view b) {
  if (b.size() >= 24 && b.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8) &&
      b.substr(12, 4) == "IHDR")
    return PictureSize{bigEndian(b, 16, 4), bigEndian(b, 20, 4)};
  if (b.size() >= 4 && byteAt(b, 0) == 0xFF && byteAt(b, 1) == 0xD8) return jpegSize(b);
  if (b.size() >= 10 && (b.substr(0, 6) == "GIF87a" || b.substr(0, 6) == "GIF89a"))
    return PictureSize{static_cast<long>(byteAt(b, 6) | (byteAt(b, 7) << 8)),
                       static_cast<long>(byteAt(b, 8) | (byteAt(b, 9) << 8))};
  return std::nullopt;
}

bool isJpeg(std::string_view b) {
  return b.size() >= 2 && byteAt(b, 0) == 0xFF && byteAt(b, 1) == 0xD8;
}

} // namespace

std::optional<PictureSize> pictureHeaderSize(std::string_view b) {
  auto size = declaredSize(b);
  if (size && (size->width <= 0 || size->height <= 0)) return std::nullopt;
  return size;
}

std::optional<PictureSize> readPictureSize(const std::string& path) {
  // Headers sit in the first bytes; only a JPEG with large segments before its frame needs more.
  constexpr std::streamsize PREFIX = 64 * 1024;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string head(static_cast<size_t>(PREFIX), '\0');
  in.read(head.data(), PREFIX);
  head.resize(static_cast<size_t>(in.gcount()));
  auto size = pictureHeaderSize(head);
  if (size || in.gcount() < PREFIX || !isJpeg(head)) return size;
  head.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return pictureHeaderSize(head);
}

} // namespace engine
