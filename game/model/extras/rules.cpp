// The production-rule engine: ranking patterns against the working memory and running actions.
#include "game/model/extras/rules.h"

#include <algorithm>

#include "common/core/qv.h"

namespace model {

using nlohmann::json;
using nlohmann::ordered_json;

namespace {

// Texts, numbers and booleans compare by value; a map or list only equals itself, and every
// value here is a copy, so two tables never compare equal.
bool sameValue(const json& a, const json& b) {
  if (a.is_structured() || b.is_structured()) return false;
  return a == b;
}

// An absent attribute, or one held as false (or null), never counts as a different value.
const json* held(const json& item, const std::string& key) {
  if (!item.is_object()) return nullptr;
  auto it = item.find(key);
  if (it == item.end() || it->is_null() || (it->is_boolean() && !it->get<bool>())) return nullptr;
  return &*it;
}

// Whether the item holds the attribute with this value; false attributes count as equal to a
// pattern asking for false.
bool equalIn(const json& item, const std::string& key, const json& value) {
  if (!item.is_object()) return false;
  auto it = item.find(key);
  return it != item.end() && sameValue(*it, value);
}

ordered_json attributesJson(const Attributes& attributes, ordered_json into) {
  for (const auto& [key, value] : attributes)
    into[key] = value;
  return into;
}

} // namespace

Rules::Rules() {
  Rule sample;
  sample.lhs = {{"indicator", {{"type", "odd"}}}, {"scale", {{"value", "medium"}}}};
  sample.rhs = {{"remove", "indicator", {{"type", "odd"}}},
                {"add", "turn", {{"type", "draw"}}},
                {"modify", "indicator", {{"type", "odd"}, {"mod", json{{"type", "even"}}}}}};
  allRules.push_back(std::move(sample));

  wm["indicator"] = {json{{"type", "even"}}, json{{"type", "odd"}, {"id", "ttrs"}},
                     json{{"type", "odd"}, {"future", false}}};
  wm["scale"] = {json{{"value", "medium"}}};
}

// The utility table's console, which writes only while it shows.
void Rules::log(const std::string& line) const { QV.console(line); }

int Rules::rankPattern(const Pattern& pattern) const {
  auto scope = wm.find(pattern.scope);
  if (scope == wm.end()) return 0;
  int rank = 0;
  for (const json& item : scope->second) {
    for (const auto& [key, value] : pattern.attributes) {
      if (key == "scope") continue;
      if (equalIn(item, key, value)) {
        ++rank;
      } else if (held(item, key)) {
        break; // a different value ends this item's visit, keeping what it added
      }
    }
  }
  log("pattern rank: " + pattern.scope + ":" + std::to_string(rank));
  return rank;
}

int Rules::rankRule(const Rule& rule) const {
  int rank = 0;
  for (const Pattern& pattern : rule.lhs) {
    int r = rankPattern(pattern);
    if (r == 0) return 0;
    rank += r;
  }
  return rank;
}

int Rules::firstMatch(const Action& action) const {
  auto scope = wm.find(action.scope);
  if (scope == wm.end()) return -1;
  const auto& items = scope->second;
  for (size_t i = 0; i < items.size(); ++i) {
    bool anyEqual = false, anyDifferent = false;
    for (const auto& [key, value] : action.attributes) {
      if (key == "scope" || key == "act") continue;
      if (equalIn(items[i], key, value)) {
        anyEqual = true;
      } else if (held(items[i], key)) {
        anyDifferent = true;
        break;
      }
    }
    if (anyEqual && !anyDifferent) {
      log("matched item " + std::to_string(i + 1) + " of " + action.scope + ": " + items[i].dump());
      return static_cast<int>(i);
    }
  }
  log("no match in " + action.scope);
  return -1;
}

void Rules::runAction(const Action& action) {
  log("action: " + action.act + " " + action.scope);
  if (action.act == "remove") {
    int i = firstMatch(action);
    if (i >= 0) {
      auto& items = wm[action.scope];
      items.erase(items.begin() + i);
    }
  } else if (action.act == "add") {
    json item = json::object();
    for (const auto& [key, value] : action.attributes)
      if (key != "scope" && key != "act") item[key] = value; // json copies are deep
    wm[action.scope].push_back(std::move(item));
  } else if (action.act == "modify") {
    int i = firstMatch(action);
    if (i < 0) return;
    json& item = wm[action.scope][static_cast<size_t>(i)];
    for (const auto& [key, value] : action.attributes) {
      if (key != "mod" || !value.is_object()) continue;
      for (const auto& [k, v] : value.items())
        item[k] = v;
    }
  }
}

std::vector<std::string> Rules::startRules() {
  if (QV.consoleShows()) log("working memory before: " + memoryJson().dump());
  std::vector<std::string> entries;
  for (size_t i = 0; i < allRules.size(); ++i) {
    int rank = rankRule(allRules[i]);
    log("rule " + std::to_string(i + 1) + " ranks " + std::to_string(rank));
    if (rank >= threshold_) entries.push_back(std::to_string(rank) + ":" + std::to_string(i + 1));
  }
  // As texts: "10:1" comes before "2:1", and rule 10 before rule 2 of the same rank.
  std::sort(entries.begin(), entries.end());
  for (const std::string& entry : entries) {
    auto colon = entry.find(':');
    std::string rank = entry.substr(0, colon);
    size_t position = std::stoul(entry.substr(colon + 1));
    const Rule& rule = allRules[position - 1];
    log("valid rule: " + rank + ":" + ruleJson(rule).dump());
    for (const Action& action : rule.rhs)
      runAction(action);
  }
  if (QV.consoleShows()) log("working memory after: " + memoryJson().dump());
  return entries;
}

ordered_json Rules::ruleJson(const Rule& rule) {
  ordered_json out;
  out["lhs"] = ordered_json::array();
  for (const Pattern& p : rule.lhs)
    out["lhs"].push_back(attributesJson(p.attributes, ordered_json{{"scope", p.scope}}));
  out["rhs"] = ordered_json::array();
  for (const Action& a : rule.rhs)
    out["rhs"].push_back(
        attributesJson(a.attributes, ordered_json{{"act", a.act}, {"scope", a.scope}}));
  return out;
}

json Rules::memoryJson() const {
  json out = json::object();
  for (const auto& [scope, items] : wm)
    out[scope] = items;
  return out;
}

} // namespace model
