// The analysis of batch results: favourite first priorities of winners and losers.
#include "game/model/extras/strategy.h"

#include "common/core/qv.h"
#include "game/model/data_file.h"

namespace model {

using nlohmann::json;

void StrategyAnalysis::loadWinLoseData(engine::Dir dir) {
  winners = loadDataFile("data/simWinners", dir, true, true).value_or(json());
  losers = loadDataFile("data/simLosers", dir, true, true).value_or(json());
}

std::optional<Product> StrategyAnalysis::favourite(const json& record) {
  if (!record.is_object()) return std::nullopt;
  auto compet = record.find("compet");
  // A list of per-year lists, or a map by year when years were missing; anything else (null,
  // or the 0 that "null," was rewritten to) names no year.
  if (compet == record.end() || !compet->is_structured()) return std::nullopt;
  ByKey<Product, int> counts;
  for (const json& year : *compet) {
    if (!year.is_array() || year.empty() || !year[0].is_string()) continue;
    if (auto p = fromKey<Product>(year[0].get<std::string>())) ++counts[*p];
  }
  std::optional<Product> best;
  int bestCount = 0;
  for (Product p : all<Product>()) {
    if (counts[p] > bestCount) {
      best = p;
      bestCount = counts[p];
    }
  }
  return best;
}

ByKey<Product, int> StrategyAnalysis::favouriteCounts(const json& records) {
  ByKey<Product, int> counts;
  if (!records.is_array()) return counts;
  for (const json& record : records)
    if (auto p = favourite(record)) ++counts[*p];
  return counts;
}

bool StrategyAnalysis::showWinDistribs(const std::string& which) {
  const bool lose = which == "losers";
  const std::string name = lose ? "losers" : "winners";
  ByKey<Product, int> counts = favouriteCounts(lose ? losers : winners);
  QV.console(name + ": ");
  for (Product p : all<Product>()) {
    std::string key(keyName(p));
    QV.console("\t" + key + ":" + (key.size() < 9 ? "\t\t" : "\t") + std::to_string(counts[p]));
  }
  return true;
}

} // namespace model
