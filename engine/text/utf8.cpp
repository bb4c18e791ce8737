// UTF-8 helpers.
#include "engine/text/utf8.h"

namespace engine {

namespace {

// Length of the well-formed sequence at s[i], or 0 when it is malformed.
size_t sequenceLength(std::string_view s, size_t i) {
  // char may be signed, which would make bytes from 0x80 up compare as negative.
  const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = b(i);
  if (c < 0x80) return 1;
  size_t n;
  unsigned lo = 0x80, hi = 0xBF; // allowed range of the second byte
  // C0 and C1 are left out because they could only start overlong forms; they end in the return 0
  // below, as stray continuation bytes do.
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    if (c == 0xE0) lo = 0xA0; // no overlong forms
    if (c == 0xED) hi = 0x9F; // no surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F; // nothing beyond U+10FFFF
  } else {
    return 0;
  }
  // Must come before the reads below, which would otherwise run past the end.
  if (i + n > s.size()) return 0;
  if (b(i + 1) < lo || b(i + 1) > hi) return 0;
  for (size_t k = 2; k < n; ++k)
    if ((b(i + k) & 0xC0) != 0x80) return 0;
  return n;
}

bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

} // namespace

std::string sanitizeUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const size_t n = sequenceLength(s, i);
    if (n == 0) {
      out += "\xEF\xBF\xBD";
      // Only one byte is skipped, so a good character after a broken sequence survives: E2 82 41
      // gives two U+FFFD and then "A".
      ++i;
    } else {
      out.append(s.substr(i, n));
      i += n;
    }
  }
  return out;
}

size_t codePointCount(std::string_view s) {
  size_t n = 0;
  for (char c : s)
    if (!isContinuation(c)) ++n;
  return n;
}

size_t byteOffsetOf(std::string_view s, size_t index) {
  size_t i = 0;
  for (size_t cp = 0; cp < index && i < s.size(); ++cp) {
    ++i;
    while (i < s.size() && isContinuation(s[i]))
      ++i;
  }
  return i;
}

std::string utf8Prefix(std::string_view s, size_t count) {
  return std::string(s.substr(0, byteOffsetOf(s, count)));
}

// A `from` past the end gives an empty string. For "héllo", 1, 2 the offsets are a = 1 and b = 1 +
// 3, which yields "él".
std::string utf8Substr(std::string_view s, size_t from, size_t count) {
  const size_t a = byteOffsetOf(s, from);
  const size_t b = count == std::string::npos ? s.size() : a + byteOffsetOf(s.substr(a), count);
  return std::string(s.substr(a, b - a));
}

} // namespace engine
