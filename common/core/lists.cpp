// The 1-based list and map helpers on JSON tables.
#include "common/core/lists.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "common/core/console.h"
#include "common/core/settings.h"
#include "common/core/text.h"

namespace common::lists {

namespace {
// Lists and maps the helpers are given: a value that is not a table is wrapped in a list of one.
Json& asList(Json& v) {
  if (!v.is_array() && !v.is_object()) v = Json::array({v});
  return v;
}

bool isEmptyEntry(const Json& v) {
  return v.is_null() || (v.is_boolean() && !v.get<bool>()) ||
         (v.is_string() && v.get<std::string>().empty()) ||
         ((v.is_array() || v.is_object()) && v.empty());
}
} // namespace

int64_t isInArray(const Json& arr, const Json& val) {
  if (!arr.is_array()) return 0;
  int64_t found = 0;
  for (size_t i = 0; i < arr.size(); ++i)
    if (arr[i] == val) found = static_cast<int64_t>(i) + 1;
  return found;
}

Json isInArrayK(const Json& arr, const Json& val) {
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

Json& removeItemFromSet(Json& set, const Json& item) {
  asList(set);
  if (!set.is_array()) return set;
  const size_t n = set.size();
  for (size_t i = 0; i < n && i < set.size(); ++i)
    if (set[i] == item) set.erase(i);
  return set;
}

Json& deleteFromArray(Json& t, const Json& val) {
  asList(t);
  if (!t.is_array()) return t;
  for (size_t i = 0; i < t.size(); ++i)
    if (t[i] == val) t.erase(i);
  return t;
}

Json getKeys(const Json& arr) {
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

bool emptySet(const Json& set) { return (set.is_array() || set.is_object()) && set.empty(); }

Json& push(Json& tab, Json item) {
  if (!tab.is_array()) tab = tab.is_null() ? Json::array() : Json::array({tab});
  tab.push_back(std::move(item));
  return tab;
}

Json pop(Json& tab) {
  if (!tab.is_array() || tab.empty()) return nullptr;
  Json last = tab.back();
  tab.erase(tab.size() - 1);
  return last;
}

Json& queuePush(Json& queue, Json val) {
  if (!queue.is_array()) queue = queue.is_null() ? Json::array() : Json::array({queue});
  queue.insert(queue.begin(), std::move(val));
  return queue;
}

Json queuePop(Json& queue) { return pop(queue); }

Json removeDuplicates(const Json& t) {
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

Json& removeEmpties(Json& t) {
  asList(t);
  if (!t.is_array()) return t;
  for (size_t i = 0; i < t.size(); ++i)
    if (isEmptyEntry(t[i])) t.erase(i);
  return t;
}

double sumArray(const Json& arr) {
  double sum = 0;
  if (!arr.is_array()) return sum;
  for (const auto& v : arr) {
    if (v.is_number()) {
      sum += v.get<double>();
    } else if (v.is_string()) {
      const std::string s = v.get<std::string>();
      char* end = nullptr;
      const double d = std::strtod(s.c_str(), &end);
      if (end != s.c_str())
        sum += d;
      else
        consoleLine("sumArray: " + s + " is not a number");
    } else {
      consoleLine("sumArray: " + str(v) + " is not a number");
    }
  }
  return sum;
}

double getAve(const Json& set) {
  const double n = set.is_array() ? static_cast<double>(set.size()) : 0.0;
  return sumArray(set) / n; // an empty list gives not-a-number, as 0 / 0 does
}

std::string table2String(const Json& tab) {
  std::string out;
  if (!tab.is_array()) return str(tab);
  for (size_t i = 0; i < tab.size(); ++i) {
    if (i) out += ", ";
    out += str(tab[i]);
  }
  return out;
}

std::string Arr2S(const Json& arr) { return encodeJson(arr); }

Json jsonCopy(const Json& arr) { return Json::parse(encodeJson(arr), nullptr, false); }

bool equalArrays(const Json& arr1, const Json& arr2) {
  if (arr1.is_object() && arr2.is_object()) return arr1 == arr2;
  if (!arr1.is_array() || !arr2.is_array() || arr1.size() != arr2.size()) return false;
  Json a = arr1, b = arr2;
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  return a == b;
}

Json merge(const Json& t1, const Json& t2) {
  Json out = t1.is_array() ? t1 : Json::array();
  if (t2.is_array())
    for (const auto& v : t2)
      out.push_back(v);
  return out;
}

Json mergeDict(const Json& t1, const Json& t2) {
  Json out = t1.is_object() ? t1 : Json::object();
  if (t2.is_object())
    for (const auto& [k, v] : t2.items())
      out[k] = v;
  return out;
}

Json subsetArray(const Json& arr, int64_t fst, int64_t snd) {
  Json out = Json::array();
  if (!arr.is_array()) return out;
  const int64_t n = static_cast<int64_t>(arr.size());
  for (int64_t i = std::max<int64_t>(fst, 1); i <= std::min(snd, n); ++i)
    out.push_back(arr[static_cast<size_t>(i - 1)]);
  return out;
}

Json min(Json& arr) {
  if (!arr.is_array() || arr.empty()) return nullptr;
  std::sort(arr.begin(), arr.end());
  return arr.front();
}

Json max(Json& arr) {
  if (!arr.is_array() || arr.empty()) return nullptr;
  std::sort(arr.begin(), arr.end());
  return arr.back();
}

std::pair<Json, Json> splitArray(const Json& arr) {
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

} // namespace common::lists
