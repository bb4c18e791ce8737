// The translation tables, the language code of a locale and the lookup `L`.
#include "common/services/i18n.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "common/core/settings.h"
#include "common/ui/qv.h"
#include "engine/runtime/files.h"
#include "engine/runtime/log.h"
#include "engine/runtime/runtime.h"

namespace common {
bool LOCALIZE = false;
std::string LANG;
} // namespace common
common::I18n common::i18n;

namespace common {

namespace {

const std::string DEFAULT_TABLE = "locale/strings.i18n";

// A code names a file only in this form, so no locale can reach outside the folder.
bool safeCode(const std::string& code) {
  // "zh_hant" passes with 7 characters, while "../x" fails at its first dot. An empty code passes
  // too, as all_of is true of nothing, so setLocale tests for that case itself.
  return code.size() <= 16 && std::all_of(code.begin(), code.end(), [](unsigned char c) {
           return std::islower(c) || std::isdigit(c) || c == '_';
         });
}

// The texts of a table file; nothing when it is missing or not an object of texts.
std::optional<std::map<std::string, std::string>> readTable(const std::filesystem::path& file) {
  auto text = engine::readFile(file);
  if (!text) return std::nullopt;
  // With exceptions off, a broken file parses to a discarded value, which is not an object, so it
  // ends like a missing one.
  const nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
  if (!j.is_object()) return std::nullopt;
  std::map<std::string, std::string> out;
  for (auto it = j.begin(); it != j.end(); ++it)
    if (it.value().is_string()) out[it.key()] = it.value().get<std::string>();
  return out;
}

} // namespace

std::string languageCode(const std::string& locale) {
  std::string s = locale;
  // Case and dash go first, so that one set of comparisons serves the different spellings: "zh-TW"
  // becomes "zh_tw", is cut at 2 and gives "zh_hant"; "pt-BR" gives "pt_br".
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) {
    return c == '-' ? '_' : static_cast<char>(std::tolower(c));
  });
  const size_t cut = s.find('_');
  if (cut == std::string::npos) return s;
  const std::string lang = s.substr(0, cut), region = s.substr(cut + 1);
  if (region == "tw" || region == "hk") return lang + "_hant";
  if (region == "cn") return lang + "_hans";
  return lang + "_" + region;
}

std::string deviceLanguage(const engine::SystemInfo& system) {
  if (system.platform == "ios" || system.isSimulator()) return languageCode(system.language);
  // The test runs on the raw identifier, so it needs lower case and the underscore.
  if (system.locale.find("zh_") != std::string::npos) return languageCode(system.locale);
  return languageCode(system.language);
}

std::string I18n::setLocale(const std::optional<std::string>& locale,
                            const std::optional<std::filesystem::path>& dir) {
  engine::Runtime* rt = QV.runtime();
  auto say = [](const std::string& line) { engine::log::logger("services").info(line); };
  std::string code;
  if (locale)
    code = *locale == "default" ? "" : languageCode(*locale);
  else if (rt)
    code = deviceLanguage(rt->system());
  const std::filesystem::path folder = dir.value_or(rt ? rt->folders().resource() : ".");

  // Emptied before any reading, so a failed call leaves no texts of an earlier language behind.
  table_.clear();
  defined_ = true;
  // The caller's own spelling is kept until a table of that language loads: "pt-BR" without one
  // returns "pt-BR", with one "pt_br".
  std::string found = locale.value_or(code);
  auto base = readTable(folder / DEFAULT_TABLE);
  if (!base) {
    say(DEFAULT_TABLE + " file not found");
    // Without the default table every key stands for itself.
    QV.console("Default locale/strings.i18n file must be provide.");
    language = "default";
    return language;
  }
  table_ = std::move(*base);
  if (!code.empty() && safeCode(code)) {
    const std::string name = "locale/strings_" + code + ".i18n";
    if (auto own = readTable(folder / name)) {
      // The language's texts go over the default ones, so a key it lacks still gives the default
      // text.
      for (auto& [k, v] : *own)
        table_[k] = std::move(v);
      found = code;
    } else {
      say(name + " file not found");
    }
  }
  language = found.empty() || found == "default" ? "default" : found;
  return language;
}

std::string I18n::lookup(const std::string& key) const {
  auto it = table_.find(key);
  return it == table_.end() ? key : it->second;
}

void startLocalisation(const engine::SystemInfo& system) {
  const Json* stored = lobal.find("language");
  engine::log::logger("services").info("lang: " + (stored ? str(*stored) : "nil"));
  // An empty or non-text setting counts as none. LANG keeps the stored spelling; setLocale turns
  // it into a code for itself.
  LANG = stored && stored->is_string() && !stored->get<std::string>().empty()
             ? stored->get<std::string>()
             : deviceLanguage(system);
  i18n.setLocale(LANG);
}

void resetLocalisation() {
  // A fresh object drops the texts and also sets language to empty and defined back to false.
  i18n = I18n{};
  LANG.clear();
  LOCALIZE = false;
}

} // namespace common

std::string L(const std::string& key) { return common::i18n.lookup(key); }

std::vector<std::string> string_split(const std::string& text, const std::string& separator) {
  std::vector<std::string> out;
  std::string run;
  for (char c : text) {
    if (separator.find(c) != std::string::npos) {
      if (!run.empty()) out.push_back(std::move(run));
      // A moved-from string has an unspecified value, so it is cleared before the next run. With
      // ":;" as separator, "a:;b" gives "a" and "b".
      run.clear();
    } else {
      run += c;
    }
  }
  if (!run.empty()) out.push_back(std::move(run));
  return out;
}
