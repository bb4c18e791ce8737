// The check-then-apply operations of the player's choices.
#include "game/model/choices.h"

#include <cmath>

#include "common/core/settings.h"
#include "game/model/app_utils.h"
#include "game/model/cycle/catastrophes.h"

namespace model::choices {

namespace {
constexpr double SHARE = 0.05;
// 0.05 has no exact binary form, so the quotient is compared with its nearest whole number within
// a tolerance: 0.15 gives about 3 and passes, 0.12 gives 2.4 and fails. NaN fails too, as its
// comparison is false.
bool multipleOfShare(double v) { return std::fabs(v / SHARE - std::round(v / SHARE)) < 1e-6; }
} // namespace

bool choosePriority(int country, int rank, Product priority) {
  if (!isCountry(country)) return false;
  CountryChoice& c = BB.countries[static_cast<size_t>(country)];
  if (rank == 1) {
    // A new first priority drops any second one, so rank 2 has to be chosen again after it.
    c.prio = {priority, std::nullopt};
    return true;
  }
  // The test for a missing first priority must come before the dereference that follows it.
  if (rank != 2 || !c.prio[0] || *c.prio[0] == priority) return false;
  c.prio[1] = priority;
  BB.doneSets[static_cast<size_t>(country)].priorities = true;
  catastrophes::checkBrokenTreaties(country, c.prio[0], c.prio[1]);
  return true;
}

std::optional<double> changeTax(int country, TaxKind kind, double delta) {
  if (!isCountry(country) || static_cast<size_t>(kind) >= NUMTAXOPTIONS) return std::nullopt;
  if (delta != 5 && delta != -5) return std::nullopt;
  double& rate = BB.taxChoices[static_cast<size_t>(country)][kind];
  // The step is worked out before anything is written, and refused rather than clamped: 95 + 5
  // gives 100 and is stored, 98 + 5 gives 103 and leaves the rate at 98.
  const double next = rate + delta;
  if (next < 0 || next > 100) return std::nullopt;
  rate = next;
  return rate;
}

bool chooseTax(int country, const std::string& kind, const std::string& change) {
  if (!isCountry(country)) return false;
  const std::optional<TaxKind> k = fromKey<TaxKind>(kind);
  // A key that names a TaxKind can still lie outside the kinds open to choice.
  if (!k || static_cast<size_t>(*k) >= NUMTAXOPTIONS) return false;
  if (change != "increase" && change != "decrease" && change != "noChange") return false;
  // Only the words are stored here; the rates in taxChoices move through changeTax.
  BB.countries[static_cast<size_t>(country)].tax = {kind, change};
  BB.doneSets[static_cast<size_t>(country)].taxes = true;
  return true;
}

bool setForeignAid(int giver, int recipient) {
  if (!isCountry(giver) || !isCountry(recipient)) return false;
  int& aid = BB.foreignAid[static_cast<size_t>(giver)];
  if (aid != NOCOUNTRY) return false;
  aid = recipient;
  utils::getLowestEcon(recipient);
  return true;
}

bool setPrioritySelections(int country, const ByKey<Product, double>& shares) {
  if (!isCountry(country)) return false;
  double sum = 0;
  for (double v : shares) {
    if (v < 0 || !multipleOfShare(v)) return false;
    sum += v;
  }
  const bool giver = BB.foreignAid[static_cast<size_t>(country)] != NOCOUNTRY;
  // The giver's aid takes one 0.05 share, so aid has to be set before the spend is checked: 0.5 +
  // 0.3 + 0.15 passes for a giver and fails for anyone else.
  if (std::fabs(sum - (giver ? 0.95 : 1.0)) > 1e-6) return false;
  BB.prioritySelections[static_cast<size_t>(country)] = shares;
  BB.doneSets[static_cast<size_t>(country)].priorities = true;
  return true;
}

void setUpPlayers(const std::vector<int>& humans) {
  for (int c = 0; c < NUMCOUNTRIES; ++c) {
    bool human = false;
    for (int h : humans)
      human = human || h == c;
    BB.isSimulated[static_cast<size_t>(c)] = !human;
    if (human) continue;
    bool listed = false;
    for (int n : BB.NPCs)
      listed = listed || n == c;
    // Countries already listed keep their place, and the player count below relies on there being
    // no repeats.
    if (!listed) BB.NPCs.push_back(c);
  }
  if (!common::lobal.flag("remote"))
    common::lobal.set("numPlayers", NUMCOUNTRIES - static_cast<int>(BB.NPCs.size()));
}

} // namespace model::choices
