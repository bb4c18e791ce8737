// Fuzz target: any bytes as "Defaults.json" must load, read and save without a fault, and a
// table that loads must come back unchanged from its own save.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/core/app_vars.h"
#include "common/core/qv.h"
#include "common/core/settings.h"
#include "engine/runtime/log.h"

using common::lobal;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    common::DEBUG = false;
    engine::log::replaceOutput({});
    return true;
  }();
  (void)quiet;
  const std::string text(reinterpret_cast<const char*>(data), size);
  auto decoded = common::decodeSettings(text);
  if (!decoded) return 0;
  lobal.replace(*decoded);
  setDefaults();
  // Every typed read of every key, whatever the stored type.
  std::vector<std::string> keys;
  for (const auto& [key, value] : lobal.data().items())
    keys.push_back(key);
  for (const auto& key : keys) {
    (void)lobal.number(key);
    (void)lobal.integer(key);
    (void)lobal.text(key);
    (void)lobal.flag(key);
    const common::Json t = lobal.table(key);
    for (int64_t n = 0; n < 4; ++n)
      (void)common::byNumber(t, n);
    QV.ensureGlobal(key, 1, std::string("sub"));
  }
  const std::string saved = common::encodeJson(lobal.data());
  auto again = common::decodeSettings(saved);
  if (!again || *again != lobal.data()) std::abort();
  (void)common::encodeJson(*decoded, 2);
  return 0;
}
