// SHA-1 digest of bytes, as 40 lower-case hex digits (request signatures).
#pragma once

#include <string>
#include <string_view>

namespace engine {

std::string sha1Hex(std::string_view data);

} // namespace engine
