// The developer batch run: whole games of simulated countries, result files, losers.
#include "game/model/extras/batch.h"

#include <algorithm>
#include <map>
#include <ostream>
#include <tuple>

#include "common/core/app_vars.h"
#include "common/core/device.h"
#include "common/core/diagnostics/app_flags.h"
#include "common/core/qv.h"
#include "common/core/settings.h"
#include "engine/runtime/files.h"
#include "engine/runtime/log.h"
#include "engine/runtime/runtime.h"
#include "game/model/app_utils.h"
#include "game/model/cycle/calculations.h"
#include "game/model/cycle/turns.h"
#include "game/model/events.h"
#include "game/model/extras/strategy.h"
#include "game/model/trade.h"

using common::device;
using common::lobal;
using common::NUMSIMS;

namespace model::calculations {

using nlohmann::json;

namespace {

struct Module {
  bool rerunPending = false;
  int unrecordedGames = 0; // games of which a record could not be written
  std::string lastWriteError;
};
Module M;

// What the board's Start Decade does to the game state, without its catastrophe roll.
void startBatchYear() {
  for (int c = 0; c < NUMCOUNTRIES; ++c) {
    const size_t ci = static_cast<size_t>(c);
    BB.foreignAid[ci] = NOCOUNTRY;
    BB.lowestEcons[ci].reset();
    BB.doneSets[ci].clear();
    BB.populations[ci] = BB.balance;
  }
  BB.PCTAVAIL = 100;
  BB.turnsOver = false;
  BB.turnTaken.clear();
  BB.busted.clear();
  BB.warnings.clear();
  lobal.set("decade", utils::decade() + 1);
}

void playYear(int year, bool record) {
  for (int c = 0; c < NUMCOUNTRIES; ++c) {
    const size_t ci = static_cast<size_t>(c);
    const auto shares = setDistribution();
    const PrioOrder order = setPrioOrder(c, true);
    Weights weights{};
    for (size_t i = 0; i < order.size(); ++i)
      weights[order[i]] = shares[i];
    if (record) BB.choices[ci].set(year, {order[0], order[1]});

    const double rate = TAXRATE + (static_cast<double>(QV.random(15)) - 7.5) / 1000;
    const auto [kind, top] = highestTax(c);
    BB.countries[ci].tax = {kind, str(top)};
    // The third element of the year's `choices` list in the result files.
    if (record) BB.choices[ci].setTax(year, kind + ":" + str(top));

    multiplyEffects(c, weights, rate, BB.taxChoices[ci]);
  }
  const uint64_t closesBefore = turns::closes();
  calcAll();

  // The batch tail: every country has taken its turn, and the aid goes to the decade computed.
  BB.turnTaken.clear();
  for (int c = 0; c < NUMCOUNTRIES; ++c)
    BB.turnTaken.push_back(c);
  if (BB.turnTaken.size() >= static_cast<size_t>(NUMCOUNTRIES)) {
    BB.turnsOver = true;
    BB.turnTaken.clear();
  }
  QV.console("INCREMENTING DECADE");
  QV.console("adding foreign aid");
  const int d = utils::decade();
  for (int giver = 0; giver < NUMCOUNTRIES; ++giver) {
    const int beneficiary = BB.foreignAid[static_cast<size_t>(giver)];
    if (!isCountry(beneficiary)) continue;
    const Econ k = utils::getLowestEcon(beneficiary);
    BB.econState[static_cast<size_t>(beneficiary)][k].at(d + 1) +=
        Blackboard::isDownGood(k) ? -BB.FOREIGNAID : BB.FOREIGNAID;
  }

  // The coordinator's close has rebalanced the year already; trade is rebalanced once a decade.
  if (turns::closes() == closesBefore) balanceTrade();
}

// Adds a whole record or nothing: the file with the record is written beside and renamed over
// the old one, so a full disk or a failed write leaves the earlier records as they were.
bool appendRecord(const std::filesystem::path& path, const std::string& record,
                  std::string* error) {
  std::string text;
  std::error_code ec;
  if (std::filesystem::exists(path, ec) || ec) {
    auto old = engine::readFile(path);
    if (!old) {
      *error = "cannot read " + path.string() + " to add a record to it";
      return false;
    }
    text = std::move(*old);
  }
  text += record;
  const auto written = engine::writeFileAtomic(path, text);
  if (!written) *error = written.error();
  return written.ok();
}

int choicesBound() {
  return std::max({utils::decade(), BB.MAXCYCLES,
                   static_cast<int>(lobal.integer("simYears", BB.MAXCYCLES))}) +
         1;
}

} // namespace

std::pair<std::string, double> highestTax(int country) {
  std::string kind = "none";
  double rate = 0;
  for (TaxKind k : Blackboard::taxOptions) {
    const double r = BB.taxChoices[static_cast<size_t>(country)][k];
    if (r > rate) {
      kind = std::string(keyName(k));
      rate = r;
    }
  }
  return {kind, rate};
}

json choicesJson(int country) {
  if (!isCountry(country)) return nullptr;
  const size_t ci = static_cast<size_t>(country);
  std::map<int, json> years;
  for (int d = 1; d <= choicesBound(); ++d) {
    auto pair = BB.choices[ci].get(d);
    if (!pair) continue;
    json list = {keyName((*pair)[0]), keyName((*pair)[1])};
    if (auto tax = BB.choices[ci].tax(d)) list.push_back(std::move(*tax));
    years[d] = std::move(list);
  }
  const bool gapless = years.empty() || years.rbegin()->first == static_cast<int>(years.size());
  if (gapless) {
    json out = json::array();
    for (auto& [d, list] : years)
      out.push_back(std::move(list));
    return out;
  }
  json out = json::object();
  for (auto& [d, list] : years)
    out[std::to_string(d)] = std::move(list);
  return out;
}

std::string resultFragment(int compet, int enlight) {
  return "\n\n{\"compet\": " + common::encodeJson(choicesJson(compet)) + "," +
         "\n\"enlight\": " + common::encodeJson(choicesJson(enlight)) + "},";
}

std::pair<Winner, Winner> findLosers() {
  Winner trade{1000, NOCOUNTRY};
  Winner misery{-1000, NOCOUNTRY};
  const int d = utils::decade();
  for (int c = 0; c < NUMCOUNTRIES; ++c) {
    const double balance = calcTradeBalance(c);
    if (balance < trade.value) trade = {balance, c};
    const auto& E = BB.econState[static_cast<size_t>(c)];
    const double sum = E[Econ::unempl][d] + E[Econ::gap][d];
    if (sum > misery.value) misery = {sum, c};
  }
  return {trade, misery};
}

std::pair<std::string, int> enlightened() {
  std::string names;
  int count = 0;
  const int d = utils::decade();
  for (int c = 0; c < NUMCOUNTRIES; ++c) {
    const auto& E = BB.econState[static_cast<size_t>(c)];
    if (E[Econ::unempl][d] < 5 && E[Econ::gap][d] < 5) {
      if (count > 0) names += ", ";
      names += BB.countryName(c);
      ++count;
    }
  }
  return {count > 0 ? names : "none", count};
}

bool simulate(const engine::Event* event) {
  (void)event; // the button feedback belongs to the scene whose button it is
  M.rerunPending = false;
  if (!lobal.has("decade")) lobal.set("decade", 1);
  gameStarted = true;
  engine::Runtime* rt = QV.runtime();
  if (rt) rt->bus().broadcast(events::hideSettings());

  const bool record = device.isSimulator;
  const int years = static_cast<int>(lobal.integer("simYears", BB.MAXCYCLES));
  for (int year = 1; year <= years; ++year) {
    if (year > 1) startBatchYear();
    playYear(year, record);
    // The fifth "countryDone" has closed this decade; a close that ended the game ends the
    // batch game. Without a coordinator listening, the batch closes it itself.
    const bool over = !BB.busted.empty() || utils::decade() >= BB.MAXCYCLES;
    if (over) {
      // The country choice scene's close gives its own summary at the last decade.
      if (!summaryShown() && !turns::summarized()) showEndDecade();
      break;
    }
  }
  return true;
}

void writeBatchResult() {
  if (!device.isSimulator) return;
  if (lobal.text("winMetric") != "tradeBalance" || TESTSTRAT) {
    QV.console("NOT saving simulation result");
    return;
  }
  QV.console("saving simulation result");
  engine::Runtime* rt = QV.runtime();
  if (!rt) return;
  const auto& folders = rt->folders();
  // A file that cannot be written keeps its records; the batch goes on and counts the game.
  const auto winners = findWinners();
  const auto losers = findLosers();
  bool recorded = true;
  for (const auto& [name, record] :
       {std::pair{SIMWINNERS, resultFragment(winners.first.country, winners.second.country)},
        std::pair{SIMLOSERS, resultFragment(losers.first.country, losers.second.country)}}) {
    std::string error;
    if (appendRecord(folders.path(name, engine::Dir::temporary), record, &error)) continue;
    QV.console("simulation result not saved: " + error);
    M.lastWriteError = error;
    recorded = false;
  }
  if (!recorded) ++M.unrecordedGames;

  --NUMSIMS;
  QV.console("sim remaining: " + str(NUMSIMS));
  if (NUMSIMS <= 0) return;
  M.rerunPending = true;
  rt->callLater(50, [rt](const engine::TimerEvent&) {
    rt->bus().broadcast(events::resetGame());
    rt->callLater(100, [](const engine::TimerEvent&) { simulate(); });
  });
}

int runBatch(engine::Runtime& rt, int games, std::ostream& report) {
  rt.system().environment = "simulator";
  device.isSimulator = true;
  rt.folders().ensure();
  TESTSTRAT = false;
  const auto& folders = rt.folders();
  const std::string where = (folders.temporary() / SIMWINNERS).string() + " and " + SIMLOSERS;
  if (lobal.text("winMetric") != "tradeBalance") {
    report << "batch: games under winMetric \"" << lobal.text("winMetric")
           << "\" are not recorded (only under \"tradeBalance\"); no game played\n";
    return 2;
  }

  // The analysis reads copies of the result files from a data folder; the records counted
  // before the games are those of earlier runs.
  auto analyse = [&folders] {
    std::error_code ignored;
    std::filesystem::create_directories(folders.temporary() / "data", ignored);
    for (const char* name : {SIMWINNERS, SIMLOSERS}) {
      auto text = engine::readFile(folders.path(name, engine::Dir::temporary));
      engine::writeFileAtomic(folders.temporary() / "data" / name, text.value_or(""));
    }
    StrategyAnalysis analysis;
    analysis.loadWinLoseData(engine::Dir::temporary);
    return analysis;
  };
  auto size = [](const nlohmann::json& list) {
    return list.is_array() ? static_cast<int>(list.size()) : -1;
  };
  const StrategyAnalysis before = analyse();

  int status = 0;
  M.unrecordedGames = 0;
  NUMSIMS = games;
  if (games > 0) {
    simulate();
    // Each game schedules the next one on the clock; a game that did not end schedules none.
    for (int guard = 0; M.rerunPending && guard < games * 100; ++guard)
      rt.advance(50);
    rt.advance(2500); // the game-over and decade-close timers of the last game
    if (NUMSIMS > 0) {
      report << "batch: a game did not end (simYears below the game's length?); " << NUMSIMS
             << " of " << games << " games left\n";
      status = 1;
    }
  }
  const int played = games - std::max(NUMSIMS, 0);
  if (M.unrecordedGames > 0) {
    report << "batch: the records of " << M.unrecordedGames << " of " << played
           << " games could not be written: " << M.lastWriteError << "\n";
    status = 1;
  }

  const bool debugWas = common::DEBUG;
  setDebug(true);
  // The analysis's console lines are the report's.
  auto outputWas = engine::log::replaceOutput([&report](const engine::log::Record& r) {
    if (r.logger == "console")
      report << r.text << "\n";
    else
      engine::log::writeStderr(r);
  });
  StrategyAnalysis analysis = analyse();
  for (const auto& [which, list, earlier] :
       {std::tuple{"winners", &analysis.winners, &before.winners},
        std::tuple{"losers", &analysis.losers, &before.losers}}) {
    const int n = size(*list), old = size(*earlier);
    if (n < 0)
      report << "batch: the " << which << "' records could not be read\n";
    else
      report << "batch: the " << which << "' tally reads " << n
             << " records: " << (old < 0 ? n : n - old) << " of this run, " << std::max(old, 0)
             << " of earlier runs\n";
  }
  analysis.showWinDistribs("winners");
  analysis.showWinDistribs("losers");
  engine::log::replaceOutput(std::move(outputWas));
  setDebug(debugWas);
  report << "batch: " << (played - M.unrecordedGames) << " games recorded in " << where << "\n";
  return status;
}

void resetBatchGlobals() { M = Module{}; }

} // namespace model::calculations
