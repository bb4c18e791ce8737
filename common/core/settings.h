// The persisted settings `lobal`: a JSON object with the meaning of a dynamic table, and its
// file "Defaults.json" in the documents folder.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/runtime/result.h"

namespace engine {
class Runtime;
}

namespace common {

using Json = nlohmann::json;

// A key has a value or is absent. false, 0 and "" are values; JSON null stands for "no value"
// (setting it removes the key, and nulls inside maps are dropped when the table is saved).
// Typed reads never throw: a value of another type gives the caller's default and a console
// line, because the file is outside input (hand-edited or damaged).
class Settings {
public:
  // The whole table, always a JSON object.
  Json& data() {
    touchedAll();
    return data_;
  }
  const Json& data() const { return data_; }

  // The entry, created as "no value" when absent, for writes and nested tables:
  // lobal["prio"]["Alhambra"] = 3. Reading an absent key this way leaves a null behind, which
  // counts as absent and is never saved.
  Json& operator[](const std::string& key) {
    touched(key);
    return data_[key];
  }

  // Keys are read as string views: a literal or a std::string is looked up without a copy, on
  // the hot paths of a simulated game as much as on a screen.
  bool has(std::string_view key) const;         // has a value (false, 0 and "" included)
  bool truthy(std::string_view key) const;      // has a value other than false
  const Json* find(std::string_view key) const; // nullptr when absent
  void set(std::string_view key, Json value);   // a null value removes the key
  void remove(std::string_view key);

  double number(std::string_view key, double def = 0) const;
  int64_t integer(std::string_view key, int64_t def = 0) const; // a number, truncated
  std::string text(std::string_view key, const std::string& def = "") const;
  bool flag(std::string_view key, bool def = false) const;
  // A copy of a nested list or map; `def` when absent or not a table.
  Json table(std::string_view key, const Json& def = Json::object()) const;
  // The nested map under key, made a map when it is absent or not a table.
  Json& map(std::string_view key);

  // Replaces the whole table; anything but an object gives the empty map.
  void replace(Json whole);

  // The settings a decade step reads again and again, without a look-up in the table. Writes
  // go to the table as for any key, so the file and every other reader see the same value;
  // each of these keeps where its entry sits in the table, and the two counts also keep their
  // value, refreshed by every write that may change it.
  // As integer(key, 1) gives them:
  int64_t decade() const { return count(DECADE); }
  int64_t numPlayers() const { return count(NUM_PLAYERS); }
  // As find("catasProb"), has("isRHV") and flag("allPriorities") give them:
  const Json* catasProb() const { return entry(CATAS_PROB); }
  bool isRHV() const { return entry(IS_RHV) != nullptr; }
  bool allPriorities() const;
  // Moves on whenever any key but decade and numPlayers may have been written, so that a
  // reader can keep what it took from the table for as long as this stays the same.
  uint64_t otherWrites() const { return otherWrites_; }

  Settings() = default;
  // A copy or a move takes the table; where entries sit is looked up again.
  Settings(const Settings& other) : data_(other.data_), otherWrites_(other.otherWrites_) {}
  Settings(Settings&& other) noexcept
      : data_(std::move(other.data_)), otherWrites_(other.otherWrites_) {
    other.touchedAll();
  }
  Settings& operator=(const Settings& other) {
    if (this != &other) replace(other.data_);
    return *this;
  }
  Settings& operator=(Settings&& other) noexcept {
    if (this != &other) {
      touchedAll();
      data_ = std::move(other.data_);
      other.touchedAll();
    }
    return *this;
  }

private:
  enum Typed : uint8_t { DECADE, NUM_PLAYERS, CATAS_PROB, IS_RHV, ALL_PRIORITIES, TYPED_COUNT };
  struct Copy {
    // The key's entry in the table (it may hold null); nullptr when the key is absent. A map's
    // entry stays where it is until it is erased, which only remove, replace and data() do.
    Json* entry = nullptr;
    bool found = false;   // entry is what a look-up would give now
    int64_t value = 0;    // the count, for decade and numPlayers
    bool counted = false; // value is what integer(key, 1) would give now
  };
  static Typed typedOf(std::string_view key);
  const Json* entry(Typed k) const {
    const Copy& c = copies_[k];
    const Json* e = c.found ? c.entry : lookUp(k);
    return e && !e->is_null() ? e : nullptr;
  }
  const Json* lookUp(Typed k) const;
  int64_t count(Typed k) const { return copies_[k].counted ? copies_[k].value : recount(k); }
  int64_t recount(Typed k) const;
  // Before any write of the key: its value may change, and a key that was absent may get an
  // entry.
  void touched(std::string_view key) { touched(typedOf(key)); }
  void touched(Typed k) {
    if (k != DECADE && k != NUM_PLAYERS) ++otherWrites_;
    if (k == TYPED_COUNT) return;
    copies_[k].counted = false;
    if (!copies_[k].entry) copies_[k].found = false;
  }
  void touchedAll() {
    for (Copy& c : copies_)
      c = Copy{};
    ++otherWrites_;
  }

  Json data_ = Json::object();
  mutable std::array<Copy, TYPED_COUNT> copies_{};
  uint64_t otherWrites_ = 0;
};

// Entries of a table that a part indexes by number: a JSON list (1-based, as the game counts)
// or a map whose keys came back from the file as texts ("1", "2", ...). nullptr when absent.
const Json* byNumber(const Json& table, int64_t n);

// Typed reads of any JSON value, with the same forgiving rules as Settings; `what` names the
// value in the console line written on a wrong type.
double asNumber(const Json* v, double def, std::string_view what = {});
std::string asText(const Json* v, const std::string& def, std::string_view what = {});
bool asFlag(const Json* v, bool def, std::string_view what = {});

// JSON text that never throws: invalid UTF-8 is replaced, nulls inside maps are dropped.
std::string encodeJson(const Json& value, int indent = -1);
// The decoded settings file, or nothing when the text is not a JSON object (damaged, cut,
// empty, a list, nested absurdly deep). A number out of range counts as no value; `dropped`
// tells whether any was.
std::optional<Json> decodeSettings(const std::string& text, bool* dropped = nullptr);

// Where the store reads and writes; set by loadDefaults.
std::filesystem::path settingsPath();

// Registers the save on suspend and exit with the runtime's lifecycle.
void installSaveOnExit(engine::Runtime& rt);

extern common::Settings lobal;
extern const std::string prefsFile; // "Defaults.json"
} // namespace common

// Reads "Defaults.json" from the documents folder into lobal and fills the defaults. A file
// that cannot be decoded to a map, or that lost numbers out of range, is kept aside as
// "Defaults.json.bad" (then .bad.1 to .bad.4, the oldest copy replaced when all are taken).
// When it cannot be kept aside the run goes on and no save replaces it. Temporary files of
// killed saves are removed; the currency and names are cut to 64 characters.
void loadDefaults(const std::filesystem::path& documentsFolder);
// Copies into lobal every globalist key that it lacks (a stored false, 0 or "" stays).
void setDefaults();
// Writes the whole of lobal atomically; a failed write leaves the old file and keeps the table
// in memory. Fails, with the reason, when the file was not written.
engine::Result<void> saveDefaults();
// Sets lobal[itemName] without saving.
void addDefaultItem(const std::string& itemName, common::Json theValue);
