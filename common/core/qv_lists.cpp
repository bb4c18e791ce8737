// List, map and colour helpers of the utility table, on JSON tables.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "common/core/qv.h"
#include "common/core/settings.h"

namespace common {

namespace {
// Lists and maps the helpers are given: a value that is not a table is wrapped in a list of one.
Json& asList(Json& v) {
  // A map passes through unwrapped, so callers still have to check for a list afterwards. Null is
  // wrapped too and gives a list holding one null.
  if (!v.is_array() && !v.is_object()) v = Json::array({v});
  return v;
}

// Null, false, "" and an empty list or map count as empty; the number 0 does not.
bool isEmptyEntry(const Json& v) {
  return v.is_null() || (v.is_boolean() && !v.get<bool>()) ||
         (v.is_string() && v.get<std::string>().empty()) ||
         ((v.is_array() || v.is_object()) && v.empty());
}
} // namespace

// Positions count from 1, so 0 can mean "not found". The scan runs to the end and the last match
// wins: looking for 5 in [5, 7, 5] gives 3.
int64_t QVTable::isInArray(const Json& arr, const Json& val) const {
  if (!arr.is_array()) return 0;
  int64_t found = 0;
  for (size_t i = 0; i < arr.size(); ++i)
    if (arr[i] == val) found = static_cast<int64_t>(i) + 1;
  return found;
}

// The answer's type varies: false when nothing matches, a position from 1 for a list, a key text
// for a map. The last match wins here too.
Json QVTable::isInArrayK(const Json& arr, const Json& val) const {
  Json found = false;
  if (arr.is_array()) {
    for (size_t i = 0; i < arr.size(); ++i)
      if (arr[i] == val) found = static_cast<int64_t>(i) + 1;
  } else if (arr.is_object()) {
    for (const auto& [k, v] : arr.items())
      if (v == val) found = k;
  }
  return found;
}

// Changes the caller's value, even its type: the plain value 5 becomes [5], and removing 5 then
// leaves []. A map comes back untouched.
Json& QVTable::removeItemFromSet(Json& set, const Json& item) const {
  asList(set);
  if (!set.is_array()) return set;
  const size_t n = set.size();
  for (size_t i = 0; i < n && i < set.size(); ++i)
    if (set[i] == item) set.erase(i);
  return set;
}

Json& QVTable::deleteFromArray(Json& t, const Json& val) const {
  asList(t);
  if (!t.is_array()) return t;
  for (size_t i = 0; i < t.size(); ++i)
    if (t[i] == val) t.erase(i);
  return t;
}

// A list yields its positions, so three entries give [1, 2, 3]. An empty key of a map is left out,
// and any other value gives an empty list.
Json QVTable::getKeys(const Json& arr) const {
  Json keys = Json::array();
  if (arr.is_object()) {
    for (const auto& [k, v] : arr.items())
      if (!k.empty()) keys.push_back(k);
  } else if (arr.is_array()) {
    for (size_t i = 1; i <= arr.size(); ++i)
      keys.push_back(i);
  }
  return keys;
}

// Null, a text or a number is not a set, so the answer for them is false.
bool QVTable::emptySet(const Json& set) const {
  return (set.is_array() || set.is_object()) && set.empty();
}

Json& QVTable::push(Json& tab, Json item) const {
  // Null starts an empty list; any other value, a map included, becomes the first entry. Pushing 8
  // onto 7 gives [7, 8].
  if (!tab.is_array()) tab = tab.is_null() ? Json::array() : Json::array({tab});
  tab.push_back(std::move(item));
  return tab;
}

Json QVTable::pop(Json& tab) const {
  if (!tab.is_array() || tab.empty()) return nullptr;
  Json last = tab.back();
  tab.erase(tab.size() - 1);
  return last;
}

// New entries go in at the front and queuePop takes from the back, so the oldest leaves first:
// pushing 1, 2, 3 gives [3, 2, 1], and the pop returns 1. Each push shifts the whole list.
Json& QVTable::queuePush(Json& queue, Json val) const {
  if (!queue.is_array()) queue = queue.is_null() ? Json::array() : Json::array({queue});
  queue.insert(queue.begin(), std::move(val));
  return queue;
}

Json QVTable::queuePop(Json& queue) const { return pop(queue); }

// The first of equal entries stays, in its original order. Every entry is compared with those
// already kept, so the cost grows with the square of the length.
Json QVTable::removeDuplicates(const Json& t) const {
  Json out = Json::array();
  if (!t.is_array()) return out;
  for (const auto& v : t) {
    // Not-a-number equals nothing, so each one is kept.
    bool seen = false;
    for (const auto& o : out)
      if (o == v) seen = true;
    if (!seen) out.push_back(v);
  }
  return out;
}

Json& QVTable::removeEmpties(Json& t) const {
  asList(t);
  if (!t.is_array()) return t;
  for (size_t i = 0; i < t.size(); ++i)
    if (isEmptyEntry(t[i])) t.erase(i);
  return t;
}

double QVTable::sumArray(const Json& arr) const {
  double sum = 0;
  if (!arr.is_array()) return sum;
  for (const auto& v : arr) {
    if (v.is_number()) {
      sum += v.get<double>();
    } else if (v.is_string()) {
      const std::string s = v.get<std::string>();
      char* end = nullptr;
      const double d = std::strtod(s.c_str(), &end);
      // strtod leaves end at the start when it reads no number. Otherwise the leading number
      // counts, so "12px" adds 12.
      if (end != s.c_str())
        sum += d;
      else
        const_cast<QVTable*>(this)->console("sumArray: " + s + " is not a number");
    } else {
      const_cast<QVTable*>(this)->console("sumArray: " + str(v) + " is not a number");
    }
  }
  return sum;
}

// The divisor is the full length, so entries sumArray could not read still count: [2, "x", 4]
// gives 6 / 3 = 2.
double QVTable::getAve(const Json& set) const {
  const double n = set.is_array() ? static_cast<double>(set.size()) : 0.0;
  return sumArray(set) / n; // an empty list gives not-a-number, as 0 / 0 does
}

std::string QVTable::table2String(const Json& tab) const {
  std::string out;
  if (!tab.is_array()) return str(tab);
  for (size_t i = 0; i < tab.size(); ++i) {
    if (i) out += ", ";
    out += str(tab[i]);
  }
  return out;
}

std::string QVTable::Arr2S(const Json& arr) const { return encodeJson(arr); }

// The trip through text is not exact: encodeJson drops null and non-finite entries from maps and
// turns non-finite ones in lists into null. With false as the last argument, parse reports an
// error by a discarded value instead of throwing.
Json QVTable::jsonCopy(const Json& arr) const {
  return Json::parse(encodeJson(arr), nullptr, false);
}

bool QVTable::equalArrays(const Json& arr1, const Json& arr2) const {
  if (arr1.is_object() && arr2.is_object()) return arr1 == arr2;
  if (!arr1.is_array() || !arr2.is_array() || arr1.size() != arr2.size()) return false;
  // Copies are sorted, so order does not matter at the top level and the caller's lists stay as
  // they are: [1, 2] equals [2, 1]. Nested lists still compare in order.
  Json a = arr1, b = arr2;
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  return a == b;
}

Json QVTable::merge(const Json& t1, const Json& t2) const {
  Json out = t1.is_array() ? t1 : Json::array();
  if (t2.is_array())
    for (const auto& v : t2)
      out.push_back(v);
  return out;
}

// On a shared key the value of t2 wins.
Json QVTable::mergeDict(const Json& t1, const Json& t2) const {
  Json out = t1.is_object() ? t1 : Json::object();
  if (t2.is_object())
    for (const auto& [k, v] : t2.items())
      out[k] = v;
  return out;
}

Json QVTable::subsetArray(const Json& arr, int64_t fst, int64_t snd) const {
  Json out = Json::array();
  if (!arr.is_array()) return out;
  const int64_t n = static_cast<int64_t>(arr.size());
  // Both ends are included and counted from 1, then clamped to the list: 2 to 3 of [a, b, c, d]
  // gives [b, c]. An fst past snd gives an empty list.
  for (int64_t i = std::max<int64_t>(fst, 1); i <= std::min(snd, n); ++i)
    out.push_back(arr[static_cast<size_t>(i - 1)]);
  return out;
}

// Sorts the caller's own list, which stays in ascending order afterwards; pass a copy if the order
// matters. max does the same.
Json QVTable::min(Json& arr) const {
  if (!arr.is_array() || arr.empty()) return nullptr;
  std::sort(arr.begin(), arr.end());
  return arr.front();
}

Json QVTable::max(Json& arr) const {
  if (!arr.is_array() || arr.empty()) return nullptr;
  std::sort(arr.begin(), arr.end());
  return arr.back();
}

std::pair<Json, Json> QVTable::splitArray(const Json& arr) const {
  Json keys = Json::array(), values = Json::array();
  if (arr.is_object()) {
    for (const auto& [k, v] : arr.items()) {
      keys.push_back(k);
      values.push_back(v);
    }
  } else if (arr.is_array()) {
    for (size_t i = 0; i < arr.size(); ++i) {
      keys.push_back(i + 1);
      values.push_back(arr[i]);
    }
  }
  return {keys, values};
}

// ---- colours

namespace {
// A two-digit group read as hex; a group that does not read as hex, or is missing, counts 0.
double hexPair(const std::string& hex, size_t at) {
  // substr throws when the start lies past the end, so short texts must stop here.
  if (at >= hex.size()) return 0;
  const std::string pair = hex.substr(at, 2);
  int v = 0;
  for (char c : pair) {
    int d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else
      return 0;
    // "4A" gives 4 * 16 + 10 = 74; a lone last digit counts as it is, so "F" gives 15.
    v = v * 16 + d;
  }
  return v;
}
double channel(const std::vector<double>& c, size_t i) { return i < c.size() ? c[i] : 0; }
} // namespace

// Channels run from 0 to 1. Two must be below 0.6, and a red or green of 0.9 or more rules dark
// out, while blue has no such limit: {0.2, 0.3, 1} is dark.
bool QVTable::isDark(const std::vector<double>& tcol) const {
  if (tcol.size() < 3) return false;
  int count = 0;
  for (size_t i = 0; i < 3; ++i)
    if (tcol[i] < 0.6) ++count;
  return count >= 2 && tcol[0] < 0.9 && tcol[1] < 0.9;
}

// Channels run from 0 to 255 here and the limit of 80 is stricter than 0.6 above: "646464" is 100
// per channel, not dark here, yet dark as fractions (0.39).
bool QVTable::isDark(const std::string& hex) const {
  const double r = hexPair(hex, 0), g = hexPair(hex, 2), b = hexPair(hex, 4);
  const int count = (r < 80) + (g < 80) + (b < 80);
  return count >= 2 && r < 229 && g < 229;
}

RGBA QVTable::convHexColor(const std::optional<std::string>& hex, std::optional<double> alp) const {
  // Without a hex text the result is opaque black, whatever alp says.
  if (!hex) return {0, 0, 0, 1};
  return {hexPair(*hex, 0) / 255, hexPair(*hex, 2) / 255, hexPair(*hex, 4) / 255, alp.value_or(1)};
}

RGBA QVTable::hColSet(const std::optional<std::string>& hex, std::optional<double> alp) const {
  return convHexColor(hex, alp);
}

RGB QVTable::getColor(const std::vector<double>& arr) const {
  return {channel(arr, 0), channel(arr, 1), channel(arr, 2)};
}

RGBA QVTable::convRGBColor(const std::vector<double>& rgb, std::optional<double> alp) const {
  return {channel(rgb, 0) / 255, channel(rgb, 1) / 255, channel(rgb, 2) / 255, alp.value_or(1)};
}

std::string QVTable::convDecimal2HexColor(const std::vector<double>& decimset) const {
  static const char* const HEX = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < 3; ++i) {
    double v = std::trunc(channel(decimset, i) * 255);
    // Written as a negation so that not-a-number also becomes 0; casting it to int would be
    // undefined.
    if (!(v >= 0)) v = 0;
    if (v > 255) v = 255;
    const int n = static_cast<int>(v);
    if (n >= 16) out += HEX[n >> 4];
    out += HEX[n & 15];
  }
  return out;
}

RGB QVTable::getAntiAlias(const std::vector<double>& color1,
                          const std::vector<double>& colorb) const {
  return {(channel(color1, 0) + channel(colorb, 0)) / 2,
          (channel(color1, 1) + channel(colorb, 1)) / 2,
          (channel(color1, 2) + channel(colorb, 2)) / 2};
}

std::string QVTable::ensureColorHex(const std::string& hnum) const {
  std::string s = hnum;
  for (char& c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) c = 'F';
  // Read after the clean-up, so the filler is a valid digit: "A1" becomes "A11111", and an empty
  // text "FFFFFF". Lower-case digits were already turned into F.
  const char last = s.empty() ? 'F' : s.back();
  if (s.size() < 6)
    s.append(6 - s.size(), last);
  else if (s.size() == 7)
    s += last;
  else if (s.size() > 8)
    s.resize(8);
  return s;
}

} // namespace common
