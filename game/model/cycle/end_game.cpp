// Winners and the end of the game.
#include "game/model/cycle/end_game.h"

#include "common/core/qv.h"
#include "common/core/settings.h"
#include "engine/runtime/runtime.h"
#include "game/model/app_utils.h"
#include "game/model/cycle/calculations.h"
#include "game/model/events.h"
#include "game/model/extras/batch.h"
#include "game/model/model_ui.h"
#include "game/model/trade.h"

namespace model::calculations {

namespace {

// The unnamed namespace keeps this type and M apart from the Module and M of calculations.cpp,
// which shares the enclosing namespace.
struct Module {
  // Keeps a bust from ending the game at every later decade; reaching MAXCYCLES ignores it.
  bool summaryShown = false;
  engine::Subscription onReset;
};
Module M;

// Splits the goals in two: lines with winners are returned, goals without one are appended to
// noWinner, so that winnerLines can print those last.
std::string goalLines(const utils::GoalLeaders& leaders, std::string& noWinner) {
  std::string lines;
  for (Goal g : all<Goal>()) {
    const auto& entry = leaders[g];
    if (!entry) {
      noWinner += "\nThere is no winner for " + std::string(keyName(g));
      continue;
    }
    const auto& who = entry->countries;
    lines +=
        "\nThe " + std::string(keyName(g)) + (who.size() > 1 ? " winners are " : " winner is ");
    lines += BB.countryName(who.empty() ? NOCOUNTRY : who[0]);
    for (size_t i = 1; i < who.size(); ++i)
      lines += ", " + BB.countryName(who[i]);
  }
  return lines;
}

} // namespace

std::string winnerLines() {
  const Winner winner = findWinners().first;
  std::string noWinner;
  const std::string goals = goalLines(utils::getGoalLeaders(), noWinner);
  const std::string metric = common::lobal.text("winMetric", "tradeBalance");
  // A metric without a title is shown by its raw key.
  const auto* title = lookup(Vocabulary::victoryNames, metric);
  return "\nThe competitive winner is: " + BB.countryName(winner.country) + ", " + "\nwith the " +
         (title ? std::string(*title) : metric) + ": " + str(QV.decimalPlaces(winner.value, 1)) +
         " million." + "\n\n" + goals + "\n" + noWinner;
}

// The second of the pair is a default Winner. An unknown metric, or no country left unbusted,
// leaves the first at its default too.
std::pair<Winner, Winner> findWinners() {
  Winner w;
  const std::string metric = common::lobal.text("winMetric", "tradeBalance");
  const auto key = fromKey<Econ>(metric);
  const bool trade = metric == "tradeBalance";
  auto score = [&](int c) {
    // The key is dereferenced only when the metric isn't tradeBalance, and both loops run only
    // with a valid key or with trade set.
    return trade ? calcTradeBalance(c) : BB.econState[static_cast<size_t>(c)][*key].last();
  };
  if (trade || (key && !Blackboard::isDownGood(*key))) {
    for (int c = 0; c < NUMCOUNTRIES; ++c) {
      if (!utils::notBusted(c)) continue;
      const double s = score(c);
      // Strictly greater, so of equal scores the earlier country wins.
      if (s > w.value) w = {s, c};
    }
  } else if (key) {
    // Where lower is better, the first unbusted country is taken whatever its score, so the
    // default value of w never competes.
    bool first = true;
    for (int c = 0; c < NUMCOUNTRIES; ++c) {
      if (!utils::notBusted(c)) continue;
      const double s = score(c);
      if (first || s < w.value) w = {s, c};
      first = false;
    }
  }
  return {w, Winner{}};
}

void showEndDecade() {
  BB.gameOver = !BB.busted.empty();
  const int d = utils::decade();
  if (BB.ui) {
    BB.ui->setNextButtonLabel("Start Year " + std::to_string(d + 1));
    BB.ui->showStateButton();
  }
  // Goes on at the last decade, or at the first bust not yet summarised. After a bust summary,
  // later calls stop here until d reaches MAXCYCLES.
  if (!(d >= BB.MAXCYCLES || (BB.gameOver && !M.summaryShown))) return;

  // Needed for the MAXCYCLES case, where gameOver is still false if nobody is busted.
  BB.gameOver = true;
  if (BB.ui) BB.ui->hideNextButton();
  BB.currentPlayer = NOCOUNTRY;
  if (BB.ui) {
    BB.ui->setTradeBal();
    BB.ui->showEconomies();
  }

  // Cleared first, so that without a wanted summary no earlier text remains.
  BB.gameSummary.clear();
  if (BB.summaryWanted) {
    std::string msg = winnerLines();
    if (!BB.busted.empty()) {
      msg += BB.busted.size() > 1 ? "\n\nSome states are busted: " : "\n\nA state was busted: ";
      for (const auto& e : BB.busted) {
        msg += "\n\t\t" + BB.countryName(e.country) + " for ";
        bool firstKey = true;
        for (Econ k : e.keys.list()) {
          if (!firstKey) msg += ",";
          msg += Blackboard::label(k);
          firstKey = false;
        }
      }
    }
    if (BB.ui) BB.ui->alertBig("Game Over!\n" + std::to_string(d) + " decades", msg);
    BB.gameSummary = msg;
  }

  writeBatchResult();

  M.summaryShown = true;
  // Broadcast from a timer, so listeners hear it only after this function has returned.
  if (engine::Runtime* rt = QV.runtime())
    rt->callLater(1500,
                  [rt](const engine::TimerEvent&) { rt->bus().broadcast(events::gameOver()); });
}

bool summaryShown() { return M.summaryShown; }

void resetEndGameGlobals() { M = Module{}; }

void loadEndGame() {
  M = Module{};
  engine::Runtime* rt = QV.runtime();
  if (!rt) return;
  M.onReset = rt->bus().subscribe(eventNames::resetGame, [](const engine::Event&) {
    // Resets the flag alone: replacing M here would drop the subscription whose callback is
    // running.
    M.summaryShown = false;
    return false;
  });
}

} // namespace model::calculations
