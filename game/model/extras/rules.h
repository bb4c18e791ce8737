// The production-rule engine: a working memory by scope, rules ranked against it, actions.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace model {

// Attributes keep the order in which they were declared: a pattern's rank can depend on the
// order its attributes are visited in, and that order must not come from hashing.
using Attributes = std::vector<std::pair<std::string, nlohmann::json>>;

struct Pattern {
  std::string scope;
  Attributes attributes;
};

// act is "remove", "add" or "modify"; a "modify" carries the map "mod" among its attributes.
struct Action {
  std::string act;
  std::string scope;
  Attributes attributes;
};

struct Rule {
  std::vector<Pattern> lhs;
  std::vector<Action> rhs;
};

// An item is a JSON object of attribute to value (texts, numbers, booleans).
using WorkingMemory = std::map<std::string, std::vector<nlohmann::json>>;

class Rules {
public:
  // Loaded with the sample rule and the sample working memory.
  Rules();

  WorkingMemory wm;
  std::vector<Rule> allRules;

  // One recognise-and-act cycle: ranks every rule against the memory as it stands, then runs
  // those at or above the threshold in the order of their sorted rank entries ("rank:position",
  // sorted as texts). Returns the sorted entries.
  std::vector<std::string> startRules();
  void setThreshold(double value) { threshold_ = value; }

  // The rank of one pattern or rule against the current memory.
  int rankPattern(const Pattern& pattern) const;
  int rankRule(const Rule& rule) const;

  static nlohmann::ordered_json ruleJson(const Rule& rule);
  nlohmann::json memoryJson() const;

private:
  void log(const std::string& line) const;
  // Index of the first item of the scope that the action matches, or -1.
  int firstMatch(const Action& action) const;
  void runAction(const Action& action);

  double threshold_ = 1;
};

} // namespace model
