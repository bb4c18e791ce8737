// The utility table `QV` (its non-visual part): console log, settings helpers, the die and
// identifiers, list, text, number and colour helpers, data files. Its display operations are
// declared with runtime types only and defined in the velbora_common library.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/core/qv_panels.h"
#include "engine/runtime/object.h"
#include "engine/runtime/random.h"
#include "engine/runtime/timers.h"

namespace engine {
class Runtime;
enum class Dir;
} // namespace engine

namespace common {

// Nearest whole number, an exact half going up (towards positive infinity): the rounding of
// decimalPlaces. x - floor(x) is exact, unlike floor(x + 0.5), which rounds
// 0.49999999999999994 up. Inline, since the model rounds with it on its per-decade path.
inline double roundHalfUp(double x) {
  double r = std::floor(x);
  if (x - r >= 0.5) r += 1;
  return r;
}

using Json = nlohmann::json;
using RGBA = std::array<double, 4>; // red, green, blue, alpha in 0..1
using RGB = std::array<double, 3>;

// The panels, dialogs and controls of the table (alerts, touch mask, message windows...) are
// members of QVPanels, declared in their own header with the same rule: no display types.
// The app's name: the platform's, else the global appName, else BackupAPPName, else the maker's.
std::string settleAppName(const std::string& platform, const std::string& global,
                          const std::string& backup);

class QVTable : public QVPanels {
public:
  QVTable();

  // Binds the table to the runtime (generator, clock, folders, bus, system information). The
  // composition root calls it once; tests call it with a headless runtime. Calling it again
  // rebinds (a test's fresh runtime) and clears the console log.
  void setUp(engine::Runtime& rt);
  engine::Runtime* runtime() const { return rt_; }

  // ---- fields
  std::string appName = "Velbora";
  std::string consoleLog; // the run's first 5000 bytes of console lines, each after a "\n"
  int64_t imgError = 0;   // failed pictures of the image loader's batch
  std::vector<std::string> tinyFiles; // paths of tiny pictures found by checkTinyImage
  // Opens an http or https address in the system browser; set by the app. Returns success.
  std::function<bool(const std::string&)> browserHook;
  // Saves the screen into the device's photo album; set by the app. Returns success.
  std::function<bool()> photoCapture;

  // ---- console and debug output
  // Whether console lines are shown (and kept): debugging on, a browser host, or a developer
  // device. Callers on hot paths ask first, so they build no line nobody will see.
  bool consoleShows() const;
  void console(const std::string& msg);
  void console(double num);
  // Developer counter (simulator or developer mode only): no argument adds 1 and logs it, a
  // number sets and logs it, true resets it silently.
  void debug();
  void debug(int64_t value);
  void debug(bool reset);
  int64_t debugCount() const { return debugCounter_; }
  // The hidden tap gesture that switches developer mode: more than four events, each within
  // 120 ms (300 ms on Windows) of the previous one. Every event counts; returns true.
  bool recognizeDeveloperTaps();

  // ---- settings helpers
  // Gives lobal[item] (or lobal[item][item2]) `val` when it is absent or false; a null or
  // false `val` means 0. Does not save.
  void ensureGlobal(const std::string& item, Json val = nullptr,
                    const std::optional<std::string>& item2 = std::nullopt);
  // Makes tab a map, first inside it, and second and third below when given (each only when
  // absent or false). Returns tab.
  Json& ensureTable(Json& tab, const std::string& first,
                    const std::optional<std::string>& second = std::nullopt,
                    const std::optional<std::string>& third = std::nullopt);

  // ---- the die and identifiers
  // A whole number from 1 to max from the runtime's generator; a max below 1 gives 1 and a
  // console line.
  int64_t random(int64_t max);
  double randomVariation(double mid, double variation);
  Json& shuffleArray(Json& array);
  template <class T> std::vector<T>& shuffleArray(std::vector<T>& array);
  // The one shuffle of both forms above: any sequence with size() and operator[].
  template <class Seq> Seq& shuffleSequence(Seq& array);
  // context, the wall-clock seconds and random(999): "VL17000000007".
  std::string fetchUID(const std::string& context);
  std::string fetchUID2(const std::string& context);
  std::string uuid();
  // A whole number from 1 to max from the identifiers' stream (never the die's).
  int64_t idDraw(int64_t max);

  // ---- numbers
  double decimalPlaces(double num, int places = 2) const;
  double forceRange(double val, double min, double max) const;
  double forceRange(const Json& val, const Json& min, const Json& max) const; // digit texts too
  std::string commasNum(double num) const;
  std::string plur(double num) const;
  std::string zero(double num) const;
  // Lengths for a short screen side of 1080, scaled to the current content.
  double rat(double pixs) const;
  double scaleToFillScreen(double width, double height) const;

  // ---- texts (byte by byte)
  // Literal separator; nothing for the empty separator.
  std::optional<std::vector<std::string>> split(const std::string& str,
                                                const std::string& pattern) const;
  std::string trim(const std::string& s) const;
  std::string trimString(const std::string& str, int64_t lnth) const;
  std::string urlEncode(const std::string& str) const;
  std::string url_encode(const std::string& str) const;
  std::string url_decode(const std::string& str) const;
  std::string stripHTML(const std::string& strng) const;
  std::optional<size_t> isUpper(const std::string& str) const; // position from 1
  std::string encode64(const std::string& data) const;
  std::string decode64(const std::string& data) const;
  // The UTF-8 bytes of a code point; nothing (and a console line) for surrogates and values
  // beyond the last code point.
  std::optional<std::string> getUTF8(int64_t num);
  // arr[idx1][idx2] when it has a non-empty text form, else "[...]" ("default_icon.png" for
  // an image). idx1 is a key or a position from 1.
  std::string Safe(const Json& arr, const Json& idx1, const std::string& idx2) const;

  // ---- time
  std::string secondsToClock(double sSeconds) const;
  std::string sec2HMS(const Json& sSeconds) const;
  std::string convertToTime(double num) const;
  void cancel(std::optional<engine::TimerId> tmr);
  void startTimer();
  int64_t stopTimer();

  // ---- lists and maps (JSON lists are counted from 1, as the game counts)
  int64_t isInArray(const Json& arr,
                    const Json& val) const;                // position of the last match, 0 for none
  Json isInArrayK(const Json& arr, const Json& val) const; // the key, or false
  Json& removeItemFromSet(Json& set, const Json& item) const;
  Json& deleteFromArray(Json& t, const Json& val) const;
  Json getKeys(const Json& arr) const;  // keys of a map (not ""), 1..n of a list
  bool emptySet(const Json& set) const; // false for a value that is not a table
  Json& push(Json& tab, Json item) const;
  Json pop(Json& tab) const;
  Json& queuePush(Json& queue, Json val) const;
  Json queuePop(Json& queue) const; // null when empty
  Json removeDuplicates(const Json& t) const;
  Json& removeEmpties(Json& t) const;
  double sumArray(const Json& arr) const;
  double getAve(const Json& set) const;
  std::string table2String(const Json& tab) const;
  std::string Arr2S(const Json& arr) const;
  Json jsonCopy(const Json& arr) const;
  Json deepCopy(const Json& o) const { return o; }
  bool equalArrays(const Json& arr1, const Json& arr2) const;
  Json merge(const Json& t1, const Json& t2) const;
  Json mergeDict(const Json& t1, const Json& t2) const;
  Json subsetArray(const Json& arr, int64_t fst, int64_t snd) const;
  Json min(Json& arr) const;
  Json max(Json& arr) const;
  std::pair<Json, Json> splitArray(const Json& arr) const;

  // The same for the model's typed containers.
  template <class T, class U> int64_t isInArray(const std::vector<T>& arr, const U& val) const;
  template <class T, class U>
  std::vector<T>& removeItemFromSet(std::vector<T>& set, const U& item) const;
  template <class T, class U>
  std::vector<T>& deleteFromArray(std::vector<T>& t, const U& val) const;
  template <class K, class V, class C> std::vector<K> getKeys(const std::map<K, V, C>& m) const;
  template <class C> bool emptySet(const C& c) const { return std::empty(c); }
  // Values are copied whole (no table is shared in C++), so a copy is always independent.
  template <class T> T copyArray(const T& object) const { return object; }
  template <class T> std::vector<T>& queuePush(std::vector<T>& queue, T val) const;
  template <class T> std::optional<T> queuePop(std::vector<T>& queue) const;

  // ---- colours
  bool isDark(const std::vector<double>& tcol) const;
  bool isDark(const std::string& hex) const;
  RGBA convHexColor(const std::optional<std::string>& hex = std::nullopt,
                    std::optional<double> alp = std::nullopt) const;
  RGBA hColSet(const std::optional<std::string>& hex = std::nullopt,
               std::optional<double> alp = std::nullopt) const;
  RGB getColor(const std::vector<double>& arr) const;
  RGBA convRGBColor(const std::vector<double>& rgb, std::optional<double> alp = std::nullopt) const;
  std::string convDecimal2HexColor(const std::vector<double>& decimset) const;
  RGB getAntiAlias(const std::vector<double>& color1, const std::vector<double>& colorb) const;
  std::string ensureColorHex(const std::string& hnum) const;

  // ---- platform
  // Opens http and https addresses only, through browserHook; anything else is refused with a
  // console line. Returns whether the browser was asked.
  bool openURL(const std::string& url);
  // Captures the screen into the device's photo album, leaving no copy on screen. Returns true
  // (a tap handler's answer); a capture that fails writes a console line.
  bool screenCapture();
  // Does nothing: the platform's own back button is never drawn.
  void showBackButton() {}

  // ---- data files (plain file names only: a "/" or ".." is refused with a console line)
  using Records = std::vector<std::map<std::string, std::string>>;
  Records parseCSVFile(const std::string& tname, std::optional<engine::Dir> dir = std::nullopt,
                       const std::string& predir = "", bool nolower = false);
  Records parseCSVFile2(const std::string& tname, std::optional<engine::Dir> dir = std::nullopt,
                        const std::string& predir = "", bool nolower = false);
  // Returns whether the file was written (no caller needs it; tests do).
  bool saveDataFile(const std::string& tname, const Json& variable,
                    std::optional<engine::Dir> dir = std::nullopt, bool nodata = false);
  std::vector<std::string> getFileList(const std::string& pattern,
                                       std::optional<engine::Dir> direct = std::nullopt);
  bool copyFile(const std::string& fname, engine::Dir fdir, engine::Dir tdir);
  // tname with blanks made "_" plus ".json" (nodata) or "_data.json", in dir (documents when
  // absent). makelist wraps the text in "[" and "]", so a file of comma-separated values reads
  // as one list; every "null," becomes "0,". Nothing when the file cannot be read or decoded.
  std::optional<Json> loadDataFile(const std::string& tname,
                                   std::optional<engine::Dir> dir = std::nullopt,
                                   bool nodata = false, bool makelist = false);

  // Alerts of this table are shown by the display part; until it is attached, they become
  // console lines. (head, message)
  std::function<void(const std::string&, const std::string&)> alertHook;

  // ---- display part. Display objects travel as engine::ObjectRef (a runtime type), so this
  // header names no display type; the operations are defined in velbora_common, and code
  // that links only velbora_common_core (the model) cannot call them.
  // Overlay slots: each holds the group of at most one open window; owners empty them.
  engine::ObjectRef messageGroup, helpGroup, pauseGroup, alertGroup, pickerGroup;
  std::vector<engine::ObjectRef> menuBar;
  // Removes a display object from the screen and its group; an absent or removed one is
  // ignored. The caller's reference is not cleared.
  void remove(const engine::ObjectRef& item);
  // hide(obj) and hide(obj, true) hide, hide(obj, false) shows; unhide the other way round.
  void hide(const engine::ObjectRef& sprite, bool direction = true);
  void unhide(const engine::ObjectRef& sprite, bool direction = true);
  // Shows msg in the developer message lines (the text objects below, when they exist).
  void debMsg(const std::string& msg);
  engine::ObjectRef debugMsg, QVconsoleMessages, consoleMessages;
  // Sets a text object's text; connectDisplay fills it, so console can show its line in
  // consoleMessages in developer mode.
  std::function<void(const engine::ObjectRef&, const std::string&)> setObjectText;

private:
  engine::Random& generator();
  int64_t randomBelowOne(int64_t max);
  void alertOrLog(const std::string& head, const std::string& msg);
  bool plainName(const std::string& name, const char* op);

  engine::Runtime* rt_ = nullptr;
  engine::Random fallback_; // only before setUp, so a misuse does not crash
  engine::Random idRandom_; // identifiers draw here, never reseeding the app's generator
  int64_t debugCounter_ = 0;
  int64_t tapLast_ = 0, tapCount_ = 0;
};

// The user id from its parts: context, seconds, the draw rounded to a whole number.
std::string makeUID(const std::string& context, int64_t seconds, int64_t draw);

// The text the data-file decoder is given for a file's text; the rules of loadDataFile.
std::string dataFileText(std::string text, bool makelist);

// CSV splitting, the parts the file readers are made of (pure; tests and the fuzz target use
// them directly).
std::vector<std::string> parseCSVLine(const std::string& line, char sep = ',');
// A whole file's text as the readers see it; markLineEnds is the second reader's "@@" rule.
// pieces, when given, receives the number of record pieces (for the console line).
QVTable::Records parseCSVText(const std::string& text, bool nolower, bool markLineEnds,
                              size_t* pieces = nullptr);

// ---- inline templates

template <class T> std::vector<T>& QVTable::shuffleArray(std::vector<T>& array) {
  return shuffleSequence(array);
}

template <class Seq> Seq& QVTable::shuffleSequence(Seq& array) {
  const int64_t n = static_cast<int64_t>(array.size());
  if (n < 2) return array;
  for (int64_t i = n; i >= 1; --i) {
    const int64_t j = random(n - 1);
    std::swap(array[static_cast<size_t>(i - 1)], array[static_cast<size_t>(j - 1)]);
  }
  return array;
}

template <class T, class U>
int64_t QVTable::isInArray(const std::vector<T>& arr, const U& val) const {
  int64_t found = 0;
  for (size_t i = 0; i < arr.size(); ++i)
    if (arr[i] == val) found = static_cast<int64_t>(i) + 1;
  return found;
}

template <class T, class U>
std::vector<T>& QVTable::removeItemFromSet(std::vector<T>& set, const U& item) const {
  // The length is taken once and the walk does not look again at the entry that moves into
  // a removed one's place.
  const size_t n = set.size();
  for (size_t i = 0; i < n && i < set.size(); ++i)
    if (set[i] == item) set.erase(set.begin() + static_cast<std::ptrdiff_t>(i));
  return set;
}

template <class T, class U>
std::vector<T>& QVTable::deleteFromArray(std::vector<T>& t, const U& val) const {
  for (size_t i = 0; i < t.size(); ++i)
    if (t[i] == val) t.erase(t.begin() + static_cast<std::ptrdiff_t>(i));
  return t;
}

template <class K, class V, class C>
std::vector<K> QVTable::getKeys(const std::map<K, V, C>& m) const {
  std::vector<K> keys;
  for (const auto& [k, v] : m) {
    if constexpr (std::is_convertible_v<K, std::string>) {
      if (std::string(k).empty()) continue;
    }
    keys.push_back(k);
  }
  return keys;
}

template <class T> std::vector<T>& QVTable::queuePush(std::vector<T>& queue, T val) const {
  queue.insert(queue.begin(), std::move(val));
  return queue;
}

template <class T> std::optional<T> QVTable::queuePop(std::vector<T>& queue) const {
  if (queue.empty()) return std::nullopt;
  T v = std::move(queue.back());
  queue.pop_back();
  return v;
}

} // namespace common

extern common::QVTable QV;

// Global helpers every module uses.
extern bool DEBUG;
inline bool db() { return DEBUG; }
inline void setDebug(bool val) { DEBUG = val; }
// rnd(num, dec): num rounded to dec places, halves towards positive infinity.
double rnd(double num, int dec = 2);

// Stopwatch of QV: whole seconds of the last measurement, and the running start.
extern int64_t numSecs;
extern std::optional<int64_t> QVstartTime;

// The text form of a value: whole numbers without a point, others with up to 14 significant
// digits, booleans as "true"/"false".
std::string str(double value);
std::string str(const std::string& value);
std::string str(const char* value);
std::string str(const common::Json& value);
template <class T>
requires std::is_arithmetic_v<T> &&(!std::is_same_v<T, double>)std::string str(T value) {
  if constexpr (std::is_same_v<T, bool>)
    return value ? "true" : "false";
  else
    return str(static_cast<double>(value));
}
