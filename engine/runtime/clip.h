// Texts from files held to a length the screens can show: cut by characters, never inside one.
#pragma once

#include <cstddef>
#include <string>

namespace engine {

// The first `maxChars` characters of a UTF-8 text. Stray continuation bytes count for nothing,
// so at most four bytes a character are kept whatever the text holds.
inline std::string clipUtf8(std::string s, size_t maxChars) {
  auto lead = [&](size_t i) { return (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80; };
  size_t chars = 0, end = 0;
  for (; end < s.size(); ++end) {
    if (lead(end) && chars++ == maxChars) break;
  }
  if (end > 4 * maxChars) {
    end = 4 * maxChars;
    while (end > 0 && !lead(end))
      --end;
  }
  s.resize(end);
  return s;
}

} // namespace engine
