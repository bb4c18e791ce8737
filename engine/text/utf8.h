// UTF-8 by code point: validation, counting and offsets, for text fields and the toolkit.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// The text with every malformed sequence (stray continuation bytes, overlong forms,
// surrogates, values beyond U+10FFFF, cut-off sequences) replaced by U+FFFD.
std::string sanitizeUtf8(std::string_view s);
// Code points in a valid UTF-8 text.
size_t codePointCount(std::string_view s);
// The byte offset of code point `index` (clamped to the end).
size_t byteOffsetOf(std::string_view s, size_t index);
// The first `count` code points.
std::string utf8Prefix(std::string_view s, size_t count);
// Code points [from, from + count).
std::string utf8Substr(std::string_view s, size_t from, size_t count = std::string::npos);

} // namespace engine
