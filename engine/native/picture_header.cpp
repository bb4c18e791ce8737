// Header reading for the three picture formats the servers send.
#include "engine/native/picture_header.h"

namespace engine {

namespace {

// Plain char may be signed; without the cast a byte of 0xFF could read as -1 and match no marker.
unsigned byteAt(std::string_view b, size_t i) { return static_cast<unsigned char>(b[i]); }

// Most significant byte first: 01 40 gives 1 * 256 + 64 = 320. The caller checks that at + n lies
// within the data.
long bigEndian(std::string_view b, size_t at, int n) {
  long v = 0;
  for (int i = 0; i < n; ++i)
    v = (v << 8) | static_cast<long>(byteAt(b, at + static_cast<size_t>(i)));
  return v;
}

std::optional<PictureSize> jpegSize(std::string_view b) {
  // Skips the two-byte start marker FF D8 that the caller has already matched.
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
    // The length counts its own two bytes, so a smaller value is malformed.
    if (len < 2) return std::nullopt;
    // Start-of-frame markers: every C0..CF but the table markers C4, C8 and CC.
    const bool frame =
        marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      if (i + 9 > b.size()) return std::nullopt;
      return PictureSize{bigEndian(b, i + 7, 2), bigEndian(b, i + 5, 2)};
    }
    // The two marker bytes are not part of the length: a segment at 2 with length 16 puts the next
    // marker at 20.
    i += 2 + len;
  }
  return std::nullopt;
}

} // namespace

std::optional<PictureSize> pictureHeaderSize(std::string_view b) {
  // 24 bytes reach just past the height: signature, chunk length and type, then two four-byte
  // sizes.
  if (b.size() >= 24 && b.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8) &&
      b.substr(12, 4) == "IHDR")
    return PictureSize{bigEndian(b, 16, 4), bigEndian(b, 20, 4)};
  if (b.size() >= 4 && byteAt(b, 0) == 0xFF && byteAt(b, 1) == 0xD8) return jpegSize(b);
  // GIF stores its sizes low byte first, so 40 01 is 320.
  if (b.size() >= 10 && (b.substr(0, 6) == "GIF87a" || b.substr(0, 6) == "GIF89a"))
    return PictureSize{static_cast<long>(byteAt(b, 6) | (byteAt(b, 7) << 8)),
                       static_cast<long>(byteAt(b, 8) | (byteAt(b, 9) << 8))};
  return std::nullopt;
}

} // namespace engine
