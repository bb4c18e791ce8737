// Localisation: language codes, the tables read for a locale, the lookup and its start-up.
#include "common/services/i18n.h"

#include <gtest/gtest.h>

#include "common/core/resets.h"
#include "common/core/settings.h"
#include "common/services/service_resets.h"
#include "common/ui/qv.h"
#include "engine/runtime/runtime.h"
#include "tests/testkit/console.h"

namespace {

// Runs the localisation code against table files under the test directory, which each headless
// runtime gets as its second folder. SetUp resets the globals first, because the language in
// effect and the stored settings outlive a test, and then calls start(). A test that needs another
// device calls start() again with its own SystemInfo before it asks for a locale. Results are read
// from the returned code, from L() and from the two line captures.
const std::filesystem::path TABLES = std::filesystem::path(VELBORA_TEST_DIR);

class I18nTest : public ::testing::Test {
protected:
  void SetUp() override {
    common::resetCoreGlobals();
    common::resetServiceGlobals();
    start({});
  }
  // May be called again within a test: the assignment destroys the previous runtime, so QV has to
  // be set up from the new one before it is used.
  void start(engine::SystemInfo sys) {
    rt = engine::Runtime::headless(engine::Folders("/nonexistent", TABLES, "/nonexistent"), sys);
    QV.setUp(*rt);
    console.capture();
    printedLog.capture({"services"});
  }
  bool saw(const std::vector<std::string>& in, const std::string& line) const {
    return std::find(in.begin(), in.end(), line) != in.end();
  }
  std::unique_ptr<engine::Runtime> rt;
  testkit::ConsoleLines console, printedLog;
  // These are references into the two captures, so lines.clear() empties the capture itself. They
  // stand after console and printedLog because members are initialised in order of declaration.
  std::vector<std::string>& lines = console.lines;
  std::vector<std::string>& printed = printedLog.lines;
};

TEST_F(I18nTest, ALocaleReadsItsLanguageTableOverTheDefaultOne) {
  struct Case {
    const char* locale;
    const char* language; // what setLocale returns
    const char* allow;    // L("ALLOW")
    const char* ask;      // L("ask_allow1")
  } cases[] = {
      {"zh-TW", "zh_hant", "允許", "May we send crash notices?"},
      {"zh-HK", "zh_hant", "允許", "May we send crash notices?"},
      {"zh_CN", "zh_hans", "允许", "May we send crash notices?"},
      {"en-GB", "en_gb", "ALLOW", "May we send crash notices, please?"},
      {"en", "en", "ALLOW", "May we send crash notices?"},
      {"default", "default", "ALLOW", "May we send crash notices?"},
      // A code that is not a plain name reads the default table only.
      {"evil/x", "evil/x", "ALLOW", "May we send crash notices?"},
      {"ZH-TW-EXTRA-LONG-NAME", "ZH-TW-EXTRA-LONG-NAME", "ALLOW", "May we send crash notices?"},
  };
  // The rows share one i18n object with no reset between them, so the Chinese text of the first
  // three must not survive into en-GB. For zh-TW, ALLOW comes back translated while ask_allow1
  // stays English, which shows the language table laid over the default one.
  for (const auto& c : cases) {
    EXPECT_EQ(common::i18n.setLocale(c.locale, TABLES), c.language) << c.locale;
    EXPECT_EQ(common::i18n.language, c.language) << c.locale;
    EXPECT_EQ(L("ALLOW"), c.allow) << c.locale;
    EXPECT_EQ(L("ask_allow1"), c.ask) << c.locale;
    EXPECT_EQ(L("no table holds this"), "no table holds this") << c.locale;
    // A value that is not a text is no translation.
    EXPECT_EQ(L("count"), "count") << c.locale;
  }
  EXPECT_TRUE(saw(printed, "locale/strings_en.i18n file not found"));
}

TEST_F(I18nTest, WithoutAReadableDefaultTableEveryKeyStandsForItself) {
  EXPECT_EQ(L("ALLOW"), "ALLOW"); // before any table
  EXPECT_FALSE(common::i18n.defined());
  for (const char* dir : {"empty", "broken"}) {
    // With a Chinese table loaded beforehand, getting "ALLOW" back shows that a failed load also
    // drops the earlier translations.
    common::i18n.setLocale("zh-TW", TABLES); // a table in effect first
    lines.clear();
    printed.clear();
    EXPECT_EQ(common::i18n.setLocale("zh-TW", TABLES / dir), "default") << dir;
    EXPECT_EQ(L("ALLOW"), "ALLOW") << dir;
    EXPECT_TRUE(saw(printed, "locale/strings.i18n file not found")) << dir;
    EXPECT_TRUE(saw(lines, "Default locale/strings.i18n file must be provide.")) << dir;
  }
}

TEST_F(I18nTest, TheDeviceLanguageComesFromThePlatformsOwnSource) {
  struct Case {
    const char* platform;
    const char* environment;
    const char* language;
    const char* locale;
    const char* code;
  } cases[] = {
      {"linux", "device", "zh", "zh_TW", "zh_hant"},
      {"android", "device", "zh", "zh_CN", "zh_hans"},
      {"android", "device", "en", "en_GB", "en"},
      {"ios", "device", "zh-Hant", "zh_TW", "zh_hant"},
      {"linux", "simulator", "fr", "zh_TW", "fr"},
  };
  // For zh the region picks the script: zh_TW gives zh_hant and zh_CN gives zh_hans, whereas en
  // with en_GB stays en. The simulator row gives fr although its locale is zh_TW.
  for (const auto& c : cases) {
    engine::SystemInfo s;
    s.platform = c.platform;
    s.environment = c.environment;
    s.language = c.language;
    s.locale = c.locale;
    EXPECT_EQ(common::deviceLanguage(s), c.code) << c.platform << " " << c.locale;
  }
  // Without a locale, setLocale asks the device and the resource folder.
  engine::SystemInfo taiwan;
  taiwan.language = "zh";
  taiwan.locale = "zh_TW";
  start(taiwan);
  EXPECT_EQ(common::i18n.setLocale(), "zh_hant");
  EXPECT_EQ(L("ALLOW"), "允許");
}

TEST_F(I18nTest, StartingLocalisationPrefersTheStoredLanguage) {
  engine::SystemInfo taiwan;
  taiwan.language = "zh";
  taiwan.locale = "zh_TW";
  start(taiwan);
  common::startLocalisation(rt->system());
  EXPECT_TRUE(saw(printed, "lang: nil"));
  EXPECT_EQ(common::LANG, "zh_hant");
  EXPECT_EQ(L("DO NOT ALLOW"), "不允許");

  printed.clear();
  common::lobal.set("language", "zh-CN");
  common::startLocalisation(rt->system());
  EXPECT_TRUE(saw(printed, "lang: zh-CN"));
  // LANG takes the stored value as written, hyphen and capitals included, unlike the zh_hant form
  // the device gave above.
  EXPECT_EQ(common::LANG, "zh-CN");
  EXPECT_EQ(L("DO NOT ALLOW"), "不允许");
}

TEST(StringSplit, RunsBetweenSeparatorsWithoutEmptyOnes) {
  using V = std::vector<std::string>;
  EXPECT_EQ(string_split("a:b::c"), (V{"a", "b", "c"}));
  EXPECT_EQ(string_split(":a:"), (V{"a"}));
  EXPECT_EQ(string_split(""), V{});
  EXPECT_EQ(string_split(":::"), V{});
  EXPECT_EQ(string_split("x=1;y=2", ";"), (V{"x=1", "y=2"}));
  // The separator argument is a set of characters: "b,c" splits at the comma alone, and the empty
  // run between a comma and its blank is dropped.
  EXPECT_EQ(string_split("a, b,c", ", "), (V{"a", "b", "c"}));
}

} // namespace
