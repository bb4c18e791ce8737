// Lower-casing of ASCII letters, whatever the C++ locale: names, keys and addresses are ASCII.
#pragma once

#include <string>

namespace engine {

inline std::string asciiLower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

} // namespace engine
