// The utility table's non-visual part, common::QVTable: console log, settings helpers, the die
// and identifiers, the platform calls, the stopwatch, data files, and forwards to the modules
// of texts, lists, colours and identifiers. It declares no display call: those belong to the
// display table of common/ui/qv.h. Include common/core/qv.h (code without a display) or
// common/ui/qv.h (the screens) for the name `QV`; headers include this one.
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

#include "common/core/colours.h"
#include "common/core/identifiers.h"
#include "common/core/lists.h"
#include "common/core/text.h"
#include "engine/runtime/object.h"
#include "engine/runtime/random.h"
#include "engine/runtime/timers.h"

namespace engine {
class Runtime;
enum class Dir;
} // namespace engine

namespace common {

// The panels, dialogs and controls (alerts, touch mask, message windows...) belong to the
// display table of common/ui/qv.h, not to this part.
// The app's name: the platform's, else the global appName, else BackupAPPName, else the maker's.
std::string settleAppName(const std::string& platform, const std::string& global,
                          const std::string& backup);

class QVTable {
public:
  // Every field is static, so it lives once (defined in qv.cpp): the display table
  // (common/ui/qv.h) derives from this one and shares it, so the core's view and the
  // screens' view of QV are the same table.
  constexpr QVTable() = default;
  QVTable(const QVTable&) = delete;
  QVTable& operator=(const QVTable&) = delete;

  // Binds the table to the runtime (generator, clock, folders, bus, system information). The
  // composition root calls it once; tests call it with a headless runtime. Calling it again
  // rebinds (a test's fresh runtime) and clears the console log.
  void setUp(engine::Runtime& rt);
  engine::Runtime* runtime() const { return rt_; }

  // ---- fields
  static std::string appName; // "Velbora" until setUp settles it
  // The run's first 5000 bytes of console lines, each after a "\n".
  static std::string consoleLog;
  static int64_t imgError; // failed pictures of the image loader's batch
  // Paths of tiny pictures found by checkTinyImage.
  static std::vector<std::string> tinyFiles;
  // Opens an http or https address in the system browser; set by the app. Returns success.
  static std::function<bool(const std::string&)> browserHook;
  // Saves the screen into the device's photo album; set by the app. Returns success.
  static std::function<bool()> photoCapture;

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
  std::string uuid() { return ids_.uuid(); }
  // A whole number from 1 to max from the identifiers' stream (never the die's).
  int64_t idDraw(int64_t max) { return ids_.draw(max); }

  // ---- numbers (text.h)
  double decimalPlaces(double num, int places = 2) const {
    return text::decimalPlaces(num, places);
  }
  double forceRange(double val, double min, double max) const {
    return text::forceRange(val, min, max);
  }
  double forceRange(const Json& val, const Json& min, const Json& max) const {
    return text::forceRange(val, min, max);
  }
  std::string commasNum(double num) const { return text::commasNum(num); }
  std::string plur(double num) const { return text::plur(num); }
  std::string zero(double num) const { return text::zero(num); }
  // Lengths for a short screen side of 1080, scaled to the current content.
  double rat(double pixs) const;
  double scaleToFillScreen(double width, double height) const;

  // ---- texts, byte by byte (text.h)
  std::optional<std::vector<std::string>> split(const std::string& str,
                                                const std::string& pattern) const {
    return text::split(str, pattern);
  }
  std::string trim(const std::string& s) const { return text::trim(s); }
  std::string trimString(const std::string& str, int64_t lnth) const {
    return text::trimString(str, lnth);
  }
  std::string urlEncode(const std::string& str) const { return text::urlEncode(str); }
  std::string url_encode(const std::string& str) const { return text::url_encode(str); }
  std::string url_decode(const std::string& str) const { return text::url_decode(str); }
  std::string stripHTML(const std::string& strng) const { return text::stripHTML(strng); }
  std::optional<size_t> isUpper(const std::string& str) const { return text::isUpper(str); }
  std::string encode64(const std::string& data) const { return text::encode64(data); }
  std::string decode64(const std::string& data) const { return text::decode64(data); }
  std::optional<std::string> getUTF8(int64_t num) { return text::getUTF8(num); }
  std::string Safe(const Json& arr, const Json& idx1, const std::string& idx2) const {
    return text::Safe(arr, idx1, idx2);
  }

  // ---- time
  std::string secondsToClock(double sSeconds) const { return text::secondsToClock(sSeconds); }
  std::string sec2HMS(const Json& sSeconds) const { return text::sec2HMS(sSeconds); }
  std::string convertToTime(double num) const { return text::convertToTime(num); }
  void cancel(std::optional<engine::TimerId> tmr);
  void startTimer();
  int64_t stopTimer();

  // ---- lists and maps (lists.h; JSON lists are counted from 1, as the game counts)
  int64_t isInArray(const Json& arr, const Json& val) const { return lists::isInArray(arr, val); }
  Json isInArrayK(const Json& arr, const Json& val) const { return lists::isInArrayK(arr, val); }
  Json& removeItemFromSet(Json& set, const Json& item) const {
    return lists::removeItemFromSet(set, item);
  }
  Json& deleteFromArray(Json& t, const Json& val) const { return lists::deleteFromArray(t, val); }
  Json getKeys(const Json& arr) const { return lists::getKeys(arr); }
  bool emptySet(const Json& set) const { return lists::emptySet(set); }
  Json& push(Json& tab, Json item) const { return lists::push(tab, std::move(item)); }
  Json pop(Json& tab) const { return lists::pop(tab); }
  Json& queuePush(Json& queue, Json val) const { return lists::queuePush(queue, std::move(val)); }
  Json queuePop(Json& queue) const { return lists::queuePop(queue); }
  Json removeDuplicates(const Json& t) const { return lists::removeDuplicates(t); }
  Json& removeEmpties(Json& t) const { return lists::removeEmpties(t); }
  double sumArray(const Json& arr) const { return lists::sumArray(arr); }
  double getAve(const Json& set) const { return lists::getAve(set); }
  std::string table2String(const Json& tab) const { return lists::table2String(tab); }
  std::string Arr2S(const Json& arr) const { return lists::Arr2S(arr); }
  Json jsonCopy(const Json& arr) const { return lists::jsonCopy(arr); }
  bool equalArrays(const Json& arr1, const Json& arr2) const {
    return lists::equalArrays(arr1, arr2);
  }
  Json merge(const Json& t1, const Json& t2) const { return lists::merge(t1, t2); }
  Json mergeDict(const Json& t1, const Json& t2) const { return lists::mergeDict(t1, t2); }
  Json subsetArray(const Json& arr, int64_t fst, int64_t snd) const {
    return lists::subsetArray(arr, fst, snd);
  }
  Json min(Json& arr) const { return lists::min(arr); }
  Json max(Json& arr) const { return lists::max(arr); }
  std::pair<Json, Json> splitArray(const Json& arr) const { return lists::splitArray(arr); }

  // The same for the model's typed containers.
  template <class T, class U> int64_t isInArray(const std::vector<T>& arr, const U& val) const {
    return lists::isInArray(arr, val);
  }
  template <class T, class U>
  std::vector<T>& removeItemFromSet(std::vector<T>& set, const U& item) const {
    return lists::removeItemFromSet(set, item);
  }
  template <class T, class U>
  std::vector<T>& deleteFromArray(std::vector<T>& t, const U& val) const {
    return lists::deleteFromArray(t, val);
  }
  template <class K, class V, class C> std::vector<K> getKeys(const std::map<K, V, C>& m) const {
    return lists::getKeys(m);
  }
  template <class C> bool emptySet(const C& c) const { return std::empty(c); }
  // Values are copied whole (no table is shared in C++), so a copy is always independent.
  template <class T> T copyArray(const T& object) const { return object; }
  Json deepCopy(const Json& o) const { return o; }
  template <class T> std::vector<T>& queuePush(std::vector<T>& queue, T val) const {
    return lists::queuePush(queue, std::move(val));
  }
  template <class T> std::optional<T> queuePop(std::vector<T>& queue) const {
    return lists::queuePop(queue);
  }

  // ---- colours (colours.h)
  bool isDark(const std::vector<double>& tcol) const { return colours::isDark(tcol); }
  bool isDark(const std::string& hex) const { return colours::isDark(hex); }
  RGBA convHexColor(const std::optional<std::string>& hex = std::nullopt,
                    std::optional<double> alp = std::nullopt) const {
    return colours::convHexColor(hex, alp);
  }
  RGBA hColSet(const std::optional<std::string>& hex = std::nullopt,
               std::optional<double> alp = std::nullopt) const {
    return colours::hColSet(hex, alp);
  }
  RGB getColor(const std::vector<double>& arr) const { return colours::getColor(arr); }
  RGBA convRGBColor(const std::vector<double>& rgb,
                    std::optional<double> alp = std::nullopt) const {
    return colours::convRGBColor(rgb, alp);
  }
  std::string convDecimal2HexColor(const std::vector<double>& decimset) const {
    return colours::convDecimal2HexColor(decimset);
  }
  RGB getAntiAlias(const std::vector<double>& color1, const std::vector<double>& colorb) const {
    return colours::getAntiAlias(color1, colorb);
  }
  std::string ensureColorHex(const std::string& hnum) const {
    return colours::ensureColorHex(hnum);
  }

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

  // Alerts of this part are shown by the display table once it is attached; until then they
  // become console lines. (head, message)
  static std::function<void(const std::string&, const std::string&)> alertHook;

  // The developer line the console also writes to in developer mode, and how its text is set
  // (the display link fills both; the core names no display type).
  static engine::ObjectRef consoleMessages;
  static std::function<void(const engine::ObjectRef&, const std::string&)> setObjectText;

private:
  engine::Random& generator();
  int64_t randomBelowOne(int64_t max);
  void alertOrLog(const std::string& head, const std::string& msg);
  bool plainName(const std::string& name, const char* op);

  static engine::Runtime* rt_;
  static engine::Random fallback_; // only before setUp, so a misuse does not crash
  static Identifiers ids_;         // identifiers draw here, never reseeding the app's generator
  static int64_t debugCounter_;
  static int64_t tapLast_, tapCount_;
};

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

// The one utility table as the core sees it. Code without a display writes `QV` through
// common/core/qv.h; the screens' `QV` (common/ui/qv.h) is the display table, whose QVTable
// part holds these very fields.
namespace nonvisual {
extern QVTable QV;
}

} // namespace common

namespace common {
// Global helpers every module uses.
extern bool DEBUG;
} // namespace common
inline bool db() { return common::DEBUG; }
inline void setDebug(bool val) { common::DEBUG = val; }
// rnd(num, dec): num rounded to dec places, halves towards positive infinity.
double rnd(double num, int dec = 2);

namespace common {
// Stopwatch of QV: whole seconds of the last measurement, and the running start.
extern int64_t numSecs;
extern std::optional<int64_t> QVstartTime;
} // namespace common
