// The settings table lobal, its forgiving typed reads and its file "Defaults.json".
#include "common/core/settings.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "common/core/app_vars.h"
#include "common/core/qv.h"
#include "engine/runtime/clip.h"
#include "engine/runtime/files.h"
#include "engine/runtime/log.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/same_text.h"

using common::lobal;

namespace common {
common::Settings lobal;
const std::string prefsFile = "Defaults.json";

namespace {

std::filesystem::path g_folder;
bool g_folderSet = false;
// A damaged file that could not be kept aside is the player's only copy: no save replaces it.
bool g_leaveFile = false;

// Copies of damaged files kept side by side: Defaults.json.bad, .bad.1, ... .bad.4.
constexpr int BAD_COPIES = 5;
// Texts the screens show in a line: a currency sign, names.
constexpr size_t SHORT_TEXT = 64;
const char* const SHORT_TEXT_KEYS[] = {"currency", "alias", "partner"};

// The store loads before the console exists, so its lines go to the toolkit's plain log.
void plainLog(const std::string& line) { engine::log::logger("toolkit").info(line); }

const char* typeName(const Json& v) {
  if (v.is_boolean()) return "a boolean";
  if (v.is_number()) return "a number";
  if (v.is_string()) return "a text";
  if (v.is_array()) return "a list";
  if (v.is_object()) return "a map";
  return "no value";
}

void wrongType(std::string_view what, const Json& v, const char* wanted) {
  QV.console("settings: " + (what.empty() ? std::string("value") : std::string(what)) + " holds " +
             typeName(v) + ", not " + wanted + "; using the default");
}

// A key as the object map looks it up, compared in the map's own order (bytes as unsigned
// char, then length, as std::string compares) but inline: keys are short, and the library's
// compare pays for a memcmp call at every node of the walk.
struct KeyView {
  std::string_view text;
};

[[gnu::always_inline]] inline int compareKeys(std::string_view a, std::string_view b) {
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  // Most keys of the table already differ in their first byte.
  if (n > 0 && a[0] != b[0])
    return static_cast<unsigned char>(a[0]) < static_cast<unsigned char>(b[0]) ? -1 : 1;
  size_t i = 0;
  if constexpr (std::endian::native == std::endian::little) {
    // Eight bytes at a time: byte-swapped, the first differing byte decides, as memcmp's does.
    for (; i + 8 <= n; i += 8) {
      uint64_t x, y;
      std::memcpy(&x, a.data() + i, 8);
      std::memcpy(&y, b.data() + i, 8);
      if (x != y) return __builtin_bswap64(x) < __builtin_bswap64(y) ? -1 : 1;
    }
  }
  for (; i < n; ++i) {
    const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

bool operator<(const std::string& a, KeyView b) { return compareKeys(a, b.text) < 0; }
bool operator<(KeyView a, const std::string& b) { return compareKeys(a.text, b) < 0; }

// A number too large for a double (1e400 in a hand-edited file) cannot be written back; it
// counts as no value, like null.
bool noValue(const Json& v) {
  return v.is_null() || (v.is_number_float() && !std::isfinite(v.get<double>()));
}

// Nulls inside maps are "no value" and are not written; lists keep their positions.
Json withoutNulls(const Json& v) {
  if (v.is_object()) {
    Json out = Json::object();
    for (const auto& [k, e] : v.items())
      if (!noValue(e)) out[k] = withoutNulls(e);
    return out;
  }
  if (v.is_array()) {
    Json out = Json::array();
    for (const auto& e : v)
      out.push_back(noValue(e) ? Json() : withoutNulls(e));
    return out;
  }
  return v;
}

// A file nested deeper than this is not a settings file, and would only cost stack later.
constexpr int MAX_DEPTH = 64;

} // namespace

bool Settings::has(std::string_view key) const { return find(key) != nullptr; }

bool Settings::truthy(std::string_view key) const {
  const Json* v = find(key);
  return v && !(v->is_boolean() && !v->get<bool>());
}

const Json* Settings::find(std::string_view key) const {
  // data() hands out the table itself, so it may have been made something else than a map.
  if (!data_.is_object()) return nullptr;
  const auto& entries = data_.get_ref<const Json::object_t&>();
  const auto it = entries.find(KeyView{key});
  if (it == entries.end() || it->second.is_null()) return nullptr;
  return &it->second;
}

void Settings::set(std::string_view key, Json value) {
  if (value.is_null()) {
    remove(key);
    return;
  }
  const Typed k = typedOf(key);
  touched(k);
  // An existing entry is overwritten in place: the map's own insert would build a node first.
  Json* at = k != TYPED_COUNT && copies_[k].found ? copies_[k].entry : nullptr;
  if (!at && data_.is_object()) {
    auto& entries = data_.get_ref<Json::object_t&>();
    const auto it = entries.find(KeyView{key});
    if (it != entries.end()) at = &it->second;
  }
  if (!at) at = &data_[key];
  *at = std::move(value);
  if (k == TYPED_COUNT) return;
  Copy& c = copies_[k];
  c.entry = at;
  c.found = true;
  // A whole number is what integer() reads as it is; anything else is read when asked for,
  // with its console line.
  if (at->is_number_unsigned())
    c.value = static_cast<int64_t>(at->get_ref<const Json::number_unsigned_t&>());
  else if (at->is_number_integer())
    c.value = at->get_ref<const Json::number_integer_t&>();
  else
    return;
  c.counted = true;
}

void Settings::remove(std::string_view key) {
  const Typed k = typedOf(key);
  touched(k);
  if (k != TYPED_COUNT) copies_[k] = Copy{};
  data_.erase(key);
}

double Settings::number(std::string_view key, double def) const {
  return asNumber(find(key), def, key);
}

namespace {
int64_t asInteger(const Json* v, int64_t def, std::string_view what) {
  // Read in place, as get<int64_t> would convert them.
  if (v && v->is_number_unsigned())
    return static_cast<int64_t>(v->get_ref<const Json::number_unsigned_t&>());
  if (v && v->is_number_integer()) return v->get_ref<const Json::number_integer_t&>();
  const double d = asNumber(v, static_cast<double>(def), what);
  if (!std::isfinite(d) || std::fabs(d) > 9.0e18) return def;
  return static_cast<int64_t>(d);
}
} // namespace

int64_t Settings::integer(std::string_view key, int64_t def) const {
  return asInteger(find(key), def, key);
}

std::string Settings::text(std::string_view key, const std::string& def) const {
  return asText(find(key), def, key);
}

bool Settings::flag(std::string_view key, bool def) const { return asFlag(find(key), def, key); }

Json Settings::table(std::string_view key, const Json& def) const {
  const Json* v = find(key);
  if (!v) return def;
  if (v->is_object() || v->is_array()) return *v;
  wrongType(key, *v, "a table");
  return def;
}

Json& Settings::map(std::string_view key) {
  touched(key);
  Json& v = data_[key];
  if (!v.is_object() && !v.is_array()) {
    if (!v.is_null()) wrongType(key, v, "a table");
    v = Json::object();
  }
  return v;
}

void Settings::replace(Json whole) {
  touchedAll();
  data_ = whole.is_object() ? std::move(whole) : Json::object();
}

namespace {
// Of different lengths (typedOf relies on it).
constexpr std::array<std::string_view, 5> TYPED_KEYS = {"decade", "numPlayers", "catasProb",
                                                        "isRHV", "allPriorities"};
} // namespace

Settings::Typed Settings::typedOf(std::string_view key) {
  static_assert(TYPED_KEYS.size() == TYPED_COUNT);
  // Every write asks: the keys differ in length, so one compare at most.
  for (size_t k = 0; k < TYPED_COUNT; ++k)
    if (key.size() == TYPED_KEYS[k].size())
      return engine::sameText(key, TYPED_KEYS[k]) ? static_cast<Typed>(k) : TYPED_COUNT;
  return TYPED_COUNT;
}

const Json* Settings::lookUp(Typed k) const {
  Copy& c = copies_[k];
  c.entry = nullptr;
  if (data_.is_object()) {
    // The entry itself, null or not: find() would hide a null one.
    auto& entries = const_cast<Json&>(data_).get_ref<Json::object_t&>();
    const auto it = entries.find(KeyView{TYPED_KEYS[k]});
    if (it != entries.end()) c.entry = &it->second;
  }
  c.found = true;
  return c.entry;
}

int64_t Settings::recount(Typed k) const {
  Copy& c = copies_[k];
  c.value = asInteger(entry(k), 1, TYPED_KEYS[k]);
  c.counted = true;
  return c.value;
}

bool Settings::allPriorities() const {
  return asFlag(entry(ALL_PRIORITIES), false, TYPED_KEYS[ALL_PRIORITIES]);
}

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

double asNumber(const Json* v, double def, std::string_view what) {
  if (!v || v->is_null()) return def;
  if (v->is_number()) return v->get<double>();
  wrongType(what, *v, "a number");
  return def;
}

std::string asText(const Json* v, const std::string& def, std::string_view what) {
  if (!v || v->is_null()) return def;
  if (v->is_string()) return v->get<std::string>();
  wrongType(what, *v, "a text");
  return def;
}

bool asFlag(const Json* v, bool def, std::string_view what) {
  if (!v || v->is_null()) return def;
  if (v->is_boolean()) return v->get<bool>();
  wrongType(what, *v, "a boolean");
  return def;
}

std::string encodeJson(const Json& value, int indent) {
  return withoutNulls(value).dump(indent, ' ', false, Json::error_handler_t::replace);
}

namespace {

// Every number token outside strings that no double can hold (1e400, a 100,000-digit number)
// becomes null, which counts as no value; whether any did is told through `replaced`.
std::string withoutHugeNumbers(const std::string& text, bool& replaced) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '"') {
      size_t j = i + 1;
      while (j < text.size() && text[j] != '"')
        j += text[j] == '\\' ? 2 : 1;
      j = std::min(j + 1, text.size());
      out.append(text, i, j - i);
      i = j;
    } else if (c == '-' || (c >= '0' && c <= '9')) {
      size_t j = i;
      while (j < text.size() &&
             (std::isdigit(static_cast<unsigned char>(text[j])) || std::strchr("+-.eE", text[j])))
        ++j;
      double v = 0;
      const auto r = std::from_chars(text.data() + i, text.data() + j, v);
      if (r.ec == std::errc::result_out_of_range && r.ptr == text.data() + j) {
        out += "null";
        replaced = true;
      } else {
        out.append(text, i, j - i);
      }
      i = j;
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

} // namespace

std::optional<Json> decodeSettings(const std::string& text, bool* dropped) {
  if (dropped) *dropped = false;
  auto parse = [](const std::string& t) -> std::optional<Json> {
    bool tooDeep = false;
    Json::parser_callback_t cb = [&](int depth, Json::parse_event_t, Json&) {
      if (depth > MAX_DEPTH) tooDeep = true;
      return !tooDeep;
    };
    Json j = Json::parse(t, cb, /*allow_exceptions=*/false);
    if (tooDeep || j.is_discarded() || !j.is_object()) return std::nullopt;
    return withoutNulls(j);
  };
  if (auto j = parse(text)) return j;
  // The reader refuses the whole file for one number out of range; that value alone is lost.
  bool replaced = false;
  const std::string mended = withoutHugeNumbers(text, replaced);
  if (!replaced) return std::nullopt;
  auto j = parse(mended);
  if (j && dropped) *dropped = true;
  return j;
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

namespace {

// Keeps a damaged file's content beside the settings file, in the first free copy name, or
// over the oldest copy when all are taken. The name of the copy, or why it could not be kept.
engine::Result<std::string> keepAside(const std::filesystem::path& path,
                                      const std::string& content) {
  namespace fs = std::filesystem;
  fs::path chosen, oldest;
  fs::file_time_type oldestTime = fs::file_time_type::max();
  for (int i = 0; i < common::BAD_COPIES && chosen.empty(); ++i) {
    fs::path p = path;
    p += i == 0 ? std::string(".bad") : ".bad." + std::to_string(i);
    std::error_code ec;
    const auto st = fs::symlink_status(p, ec);
    if (!fs::exists(st)) {
      chosen = p;
    } else if (fs::is_regular_file(st)) {
      const auto t = fs::last_write_time(p, ec);
      if (!ec && t < oldestTime) oldestTime = t, oldest = p;
    }
  }
  if (chosen.empty()) chosen = oldest;
  if (chosen.empty())
    return engine::fail("every name from " + path.filename().string() + ".bad on is taken");
  if (auto written = engine::writeFileAtomic(chosen, content); !written)
    return engine::fail(written.error());
  return chosen.filename().string();
}

} // namespace

void loadDefaults(const std::filesystem::path& documentsFolder) {
  using namespace common;
  g_folder = documentsFolder;
  g_folderSet = true;
  g_leaveFile = false;
  lobal.replace(Json::object());
  plainLog("loading state");
  const auto path = settingsPath();
  if (const int stale = engine::removeStaleTemporaries(path))
    plainLog("removed " + std::to_string(stale) + " temporary file(s) of killed saves");
  const auto content = engine::readFile(path);
  bool dropped = false;
  if (!content) {
    plainLog("defaults file not found");
  } else if (auto decoded = decodeSettings(*content, &dropped); decoded && !dropped) {
    lobal.replace(std::move(*decoded));
  } else {
    if (decoded) lobal.replace(std::move(*decoded));
    // Keep the player's old file for recovery by hand before the next save replaces it.
    const std::string what =
        dropped ? "held numbers out of range, which take their defaults" : "could not be read";
    if (const auto kept = keepAside(path, *content)) {
      plainLog("defaults file " + what + "; kept as " + *kept);
    } else {
      g_leaveFile = true;
      plainLog("defaults file " + what + ", nor kept aside (" + kept.error() +
               "); running on defaults and leaving the file as it is");
    }
  }
  // Texts shown in a line of the screens; a hand-edited megabyte would freeze them.
  for (const char* key : SHORT_TEXT_KEYS)
    if (const Json* v = lobal.find(key); v && v->is_string())
      lobal.set(key, engine::clipUtf8(v->get<std::string>(), SHORT_TEXT));
  setDefaults();
}

void setDefaults() {
  for (const auto& [key, value] : common::globalist.items())
    if (!lobal.has(key)) lobal.set(key, value);
}

engine::Result<void> saveDefaults() {
  using namespace common;
  plainLog("saving defaults");
  if (!g_folderSet) {
    plainLog("saving defaults: the settings were never loaded");
    return engine::fail("the settings were never loaded");
  }
  if (g_leaveFile) return engine::fail("the settings file is left as it was found");
  auto written = engine::writeFileAtomic(settingsPath(), encodeJson(lobal.data()));
  if (!written) plainLog("saving defaults failed: " + written.error());
  return written;
}

void addDefaultItem(const std::string& itemName, common::Json theValue) {
  common::plainLog("Initialising");
  lobal.set(itemName, std::move(theValue));
}
