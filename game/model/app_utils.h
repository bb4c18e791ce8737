// The game utility module `utils`: the price index, the seven indicator formulas, the random
// draws, busts and warnings, goal metrics and leaders, the weakest indicator, trade surpluses.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/runtime/event.h"
#include "game/model/blackboard.h"

namespace model::utils {

// Divisor of the executive correction.
inline constexpr double MULTIP = 8;

// The setting `decade`, the index d that the formulas and tests read by default.
int decade();

// ---- indicator formulas: each takes the decade index d and the country, returns the value for
// index d + 1 (the price index: the new delta) and records its change in changedState.
double calcPriceIndex(int d, int country);
double calcProfit(int d, int country);
double calcUnempl(int d, int country);
double calcDeficit(int d, int country);
double calcCol(int d, int country);
double calcCspend(int d, int country);
double calcGDP(int d, int country);
double calcGap(int d, int country);
// All of the above in the model's order, each reading the ones before: the new price-index
// delta, then the seven indicators at index d + 1.
void calcIndicators(int d, int country);

// The tax variance of a kind: (rate - reference) / 5.
double getVarianceDef(int country, TaxKind item);
double adjustExec(double sal);
double productivityHit(int country);

// ---- draws
// A bell-shaped number around mean, one decimal place: three draws of random(k). No mean: k 10.
double getNormalVal(std::optional<double> mean = std::nullopt);
// Takes two uniform draws and returns 0: the formulas' noise term is silent.
double getNormalDVal(std::optional<double> sd = std::nullopt);
double getSlideRange(double center, double pct = 0.2);

// ---- economy reset of the persisted coefficients
void resetEconomy();
// On phase "ended" or a tap: resetEconomy, close the pause window 50 ms later, go to "menu".
bool resetAll(const engine::Event& event);
std::string titleCase(std::string str);

// ---- busts, warnings, goals
struct BustResult {
  EconSet busted; // empty: absent
  EconSet warned;
};
// The indicators past the bust or warning limits at index d (the setting decade when absent).
BustResult isBusted(int country, bool earlyWarn = false, std::optional<int> d = std::nullopt);
// Both limits at index d in one look: isBusted(country, false, d) and the warned set of
// isBusted(country, true, d) (whose busted set is the same).
struct BothLimits {
  BustResult normal;
  EconSet earlyWarned;
};
BothLimits checkBothLimits(int country, int d);
bool notBusted(int country);
std::string getAllWarnings();
// {country, busted keys} and {country, warned keys} for the countries that have any, normal
// limits, in countryNames order.
std::pair<std::vector<CountryKeys>, std::vector<CountryKeys>>
getAllWarnBust(std::optional<int> d = std::nullopt);
double getGoalMetric(Goal goal, int country);

// A goal's leader: the value and the leading country, then any tied ones; "none" is the one
// country NOCOUNTRY.
struct Leader {
  double value = 0;
  FixedList<int, NUMCOUNTRIES> countries;
  friend bool operator==(const Leader&, const Leader&) = default;
};
// Goal to leader; a goal has no entry when every country is busted.
using GoalLeaders = ByKey<Goal, std::optional<Leader>>;
GoalLeaders getGoalLeaders();
// The weakest indicator at index d; also kept in lowestEcons.
Econ getLowestEcon(int ctry, std::optional<int> d = std::nullopt);

// ---- trade surpluses
// Production minus population; 0 when the country or the product is not given.
double tbalCalc(int country, std::optional<Product> item);
// The surplus averaged with a treaty partner's in that product.
double adjustForTreaty(int country, std::optional<Product> item);
// The trade balance without treaties.
double calcTradeBal(int country);

} // namespace model::utils
