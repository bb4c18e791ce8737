// Tests of the production-rule engine: the sample rule, ranking, sorting and the actions.
#include <gtest/gtest.h>

#include "common/core/qv.h"
#include "game/model/extras/rules.h"
#include "tests/testkit/console.h"

using model::Action;
using model::Pattern;
using model::Rule;
using model::Rules;
using nlohmann::json;

namespace {

std::vector<json> items(std::initializer_list<json> list) { return list; }

} // namespace

TEST(RulesSample, RanksThreeRunsOnceAndChangesTheMemory) {
  Rules rules;
  // The rules write to the console, which shows only while debugging.
  const bool debugWas = common::DEBUG;
  common::DEBUG = true;
  testkit::ConsoleLines console;
  console.capture();

  EXPECT_EQ(rules.startRules(), std::vector<std::string>{"3:1"});
  EXPECT_EQ(rules.wm["indicator"],
            items({{{"type", "even"}}, {{"type", "even"}, {"future", false}}}));
  EXPECT_EQ(rules.wm["turn"], items({{{"type", "draw"}}}));
  EXPECT_EQ(rules.wm["scale"], items({{{"value", "medium"}}}));

  std::string expected = "valid rule: 3:" + Rules::ruleJson(rules.allRules[0]).dump();
  EXPECT_TRUE(console.hasLine(expected));
  EXPECT_NE(expected.find(R"("lhs":[{"scope":"indicator","type":"odd"})"), std::string::npos);

  // The odd items are gone, so the "indicator" pattern ranks 0 and nothing runs.
  json before = rules.memoryJson();
  EXPECT_TRUE(rules.startRules().empty());
  EXPECT_EQ(rules.memoryJson(), before);
  common::DEBUG = debugWas;
}

TEST(RulesSample, ThresholdZeroRunsARuleOfRankZero) {
  Rules rules;
  rules.startRules();
  rules.setThreshold(0);
  EXPECT_EQ(rules.startRules(), std::vector<std::string>{"0:1"});
  // Only the "add" finds something to do: nothing odd is left to remove or modify.
  EXPECT_EQ(rules.wm["turn"], items({{{"type", "draw"}}, {{"type", "draw"}}}));
  EXPECT_EQ(rules.wm["indicator"],
            items({{{"type", "even"}}, {{"type", "even"}, {"future", false}}}));
}

TEST(RulesRanking, EntriesSortAsTextsAndRunInThatOrder) {
  Rules rules;
  rules.allRules.clear();
  rules.wm.clear();
  for (int i = 0; i < 10; ++i)
    rules.wm["ten"].push_back({{"k", 1}});
  rules.wm["two"] = items({{{"k", 1}}, {{"k", 1}}});
  auto ruleOn = [](const std::string& scope, int n) {
    return Rule{{Pattern{scope, {{"k", 1}}}}, {Action{"add", "ran", {{"rule", n}}}}};
  };
  for (int n = 1; n <= 10; ++n)
    rules.allRules.push_back(ruleOn("two", n));
  rules.allRules.push_back(ruleOn("ten", 11));

  std::vector<std::string> expected = {"10:11", "2:1", "2:10", "2:2", "2:3", "2:4",
                                       "2:5",   "2:6", "2:7",  "2:8", "2:9"};
  EXPECT_EQ(rules.startRules(), expected);
  std::vector<int> order;
  for (const json& item : rules.wm["ran"])
    order.push_back(item["rule"].get<int>());
  EXPECT_EQ(order, (std::vector<int>{11, 1, 10, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST(RulesRanking, PatternRankPerItem) {
  struct Case {
    const char* what;
    model::Attributes pattern;
    json item;
    int rank;
  };
  const Case cases[] = {
      {"both equal", {{"a", 1}, {"b", 2}}, {{"a", 1}, {"b", 2}}, 2},
      {"differs after a match", {{"a", 1}, {"b", 2}}, {{"a", 1}, {"b", 3}}, 1},
      {"differs first: declared order decides", {{"b", 2}, {"a", 1}}, {{"a", 1}, {"b", 3}}, 0},
      {"absent is passed over", {{"x", 5}, {"a", 1}}, {{"a", 1}}, 1},
      {"held false is passed over", {{"f", true}, {"a", 1}}, {{"a", 1}, {"f", false}}, 1},
      {"false equals false", {{"f", false}}, {{"f", false}}, 1},
      {"numbers by value", {{"n", 1}}, {{"n", 1.0}}, 1},
      {"a text is not a number", {{"n", "1"}, {"a", 1}}, {{"n", 1}, {"a", 1}}, 0},
      {"maps never equal", {{"m", {{"a", 1}}}, {"a", 1}}, {{"m", {{"a", 1}}}, {"a", 1}}, 0},
  };
  for (const Case& c : cases) {
    Rules rules;
    rules.wm = {{"s", {c.item}}};
    EXPECT_EQ(rules.rankPattern(Pattern{"s", c.pattern}), c.rank) << c.what;
  }
}

TEST(RulesRanking, RuleRankIsZeroWhenAPatternIsZero) {
  Rules rules;
  Pattern indicator{"indicator", {{"type", "odd"}}};
  Pattern missing{"nowhere", {{"type", "odd"}}};
  EXPECT_EQ(rules.rankPattern(indicator), 2);
  EXPECT_EQ(rules.rankPattern(missing), 0);
  EXPECT_EQ(rules.rankRule(Rule{{indicator, missing}, {}}), 0);
  EXPECT_EQ(rules.rankRule(Rule{{missing, indicator}, {}}), 0);
  EXPECT_EQ(rules.rankRule(Rule{{indicator, indicator}, {}}), 4);
}

TEST(RulesActions, RemoveAndModifyTakeTheFirstFullMatchAndAddCreatesItsScope) {
  Rules rules;
  rules.allRules.clear();
  rules.wm = {{"s", items({{{"k", 1}, {"c", "x"}}, {{"k", 1}}, {{"k", 1}, {"tag", "last"}}})}};
  auto run = [&](Action action) {
    rules.allRules = {Rule{{}, {std::move(action)}}};
    rules.setThreshold(0);
    rules.startRules();
  };

  // The first item differs on c, so the second is the first match; the third moves up.
  run({"remove", "s", {{"k", 1}, {"c", "y"}}});
  EXPECT_EQ(rules.wm["s"], items({{{"k", 1}, {"c", "x"}}, {{"k", 1}, {"tag", "last"}}}));

  // A "mod" map alone matches nothing; with k it matches the first item.
  run({"modify", "s", {{"mod", {{"k", 2}}}}});
  EXPECT_EQ(rules.wm["s"][0], (json{{"k", 1}, {"c", "x"}}));
  run({"modify", "s", {{"k", 1}, {"mod", {{"k", 2}, {"new", true}}}}});
  EXPECT_EQ(rules.wm["s"][0], (json{{"k", 2}, {"c", "x"}, {"new", true}}));

  // Nothing matches, or the scope has no list: nothing changes, and no list is created.
  json before = rules.memoryJson();
  run({"remove", "s", {{"k", 9}}});
  run({"modify", "nowhere", {{"k", 1}, {"mod", {{"k", 2}}}}});
  run({"remove", "nowhere", {{"k", 1}}});
  run({"jump", "s", {{"k", 1}}});
  EXPECT_EQ(rules.memoryJson(), before);

  // "add" creates the scope and keeps every attribute but act and scope.
  run({"add", "fresh", {{"a", 1}, {"mod", {{"b", 2}}}}});
  EXPECT_EQ(rules.wm["fresh"], items({{{"a", 1}, {"mod", {{"b", 2}}}}}));
}
