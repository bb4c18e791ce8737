// Catastrophe cards applied to all five countries, and the bookkeeping of treaties.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/model/blackboard.h"

namespace model::catastrophes {

// What an effect text moves: indicators, products and the population, up or down.
struct Changes {
  EconSet upEcon, downEcon;
  KeySet<Product> upProd, downProd;
  bool upPopulation = false, downPopulation = false;
};

// What a mitigation text scales the effect by; all empty for no mitigation.
struct Mitigations {
  std::vector<Product> products;
  std::vector<std::string> econs;  // indicator keys, or names that are none (skipped)
  std::vector<std::string> treaty; // a treaty topic
};

// "decrease agriculture; increase unemployment": items split at "; ", verb in the first word,
// target in the second.
Changes parseEffects(std::string_view text);
// The part after "reduced by ".
Mitigations parseMitigation(std::string_view text);

// Applies the card (effects in `subtopic`, mitigation in `helper`) to every country, with one
// size drawn for all. Returns the size p.
double applyCatastrophe(const CardRecord& card);
// The same with the size given (tests).
void applyCatastrophe(const CardRecord& card, double p);

void makeTreaty(int country1, int country2, Product topic);
// Ends every treaty of the country on a product other than its two priorities, with a banner.
void checkBrokenTreaties(int country, std::optional<Product> prio1, std::optional<Product> prio2);

} // namespace model::catastrophes
