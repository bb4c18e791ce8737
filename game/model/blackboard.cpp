// The game-state table: load, the per-country operations and the reset on "resetGame".
#include "game/model/blackboard.h"

#include <algorithm>

#include "common/core/app_vars.h"
#include "common/core/qv.h"
#include "common/core/settings.h"
#include "engine/runtime/runtime.h"
#include "game/model/cycle/calculations.h"
#include "game/model/cycle/end_game.h"
#include "game/model/cycle/turns.h"
#include "game/model/cycle/utils_calculate.h"
#include "game/model/events.h"
#include "game/model/extras/batch.h"
#include "game/model/extras/world_events.h"

using common::lobal;

namespace model {
model::Blackboard BB;
bool gameStarted = false;
} // namespace model

void model::resetBlackboardGlobals() {
  BB = Blackboard{};
  gameStarted = false;
}

void model::resetModelGlobals() {
  resetBlackboardGlobals();
  resetWorldEventGlobals();
  turns::resetTurnsGlobals();
  calculations::resetCalculationsGlobals();
  calculations::resetEndGameGlobals();
  calculations::resetBatchGlobals();
  utils::resetCalculateGlobals();
}

namespace model {

namespace {

// An override counts when it holds a number; absent, null and false fall back to the default.
// Any other type is outside input the model cannot use, so it says so and keeps the default.
double overrideOr(const Json& row, std::string_view param, double def, const std::string& what) {
  if (!row.is_object()) return def;
  auto it = row.find(std::string(param));
  if (it == row.end() || it->is_null() || (it->is_boolean() && !it->get<bool>())) return def;
  if (it->is_number()) return it->get<double>();
  QV.console("ignoring effect override " + what + "." + std::string(param) + ": " +
             common::encodeJson(*it));
  return def;
}

template <class K, size_t N>
void buildTable(const char* setting, const ByKey<K, Effects, N>& defs, ByKey<K, Effects, N>& out) {
  for (size_t i = 0; i < N; ++i) {
    const K k = static_cast<K>(i);
    const std::string name(keyName(k));
    QV.ensureGlobal(setting, Json::object(), name);
    const Json& stored = lobal.data()[setting];
    const Json row = stored.is_object() && stored.contains(name) ? stored[name] : Json();
    for (Param p : Blackboard::parameters)
      out[k][p] = overrideOr(row, keyName(p), defs[k][p], std::string(setting) + "." + name);
  }
}

uint64_t mix(uint64_t a, uint64_t b) {
  uint64_t z = a ^ (b + 0x9e3779b97f4a7c15ULL + (a << 6) + (a >> 2));
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  return z ^ (z >> 31);
}

} // namespace

Blackboard::Blackboard() {
  foreignAid.fill(NOCOUNTRY);
  for (auto& t : treaties)
    t.fill(NOCOUNTRY);
  for (auto& t : brokenTreaties)
    t.fill(NOCOUNTRY);
  for (auto& s : starts)
    s.fill(Json());
  turnTaken.reserve(NUMCOUNTRIES);
  busted.reserve(16);
  warnings.reserve(16);
}

int Blackboard::countryIndex(std::string_view name) const {
  for (int c = 0; c < NUMCOUNTRIES; ++c)
    if (countryNames[static_cast<size_t>(c)] == name) return c;
  return NOCOUNTRY;
}

namespace {
// At namespace scope: a function's static would be checked for its first use at every call.
const std::string NO_COUNTRY_NAME = "none";
} // namespace

const std::string& Blackboard::countryName(int c) const {
  return isCountry(c) ? countryNames[static_cast<size_t>(c)] : NO_COUNTRY_NAME;
}

void Blackboard::setPlayerNum() {
  for (auto& prices : tradePrices)
    prices.fill(1);
}

void Blackboard::setAllDeltas() {
  for (int c = 0; c < NUMCOUNTRIES; ++c) {
    deltas[static_cast<size_t>(c)].fill(0);
    for (Coef k : all<Coef>())
      changedState[static_cast<size_t>(c)].set(k, 0);
  }
}

void Blackboard::setAllStarts() {
  // Nothing but the decade and the player count was written since: starts holds the table.
  if (startsTakenAt == lobal.otherWrites()) return;
  startsTakenAt = lobal.otherWrites();
  static const Json absent;
  ByKey<Coef, const Json*> now{};
  for (Coef k : all<Coef>()) {
    const Json* v = lobal.find(keyName(k));
    now[k] = v ? v : &absent;
  }
  // The settings seldom change between games: copy only what differs (in kind or in value, as
  // 5 and 5.0 compare equal).
  for (auto& s : starts)
    for (Coef k : all<Coef>())
      if (s[k].type() != now[k]->type() || s[k] != *now[k]) s[k] = *now[k];
}

void Blackboard::resetGameVals(int /*nump*/) {
  for (size_t c = 0; c < NUMCOUNTRIES; ++c) {
    countries[c] = CountryChoice{};
    populations[c] = balance;
    currentValues[c].fill(balance);
    pcolors[c] = playerColors[c];
    for (Econ k : all<Econ>())
      econState[c][k].restart(startValues[k]);
  }
}

void Blackboard::setTaxChoiceSetup() { taxChoices.fill(taxSetup); }
void Blackboard::setTaxChoiceDefaults() { taxChoices.fill(taxDefaults); }

void buildEffectTables() {
  buildTable("prio", Blackboard::priorityEffectsDef, BB.priorityEffects);
  buildTable("tax", Blackboard::taxEffectsDef, BB.taxEffects);
}

void loadBlackboard(const BlackboardSetup& setup) {
  BB.ui = setup.ui;
  BB.fixedSeed = setup.seed;
  BB.gamesReset = 0;
  for (auto& d : BB.deltas)
    d.fill(0);
  for (auto& s : BB.starts)
    s.fill(Json());
  BB.startsTakenAt.reset();
  buildEffectTables();
  for (auto& c : BB.countries)
    c = CountryChoice{};
  BB.isSimulated.fill(false);
  for (auto& t : BB.treaties)
    t.fill(NOCOUNTRY);
  BB.GAMEplayerID.clear();
  BB.gameOwner = true;
  BB.currentGame = "not real";
  BB.gameID.reset();
  BB.hostedGamePlayers = Json();
  const int64_t humans = std::clamp<int64_t>(lobal.numPlayers(), 0, NUMCOUNTRIES);
  BB.NPCs.clear();
  for (int c = static_cast<int>(humans); c < NUMCOUNTRIES; ++c)
    BB.NPCs.push_back(c);
  resetParams();
  BB.step = model::Step::Setup;

  engine::Runtime* rt = QV.runtime();
  BB.resetListener =
      rt ? rt->bus().subscribe(eventNames::resetGame, BlackboardReset) : engine::Subscription();
}

void resetParams() {
  engine::Runtime* rt = QV.runtime();
  // Seconds alone would replay the same game for two resets in one second; a fixed seed
  // (--seed) makes game n of a run reproducible as seed + n.
  uint64_t seed;
  if (BB.fixedSeed) {
    seed = *BB.fixedSeed + BB.gamesReset;
  } else {
    const uint64_t secs = rt ? static_cast<uint64_t>(rt->clock().wallSeconds()) : 0;
    const uint64_t fine = rt ? rt->clock().fineTicks() : 0;
    seed = mix(mix(secs, fine), ++BB.seedings);
  }
  if (rt) rt->random().seed(seed);
  lobal.set("decade", 1);

  engine::Random* r = rt ? &rt->random() : nullptr;
  auto u = [&] { return r ? r->uniform() : 0.0; };
  BB.startValues[Econ::unempl] = 4 + 2 * u();
  BB.startValues[Econ::profit] = 4 + 2 * u();
  BB.startValues[Econ::deficit] = 4 + 2 * u();
  BB.startValues[Econ::col] = 4 + 2 * u();
  BB.startValues[Econ::consumerSpend] = 4.5 + u();
  BB.startValues[Econ::GDP] = 4 + 2 * u();
  BB.startValues[Econ::gap] = 4 + 2 * u();

  for (size_t c = 0; c < NUMCOUNTRIES; ++c) {
    BB.tradePrices[c].fill(0);
    BB.changedState[c].clear();
    BB.currentValues[c].fill(0);
    BB.populations[c].reset();
    for (auto& h : BB.econState[c])
      h.clear();
    BB.countries[c] = CountryChoice{};
    BB.treaties[c].fill(NOCOUNTRY);
    BB.brokenTreaties[c].fill(NOCOUNTRY);
    BB.doneSets[c].clear();
    BB.choices[c].clear();
  }
  // clear() keeps an object an object without giving its storage back.
  if (BB.prodVals.is_object())
    BB.prodVals.clear();
  else
    BB.prodVals = Json::object();
  if (BB.prodAdjVals.is_object())
    BB.prodAdjVals.clear();
  else
    BB.prodAdjVals = Json::object();
  BB.turnTaken.clear();
  BB.turnsOver = false;
  BB.busted.clear();
  BB.myCountry = NOCOUNTRY;
  BB.balance = 20;
  // A catastrophe's budget change and stale warnings belong to the game that ended.
  BB.PCTAVAIL = 100;
  BB.warnings.clear();
  BB.setTaxChoiceSetup();
}

bool BlackboardReset(const engine::Event& /*event*/) {
  gameStarted = false;
  resetParams();
  BB.setPlayerNum();
  BB.setAllDeltas();
  BB.setAllStarts();
  BB.resetGameVals(5);
  lobal.set("decade", 1);
  ++BB.gamesReset;
  return true;
}

} // namespace model
