// Identifiers: the user id from its parts, and the identifiers' own random stream (codes,
// uuids), which never touches the die the model draws from.
#pragma once

#include <cstdint>
#include <string>

#include "engine/runtime/random.h"

namespace common {

// The user id from its parts: context, seconds, the draw rounded to a whole number
// ("VL17000000007").
std::string makeUID(const std::string& context, int64_t seconds, int64_t draw);

class Identifiers {
public:
  void seed(uint64_t s) { random_.seed(s); }
  // context, three symbols, four characters of the device id from its seventh, three symbols.
  std::string fetchUID2(const std::string& context, const std::string& deviceId);
  std::string uuid(); // version 4 form
  // A whole number from 1 to max (1 for a max below 1).
  int64_t draw(int64_t max) { return random_.whole(max < 1 ? 1 : max); }

private:
  engine::Random random_{0};
};

} // namespace common
