// The identifiers' codes and uuids.
#include "common/core/identifiers.h"

#include "common/core/text.h"

namespace common {

std::string makeUID(const std::string& context, int64_t seconds, int64_t draw) {
  return context + std::to_string(seconds) + str(text::decimalPlaces(static_cast<double>(draw), 0));
}

namespace {
const char* const UID2_SYMBOLS = "!#$%&*_-QWERTYUIOPASDFGHJKLZXCVBNMqwertyuiopasdfghjklzxcvbnm";
}

std::string Identifiers::fetchUID2(const std::string& context, const std::string& deviceId) {
  const std::string part = deviceId.size() > 6 ? deviceId.substr(6, 4) : "";
  std::string sym;
  for (int i = 0; i < 6; ++i)
    sym += UID2_SYMBOLS[random_.whole(60) - 1];
  return context + sym.substr(0, 3) + part + sym.substr(3, 3);
}

std::string Identifiers::uuid() {
  static const char* const PATTERN = "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx";
  static const char* const HEX = "0123456789abcdef";
  std::string out;
  for (const char* p = PATTERN; *p; ++p) {
    if (*p == 'x')
      out += HEX[random_.whole(16) - 1];
    else if (*p == 'y')
      out += HEX[7 + random_.whole(4)];
    else
      out += *p;
  }
  return out;
}

} // namespace common
