// Equality of two short texts without a call into the C library: the names compared on the
// hot paths (event and country names) are a few bytes long, and the call costs more than the
// compare itself.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace engine {

namespace detail {
template <class Word> Word wordAt(const char* p) {
  Word w;
  std::memcpy(&w, p, sizeof w);
  return w;
}
} // namespace detail

// Whole words, the last one overlapping the one before where the length is no multiple.
inline bool sameText(std::string_view a, std::string_view b) {
  using detail::wordAt;
  const size_t n = a.size();
  if (n != b.size()) return false;
  const char *x = a.data(), *y = b.data();
  if (n >= 8) {
    for (size_t i = 0; i + 8 < n; i += 8)
      if (wordAt<uint64_t>(x + i) != wordAt<uint64_t>(y + i)) return false;
    return wordAt<uint64_t>(x + n - 8) == wordAt<uint64_t>(y + n - 8);
  }
  if (n >= 4)
    return wordAt<uint32_t>(x) == wordAt<uint32_t>(y) &&
           wordAt<uint32_t>(x + n - 4) == wordAt<uint32_t>(y + n - 4);
  // 0 to 3 bytes: the first, middle and last cover them all.
  return n == 0 || (x[0] == y[0] && x[n / 2] == y[n / 2] && x[n - 1] == y[n - 1]);
}

} // namespace engine
