// Busts and warnings, the warning text, goal metrics and leaders, the weakest indicator.
#include <cassert>

#include "common/core/device.h"
#include "common/core/qv.h"
#include "common/core/settings.h"
#include "game/model/app_utils.h"

namespace model::utils {

namespace {

// Console lines on the per-decade paths are only built when the console would show them.
template <class Build> void logLine(Build&& build) {
  // The build callback is skipped while the console is hidden, so it must do nothing but make the
  // text.
  if (QV.consoleShows()) QV.console(build());
}

Json keysJson(EconSet keys) {
  Json out = Json::array();
  for (Econ k : keys.list())
    out.push_back(std::string(keyName(k)));
  return out;
}

} // namespace

// Sorts each indicator at d into busted, warned and early-warned in one pass. A busted indicator
// enters neither warning set, while the early set includes all that the normal one holds.
BothLimits checkBothLimits(int country, int d) {
  assert(isCountry(country) && "checkBothLimits needs one of the five countries");
  const auto& E = BB.econState[static_cast<size_t>(country)];
  BothLimits out;
  // The indicators where lower is better, then those where higher is; a missing value (NaN)
  // passes every limit.
#pragma GCC unroll 4
  for (Econ k : Blackboard::downIsGood) {
    const double v = E[k][d];
    // A value of 10 busts, 7.5 enters both warning sets, 6.5 only the early one, and exactly 6
    // none.
    if (v >= 10) {
      out.normal.busted.insert(k);
      continue;
    }
    if (v > 7) out.normal.warned.insert(k);
    if (v > 6) out.earlyWarned.insert(k);
  }
#pragma GCC unroll 3
  for (Econ k : Blackboard::upIsGood) {
    const double v = E[k][d];
    // Mirrors the limits above: 0.05 busts, 2 enters both warning sets, 3.5 only the early one,
    // and exactly 4 none.
    if (v < 0.1) {
      out.normal.busted.insert(k);
      continue;
    }
    if (v < 3) out.normal.warned.insert(k);
    if (v < 4) out.earlyWarned.insert(k);
  }
  return out;
}

// earlyWarn changes only which warnings come back; the busts are the same either way. Without d
// the current decade is judged.
BustResult isBusted(int country, bool earlyWarn, std::optional<int> d) {
  const BothLimits both = checkBothLimits(country, d ? *d : decade());
  return {both.normal.busted, earlyWarn ? both.earlyWarned : both.normal.warned};
}

// Goes by the busts recorded on the blackboard, not by the limits, so a country past a limit still
// passes until it is listed there.
bool notBusted(int country) {
  for (const auto& e : BB.busted)
    if (e.country == country) return false;
  return true;
}

std::string getAllWarnings() {
  std::vector<CountryKeys> kept;
  for (int c = 0; c < NUMCOUNTRIES; ++c) {
    const EconSet w = isBusted(c).warned;
    if (!w.empty()) kept.push_back({c, w});
  }
  logLine([&] {
    Json list = Json::array();
    for (const auto& e : kept)
      list.push_back(Json::array({BB.countryName(e.country), keysJson(e.keys)}));
    return "checking warnings: " + common::encodeJson(list);
  });
  std::string text;
  for (const auto& e : kept) {
    text += "\n" + BB.countryName(e.country) + " for ";
    bool first = true;
    for (Econ k : e.keys.list()) {
      if (!first) text += ", ";
      text += Blackboard::label(k);
      first = false;
    }
  }
  // Each entry adds at least a line break and " for ", so a text this short means that no country
  // was kept.
  return text.size() < 3 ? "\nnone" : text;
}

// A country can stand in both lists, with different indicators in each; both lists run in country
// order.
std::pair<std::vector<CountryKeys>, std::vector<CountryKeys>> getAllWarnBust(std::optional<int> d) {
  std::pair<std::vector<CountryKeys>, std::vector<CountryKeys>> out;
  for (int c = 0; c < NUMCOUNTRIES; ++c) {
    const BustResult r = isBusted(c, false, d);
    if (!r.busted.empty()) out.first.push_back({c, r.busted});
    if (!r.warned.empty()) out.second.push_back({c, r.warned});
  }
  return out;
}

double getGoalMetric(Goal goal, int country) {
  assert(isCountry(country) && "getGoalMetric needs one of the five countries");
  const auto& E = BB.econState[static_cast<size_t>(country)];
  double val = 0;
  // Each term measures the distance from 5 in the latest stored value, not at decade(): with sign
  // -1, a value of 3 adds 2 and a value of 6 takes off 1.
  for (const GoalTerm& t : Blackboard::econGoalsMetrics[goal])
    val = val + t.sign * (E[t.key].last() - 5);
  return val;
}

GoalLeaders getGoalLeaders() {
  GoalLeaders leaders;
  for (int c = 0; c < NUMCOUNTRIES; ++c) {
    if (!notBusted(c)) continue;
    for (Goal goal : all<Goal>()) {
      const double g = getGoalMetric(goal, c);
      auto& entry = leaders[goal];
      // The start value 0 with NOCOUNTRY means that only a metric above 0 can lead. A goal's entry
      // stays empty when every country is busted.
      if (!entry) entry = Leader{0, {NOCOUNTRY}};
      if (entry->value < g) {
        entry = Leader{g, {c}};
      } else if (g == entry->value && g > 0) {
        // Metrics 2, 3 and 3 leave the last two countries sharing the lead at 3. The test for g
        // above 0 keeps a country at exactly 0 from joining NOCOUNTRY.
        entry->countries.push_back(c);
      }
    }
  }
  return leaders;
}

Econ getLowestEcon(int ctry, std::optional<int> d) {
  assert(isCountry(ctry) && "getLowestEcon needs one of the five countries");
  const int i = d ? *d : decade();
  const auto& E = BB.econState[static_cast<size_t>(ctry)];
  // The first indicator stands until a lower one is found, so there is always a result, even
  // when no value lies below the usual bound of 100.
  Econ result = Econ::unempl;
  double lowest = 0;
  bool any = false;
  for (Econ k : all<Econ>()) {
    const double v = E[k][i];
    // Negating the down-is-good values makes lower mean worse for both kinds: such an indicator at
    // 6 counts as -6 and ranks below one at 4. Equal values keep the earlier indicator.
    const double e = Blackboard::isDownGood(k) ? -v : v;
    if (!any || e < lowest) {
      lowest = e;
      result = k;
      any = true;
    }
  }
  // The result is stored for whichever decade was asked, so a call with an explicit d also
  // replaces the country's entry.
  BB.lowestEcons[static_cast<size_t>(ctry)] = result;
  logLine(
      [&] { return "lowest econ: " + BB.countryName(ctry) + ":" + std::string(keyName(result)); });
  return result;
}

} // namespace model::utils
