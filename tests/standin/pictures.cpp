// A minimal PNG writer (stored deflate blocks) for the stand-in's drawn pictures.
#include "tests/standin/pictures.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace standin {

namespace {

// The checksum PNG wants after each chunk, also used by drawnPng to turn a name into a colour. The
// table is built on the first call; a static's initialisation is thread-safe, which matters on the
// server's threads.
uint32_t crc32(const std::string& data) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k)
        c = c & 1 ? 0xedb88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  uint32_t c = 0xffffffffu;
  for (unsigned char b : data)
    c = table[(c ^ b) & 0xff] ^ (c >> 8);
  return c ^ 0xffffffffu;
}

// Most significant byte first, as PNG fields and the zlib checksum need: 160 becomes 00 00 00 a0.
void be32(std::string& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8)
    out += static_cast<char>((v >> s) & 0xff);
}

void chunk(std::string& png, const char* type, const std::string& data) {
  // The length counts the data alone, while the checksum covers type and data. The type must have
  // four characters.
  be32(png, static_cast<uint32_t>(data.size()));
  const std::string body = std::string(type, 4) + data;
  png += body;
  be32(png, crc32(body));
}

// zlib around stored deflate blocks.
std::string zlibStored(const std::string& raw) {
  std::string z = "\x78\x01";
  size_t at = 0;
  // Runs at least once, so empty input still gets its final block.
  do {
    // A stored block has a 16-bit length, hence at most 65535 bytes. The default picture has (3 *
    // 160 + 1) * 120 = 57720 and fits in one.
    const size_t n = std::min<size_t>(65535, raw.size() - at);
    const bool last = at + n == raw.size();
    z += static_cast<char>(last ? 1 : 0);
    z += static_cast<char>(n & 0xff);
    z += static_cast<char>(n >> 8);
    // The length is repeated with its bits inverted; decoders reject the block if the two
    // disagree.
    z += static_cast<char>(~n & 0xff);
    z += static_cast<char>((~n >> 8) & 0xff);
    z.append(raw, at, n);
    at += n;
  } while (at < raw.size());
  uint32_t a = 1, b = 0;
  // Adler-32 over the uncompressed bytes, not over the blocks.
  for (unsigned char c : raw) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  be32(z, (b << 16) | a);
  return z;
}

} // namespace

std::string drawnPng(const std::string& name, int w, int h) {
  uint32_t seed = crc32(name);
  // Each channel lies in 80 to 239, so it fits a byte and its third stays clearly darker.
  const unsigned char r = 80 + seed % 160, g = 80 + (seed >> 8) % 160, b = 80 + (seed >> 16) % 160;
  std::string raw;
  raw.reserve(static_cast<size_t>((3 * w + 1) * h));
  for (int y = 0; y < h; ++y) {
    // Each row starts with its filter type; 0 means the pixels are stored unchanged.
    raw += '\0';
    for (int x = 0; x < w; ++x) {
      // The diagonal is tested without division. At 160 x 120 and y = 60 it needs |120x - 9600| <
      // 160, so x is 79 to 81.
      const bool edge = x < 4 || y < 4 || x >= w - 4 || y >= h - 4 || std::abs(x * h - y * w) < w;
      raw += static_cast<char>(edge ? r / 3 : r);
      raw += static_cast<char>(edge ? g / 3 : g);
      raw += static_cast<char>(edge ? b / 3 : b);
    }
  }
  std::string ihdr;
  be32(ihdr, static_cast<uint32_t>(w));
  be32(ihdr, static_cast<uint32_t>(h));
  // The explicit length keeps the zero bytes, at which a plain literal would end.
  ihdr += std::string("\x08\x02\x00\x00\x00", 5); // 8-bit RGB, no interlace
  std::string png = "\x89PNG\r\n\x1a\n";
  chunk(png, "IHDR", ihdr);
  chunk(png, "IDAT", zlibStored(raw));
  chunk(png, "IEND", "");
  return png;
}

std::optional<std::string> questionPicture(const std::string& path) {
  const std::string head = "/Questions/images/", tail = ".png";
  // The size test asks for at least one character of name and keeps head and tail from
  // overlapping.
  if (path.rfind(head, 0) != 0 || path.size() <= head.size() + tail.size() ||
      path.compare(path.size() - tail.size(), tail.size(), tail) != 0)
    return std::nullopt;
  const std::string name = path.substr(head.size(), path.size() - head.size() - tail.size());
  if (name.find("..") != std::string::npos) return std::nullopt;
  // A slash is refused as well, so only names directly under the folder match.
  for (unsigned char c : name)
    if (!std::isalnum(c) && c != '_' && c != '-' && c != '.' && c != ' ') return std::nullopt;
  return name;
}

} // namespace standin
