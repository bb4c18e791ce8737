// The locale identifier read from the environment.
#include "engine/runtime/system_info.h"

#include <gtest/gtest.h>

// Cuts the value at the dot or at sign, so zh_TW.UTF-8 gives zh_TW, while C.UTF-8, POSIX and an
// empty value give no locale.
TEST(SystemInfo, TheLocaleIsTheEnvironmentValueWithoutEncodingOrModifier) {
  struct Case {
    const char* value;
    const char* locale;
  } cases[] = {
      {"zh_TW.UTF-8", "zh_TW"}, {"de_AT@euro", "de_AT"}, {"en", "en"},
      {"C.UTF-8", ""},          {"POSIX", ""},           {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(engine::localeFromEnvironment(c.value), c.locale) << c.value;
}
