// The analysis of batch results: which product the winners and the losers favoured first.
#pragma once

#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/runtime/files.h"
#include "game/model/keys.h"

namespace model {

class StrategyAnalysis {
public:
  // The records {compet, enlight} read back from the result files; null until loaded, and
  // null again when a file is missing.
  nlohmann::json winners = nlohmann::json::array();
  nlohmann::json losers = nlohmann::json::array();

  // Reads "data/simWinners.json" and "data/simLosers.json" from dir (the resource folder).
  void loadWinLoseData(engine::Dir dir = engine::Dir::resource);
  // Writes the favourite-first-priority counts of "losers" or (any other text) "winners" to
  // the console. Returns true.
  bool showWinDistribs(const std::string& which);
  void findWinPattern(const nlohmann::json& winData) { (void)winData; }

  // Per product, how many records have it as their favourite first priority.
  static ByKey<Product, int> favouriteCounts(const nlohmann::json& records);
  // The product a record's competitor most often put first; none when it put no product first.
  static std::optional<Product> favourite(const nlohmann::json& record);
};

} // namespace model
