// Localisation: the translation table of the device's language and the global lookup `L`.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {
struct SystemInfo;
}

namespace common {
// Loads localisation at the end of the utility table's set-up; off in this game.
extern bool LOCALIZE;
// The language code in use once localisation is loaded ("zh_hant", "fa"); empty before.
extern std::string LANG;

// The language code of a locale: lower case, "-" read as "_", "zh_tw" and "zh_hk" give
// "zh_hant", "zh_cn" "zh_hans", any other region "language_region", none the language alone.
std::string languageCode(const std::string& locale);
// The device's locale as the translations want it: the preferred interface language on iOS and
// in the simulator, elsewhere the locale identifier when it names a Chinese script region, else
// its language; as a language code.
std::string deviceLanguage(const engine::SystemInfo& system);

class I18n {
public:
  // Builds the table for `locale` (the device's language when absent) from `dir` (the resource
  // folder when absent), so that `L` reads it. Returns the language of the table found, the
  // locale passed when it has none of its own, "default" for the empty language.
  std::string setLocale(const std::optional<std::string>& locale = std::nullopt,
                        const std::optional<std::filesystem::path>& dir = std::nullopt);
  // The text of a key, the key itself when no table holds it.
  std::string lookup(const std::string& key) const;
  // Whether setLocale has defined the lookup.
  bool defined() const { return defined_; }

  std::string language;

private:
  std::map<std::string, std::string> table_;
  bool defined_ = false;
};

// The localisation module once loaded (always present here; `defined` tells whether it ran).
extern I18n i18n;

// With LOCALIZE on: logs "lang: " and the setting language, sets LANG to the setting language,
// else the device's, and builds the table for it.
void startLocalisation(const engine::SystemInfo& system);
// Forgets the table, LANG and LOCALIZE.
void resetLocalisation();

} // namespace common

// The translated text of a key; the key itself until localisation is loaded or when no table
// holds it.
std::string L(const std::string& key);
// The runs of characters that are none of the separator's characters (":" by default), in
// order; empty runs are dropped.
std::vector<std::string> string_split(const std::string& text, const std::string& separator = ":");
