// The settings table lobal, its forgiving typed reads and its file "Defaults.json".
#include "common/settings.h"

#include <cmath>
#include <cstdio>

#include "common/app_vars.h"
#include "common/qv.h"
#include "engine/runtime/files.h"
#include "engine/runtime/runtime.h"

// Holds the settings as one JSON object that is filled from disk, completed with the app's
// defaults and written back on suspend, exit or request. The typed reads go through one lookup
// that treats null as absent, and they fall back to the caller's default with a console line when
// the stored type is wrong. Loading has to come first: it sets the folder that saving needs, and
// saving refuses to run without it. Encoding and decoding both strip nulls from maps, so "no
// value" looks the same in memory and in the file.
common::Settings lobal;
const std::string prefsFile = "Defaults.json";

namespace common {

namespace {

std::filesystem::path g_folder;
bool g_folderSet = false;

// The store loads before the console exists, so its lines go to the plain log.
void plainLog(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

const char* typeName(const Json& v) {
  if (v.is_boolean()) return "a boolean";
  if (v.is_number()) return "a number";
  if (v.is_string()) return "a text";
  if (v.is_array()) return "a list";
  if (v.is_object()) return "a map";
  return "no value";
}

void wrongType(const std::string& what, const Json& v, const char* wanted) {
  QV.console("settings: " + (what.empty() ? std::string("value") : what) + " holds " +
             typeName(v) + ", not " + wanted + "; using the default");
}

// A number too large for a double (1e400 in a hand-edited file) cannot be written back; it
// counts as no value, like null.
bool noValue(const Json& v) {
  return v.is_null() || (v.is_number_float() && !std::isfinite(v.get<double>()));
}

// Nulls inside maps are "no value" and are not written; lists keep their positions.
Json withoutNulls(const Json& v) {
  // Recurses once per nesting level, which is why decodeSettings bounds the depth before calling
  // it. In a list, [1, null, 3] keeps its null so that 3 stays the third entry.
  if (v.is_object()) {
    Json out = Json::object();
    for (const auto& [k, e] : v.items())
      if (!noValue(e)) out[k] = withoutNulls(e);
    return out;
  }
  if (v.is_array()) {
    Json out = Json::array();
    for (const auto& e : v) out.push_back(noValue(e) ? Json() : withoutNulls(e));
    return out;
  }
  return v;
}

// A file nested deeper than this is not a settings file, and would only cost stack later.
constexpr int MAX_DEPTH = 64;

} // namespace

bool Settings::has(const std::string& key) const { return find(key) != nullptr; }

// Only an absent key, null or false counts as untrue; 0 and an empty text are true.
bool Settings::truthy(const std::string& key) const {
  const Json* v = find(key);
  return v && !(v->is_boolean() && !v->get<bool>());
}

// The pointer leads into the table itself, so it must not be kept across a call that erases the
// key or replaces the table.
const Json* Settings::find(const std::string& key) const {
  auto it = data_.find(key);
  if (it == data_.end() || it->is_null()) return nullptr;
  return &*it;
}

// Setting null erases the key, which keeps has and find in agreement with what gets saved.
void Settings::set(const std::string& key, Json value) {
  if (value.is_null())
    data_.erase(key);
  else
    data_[key] = std::move(value);
}

void Settings::remove(const std::string& key) { data_.erase(key); }

double Settings::number(const std::string& key, double def) const {
  return asNumber(find(key), def, key);
}

int64_t Settings::integer(const std::string& key, int64_t def) const {
  const Json* v = find(key);
  // Whole numbers are read directly, since a detour through double would round those beyond 2^53.
  if (v && v->is_number_integer()) return v->get<int64_t>();
  const double d = asNumber(v, static_cast<double>(def), key);
  // The bound lies just under 2^63 (about 9.22e18), so the cast below cannot overflow. The cast
  // cuts towards zero: 2.9 gives 2 and -2.9 gives -2.
  if (!std::isfinite(d) || std::fabs(d) > 9.0e18) return def;
  return static_cast<int64_t>(d);
}

std::string Settings::text(const std::string& key, const std::string& def) const {
  return asText(find(key), def, key);
}

bool Settings::flag(const std::string& key, bool def) const { return asFlag(find(key), def, key); }

Json Settings::table(const std::string& key, const Json& def) const {
  const Json* v = find(key);
  if (!v) return def;
  if (v->is_object() || v->is_array()) return *v;
  wrongType(key, *v, "a table");
  return def;
}

// Unlike table, which returns a copy, this gives a reference for editing in place. A missing key
// is created as an empty map, and a value that is neither map nor list is replaced by one.
Json& Settings::map(const std::string& key) {
  Json& v = data_[key];
  if (!v.is_object() && !v.is_array()) {
    if (!v.is_null()) wrongType(key, v, "a table");
    v = Json::object();
  }
  return v;
}

void Settings::replace(Json whole) {
  // The data must stay an object, because the lookups and assignments by key depend on it.
  data_ = whole.is_object() ? std::move(whole) : Json::object();
}

// Numbers count from 1, whichever form the table has: 3 reads index 2 of a list, or the key "3" of
// a map. Zero, negative and too large numbers give nullptr, as does a null entry.
const Json* byNumber(const Json& table, int64_t n) {
  if (table.is_array()) {
    if (n < 1 || static_cast<uint64_t>(n) > table.size()) return nullptr;
    const Json& v = table[static_cast<size_t>(n - 1)];
    return v.is_null() ? nullptr : &v;
  }
  if (table.is_object()) {
    auto it = table.find(std::to_string(n));
    if (it == table.end() || it->is_null()) return nullptr;
    return &*it;
  }
  return nullptr;
}

// A missing value gives the default silently; only a value of another type is reported. asText and
// asFlag follow the same rule.
double asNumber(const Json* v, double def, const std::string& what) {
  if (!v || v->is_null()) return def;
  if (v->is_number()) return v->get<double>();
  wrongType(what, *v, "a number");
  return def;
}

std::string asText(const Json* v, const std::string& def, const std::string& what) {
  if (!v || v->is_null()) return def;
  if (v->is_string()) return v->get<std::string>();
  wrongType(what, *v, "a text");
  return def;
}

bool asFlag(const Json* v, bool def, const std::string& what) {
  if (!v || v->is_null()) return def;
  if (v->is_boolean()) return v->get<bool>();
  wrongType(what, *v, "a boolean");
  return def;
}

std::string encodeJson(const Json& value, int indent) {
  // The replace handler turns invalid UTF-8 into the replacement character; the strict default
  // would throw and lose the whole save.
  return withoutNulls(value).dump(indent, ' ', false, Json::error_handler_t::replace);
}

std::optional<Json> decodeSettings(const std::string& text) {
  bool tooDeep = false;
  // Once the limit is passed, the callback rejects everything that follows, so the deep structure
  // is not built up.
  Json::parser_callback_t cb = [&](int depth, Json::parse_event_t, Json&) {
    if (depth > MAX_DEPTH) tooDeep = true;
    return !tooDeep;
  };
  Json j = Json::parse(text, cb, /*allow_exceptions=*/false);
  if (tooDeep || j.is_discarded() || !j.is_object()) return std::nullopt;
  return withoutNulls(j);
}

std::filesystem::path settingsPath() { return g_folder / prefsFile; }

void installSaveOnExit(engine::Runtime& rt) {
  rt.lifecycle().add([](engine::AppEvent e) {
    if (e == engine::AppEvent::suspend) {
      QV.console("suspending");
      saveDefaults();
    } else if (e == engine::AppEvent::exit) {
      QV.console("exiting");
      saveDefaults();
    }
  });
}

} // namespace common

void loadDefaults(const std::filesystem::path& documentsFolder) {
  using namespace common;
  // The folder is set before anything is read, since settingsPath builds on it. The table is then
  // emptied, so a missing or damaged file leaves no values from an earlier load.
  g_folder = documentsFolder;
  g_folderSet = true;
  lobal.replace(Json::object());
  plainLog("loading state");
  const auto path = settingsPath();
  const auto content = engine::readFile(path);
  if (!content) {
    plainLog("defaults file not found");
  } else if (auto decoded = decodeSettings(*content)) {
    lobal.replace(std::move(*decoded));
  } else {
    // Keep the player's old file for recovery by hand before the next save replaces it.
    std::filesystem::path bad = path;
    bad += ".bad";
    std::string err;
    if (engine::writeFileAtomic(bad, *content, &err))
      plainLog("defaults file could not be read; kept as " + bad.filename().string());
    else
      plainLog("defaults file could not be read, nor kept aside: " + err);
  }
  // Runs last on every path: after a good load it fills only the gaps, and after a failed one it
  // supplies all the defaults.
  setDefaults();
}

void setDefaults() {
  for (const auto& [key, value] : globalist.items())
    if (!lobal.has(key)) lobal.set(key, value);
}

bool saveDefaults() {
  using namespace common;
  plainLog("saving defaults");
  // Without a load the folder is empty and the path would be relative to the working directory, so
  // nothing is written.
  if (!g_folderSet) {
    plainLog("saving defaults: the settings were never loaded");
    return false;
  }
  std::string err;
  if (!engine::writeFileAtomic(settingsPath(), encodeJson(lobal.data()), &err)) {
    plainLog("saving defaults failed: " + err);
    return false;
  }
  return true;
}

void addDefaultItem(const std::string& itemName, common::Json theValue) {
  common::plainLog("Initialising");
  lobal.set(itemName, std::move(theValue));
}
