// The 1-based list and map helpers: JSON lists are counted from 1, as the game counts, and a
// value that is not a table is taken as a list of one where a helper changes it. The same
// helpers for the model's typed containers are templates below.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace common {

using Json = nlohmann::json;

namespace lists {

int64_t isInArray(const Json& arr, const Json& val); // position of the last match, 0 for none
Json isInArrayK(const Json& arr, const Json& val);   // the key, or false
Json& removeItemFromSet(Json& set, const Json& item);
Json& deleteFromArray(Json& t, const Json& val);
Json getKeys(const Json& arr);  // keys of a map (not ""), 1..n of a list
bool emptySet(const Json& set); // false for a value that is not a table
Json& push(Json& tab, Json item);
Json pop(Json& tab);
Json& queuePush(Json& queue, Json val);
Json queuePop(Json& queue); // null when empty
Json removeDuplicates(const Json& t);
Json& removeEmpties(Json& t);
double sumArray(const Json& arr);
double getAve(const Json& set);
std::string table2String(const Json& tab);
std::string Arr2S(const Json& arr);
Json jsonCopy(const Json& arr);
bool equalArrays(const Json& arr1, const Json& arr2);
Json merge(const Json& t1, const Json& t2);
Json mergeDict(const Json& t1, const Json& t2);
Json subsetArray(const Json& arr, int64_t fst, int64_t snd);
Json min(Json& arr);
Json max(Json& arr);
std::pair<Json, Json> splitArray(const Json& arr);

template <class T, class U> int64_t isInArray(const std::vector<T>& arr, const U& val) {
  int64_t found = 0;
  for (size_t i = 0; i < arr.size(); ++i)
    if (arr[i] == val) found = static_cast<int64_t>(i) + 1;
  return found;
}

template <class T, class U> std::vector<T>& removeItemFromSet(std::vector<T>& set, const U& item) {
  // The length is taken once and the walk does not look again at the entry that moves into
  // a removed one's place.
  const size_t n = set.size();
  for (size_t i = 0; i < n && i < set.size(); ++i)
    if (set[i] == item) set.erase(set.begin() + static_cast<std::ptrdiff_t>(i));
  return set;
}

template <class T, class U> std::vector<T>& deleteFromArray(std::vector<T>& t, const U& val) {
  for (size_t i = 0; i < t.size(); ++i)
    if (t[i] == val) t.erase(t.begin() + static_cast<std::ptrdiff_t>(i));
  return t;
}

template <class K, class V, class C> std::vector<K> getKeys(const std::map<K, V, C>& m) {
  std::vector<K> keys;
  for (const auto& [k, v] : m) {
    if constexpr (std::is_convertible_v<K, std::string>) {
      if (std::string(k).empty()) continue;
    }
    keys.push_back(k);
  }
  return keys;
}

template <class T> std::vector<T>& queuePush(std::vector<T>& queue, T val) {
  queue.insert(queue.begin(), std::move(val));
  return queue;
}

template <class T> std::optional<T> queuePop(std::vector<T>& queue) {
  if (queue.empty()) return std::nullopt;
  T v = std::move(queue.back());
  queue.pop_back();
  return v;
}

} // namespace lists
} // namespace common
