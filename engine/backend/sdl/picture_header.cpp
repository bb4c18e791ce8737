// PNG keeps its size in the first chunk; JPEG in the first start-of-frame segment, after any
// number of other segments that can be skipped by their lengths.
#include "engine/backend/sdl/picture_header.h"

#include <array>
#include <cstdint>
#include <fstream>

namespace engine {

namespace {
uint32_t bigEndian(const unsigned char* p, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i)
    v = v << 8 | p[i];
  return v;
}

std::optional<PictureSize> pngSize(std::ifstream& in) {
  std::array<unsigned char, 24> h{};
  if (!in.read(reinterpret_cast<char*>(h.data()), h.size())) return std::nullopt;
  static const unsigned char SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (!std::equal(SIGNATURE, SIGNATURE + 8, h.begin()) || h[12] != 'I' || h[13] != 'H' ||
      h[14] != 'D' || h[15] != 'R')
    return std::nullopt;
  const uint32_t w = bigEndian(&h[16], 4), hh = bigEndian(&h[20], 4);
  if (w == 0 || hh == 0 || w > 0x7fffffff || hh > 0x7fffffff) return std::nullopt;
  return PictureSize{static_cast<int>(w), static_cast<int>(hh)};
}

std::optional<PictureSize> jpegSize(std::ifstream& in) {
  unsigned char b[2];
  if (!in.read(reinterpret_cast<char*>(b), 2) || b[0] != 0xFF || b[1] != 0xD8) return std::nullopt;
  for (int segments = 0; segments < 1000; ++segments) {
    int marker = 0;
    // Markers may be padded with any number of 0xFF bytes.
    do {
      marker = in.get();
    } while (marker == 0xFF);
    if (marker == EOF) return std::nullopt;
    if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) continue;
    if (marker == 0xD9 || marker == 0xDA) return std::nullopt; // no frame before the data
    unsigned char len[2];
    if (!in.read(reinterpret_cast<char*>(len), 2)) return std::nullopt;
    const uint32_t length = bigEndian(len, 2);
    if (length < 2) return std::nullopt;
    const bool frame =
        marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      unsigned char f[5];
      if (length < 7 || !in.read(reinterpret_cast<char*>(f), 5)) return std::nullopt;
      const uint32_t h = bigEndian(&f[1], 2), w = bigEndian(&f[3], 2);
      if (w == 0 || h == 0) return std::nullopt;
      return PictureSize{static_cast<int>(w), static_cast<int>(h)};
    }
    if (!in.seekg(length - 2, std::ios::cur)) return std::nullopt;
    // Skip bytes until the next marker: the stream must point at 0xFF.
    if (in.peek() != 0xFF) return std::nullopt;
  }
  return std::nullopt;
}
} // namespace

std::optional<PictureSize> readPictureSize(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  const int first = in.peek();
  if (first == 0x89) return pngSize(in);
  if (first == 0xFF) return jpegSize(in);
  return std::nullopt;
}

} // namespace engine
