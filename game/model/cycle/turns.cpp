// The decade coordinator `turns`.
#include "game/model/cycle/turns.h"

#include <tuple>
#include <vector>

#include "common/core/device.h"
#include "common/core/qv.h"
#include "common/core/settings.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/same_text.h"
#include "game/model/app_utils.h"
#include "game/model/blackboard.h"
#include "game/model/cycle/calculations.h"
#include "game/model/cycle/end_game.h"
#include "game/model/events.h"
#include "game/model/extras/batch.h"
#include "game/model/model_ui.h"
#include "game/model/trade.h"

using common::lobal;

namespace model::turns {

namespace {

struct Module {
  std::vector<engine::TimerId> pending; // started by this coordinator, not yet fired
  // Built once per country name and reused, so the per-decade path allocates no event.
  PerCountry<engine::Event> calculateEvents;
  engine::Event doneSimulation = events::doneSimulation();
  std::function<void()> closeObserver;
  std::vector<engine::Subscription> listeners;
  PerCountry<std::string> eventNames; // the name each cached event carries
  bool rhv = false;                   // lobal's isRHV as of the latest load or reset
  Rules rules = Rules::board;
  bool startNext = false;
  bool summarized = false;
  uint64_t closes = 0;
};
Module M;

bool consoleOn() { return common::DEBUG || common::device.isHTML5 || M.rhv; }

void forget(engine::TimerId id) {
  for (size_t i = 0; i < M.pending.size(); ++i)
    if (M.pending[i] == id) {
      M.pending[i] = M.pending.back();
      M.pending.pop_back();
      return;
    }
}

// The timers fire on QV's runtime, the one that started them (a new runtime brings new timers).
void send(void* event, const engine::TimerEvent& t) {
  forget(t.id);
  if (engine::Runtime* rt = QV.runtime()) rt->bus().broadcast(*static_cast<engine::Event*>(event));
}

// A one-shot timer that belongs to the current game: a reset cancels it. The events are the
// module's own and outlive it.
void later(int64_t ms, engine::Event* event) {
  engine::Runtime* rt = QV.runtime();
  if (!rt) return;
  M.pending.push_back(rt->callLater(ms, send, event));
}

engine::Event* calculateEvent(int country) {
  const size_t ci = static_cast<size_t>(country);
  engine::Event& e = M.calculateEvents[ci];
  const std::string& name = BB.countryName(country);
  if (e.name.empty() || !engine::sameText(M.eventNames[ci], name)) {
    e = events::calculateDecade(name);
    e.index = country; // the step's listener reads the place, not the name
    M.eventNames[ci] = name;
  }
  return &e;
}

Json aidJson() {
  Json out = Json::object();
  for (int g = 0; g < NUMCOUNTRIES; ++g)
    if (BB.foreignAid[static_cast<size_t>(g)] != NOCOUNTRY)
      out[BB.countryName(g)] = BB.countryName(BB.foreignAid[static_cast<size_t>(g)]);
  return out;
}

// Starts the first simulated country not yet computed, 100 ms times its place in NPCs.
void startNextSimulated() {
  for (size_t i = 0; i < BB.NPCs.size(); ++i) {
    const int c = BB.NPCs[i];
    if (!isCountry(c) || BB.doneSets[static_cast<size_t>(c)].calculate) continue;
    later(100 * static_cast<int64_t>(i + 1), calculateEvent(c));
    break;
  }
}

// The busted list of the choice summary: one indented line per entry, the last ", " dropped.
std::string bustedList() {
  std::string list;
  for (const auto& e : BB.busted)
    list += "\n\t\t\t\t" + BB.countryName(e.country) + ", ";
  if (!list.empty()) list.resize(list.size() - 2);
  return list;
}

void choiceSummary() {
  if (BB.ui) BB.ui->hideSummaryControls();
  BB.currentPlayer = NOCOUNTRY;
  if (BB.ui) {
    BB.ui->setTradeBal();
    BB.ui->showEconomies();
  }
  std::string msg = calculations::winnerLines();
  if (!BB.busted.empty()) {
    msg += BB.busted.size() > 1 ? "\n\nSome states are busted: " : "\n\nA state was busted: ";
    msg += "\n\t\t" + bustedList();
  }
  if (BB.ui) BB.ui->alertBig("Winner", msg);
  calculations::writeBatchResult();
}

// The country choice scene's close: trade rebalanced, the scene's buttons, the summary once at
// the last decade. Busts do not end the game here.
void choiceClose() {
  M.startNext = false;
  calculations::balanceTrade();
  const int d = utils::decade();
  if (BB.ui) {
    BB.ui->setNextButtonLabel("Start Year " + std::to_string(d + 1));
    if (d >= BB.MAXCYCLES)
      BB.ui->hideNextButton();
    else
      BB.ui->showNextButton();
    BB.ui->showStateButton();
  }
  if (d >= BB.MAXCYCLES && !M.summarized) {
    choiceSummary();
    M.summarized = true;
  }
}

} // namespace

bool MenuSetDone(const engine::Event& event) {
  const bool log = consoleOn();
  if (log) QV.console("finished: " + event.text("country"));
  int numdone = 0;
  for (const auto& s : BB.doneSets)
    numdone += s.calculate ? 1 : 0;
  const int64_t numPlayers = lobal.numPlayers();

  if (M.rules == Rules::choice) {
    if (numPlayers <= numdone) startNextSimulated();
    if (NUMCOUNTRIES <= numdone) {
      ++M.closes;
      choiceClose();
      if (M.closeObserver) M.closeObserver();
    }
    return true;
  }

  if (numPlayers <= numdone) {
    startNextSimulated();
    if (log) {
      QV.console("INCREMENTING DECADE");
      QV.console("adding foreign aid" + aidJson().dump());
    }
    bool anyAid = false;
    for (int giver = 0; giver < NUMCOUNTRIES; ++giver) {
      const int to = BB.foreignAid[static_cast<size_t>(giver)];
      if (!isCountry(to)) continue;
      anyAid = true;
      if (log) QV.console("foreign aid: " + BB.countryName(giver) + ":" + BB.countryName(to));
      const int d = utils::decade();
      const Econ k = utils::getLowestEcon(to, d);
      double& v = BB.econState[static_cast<size_t>(to)][k].at(d);
      v += Blackboard::isDownGood(k) ? -BB.FOREIGNAID : BB.FOREIGNAID;
    }
    if (anyAid) std::tie(BB.busted, BB.warnings) = utils::getAllWarnBust();
  }

  if (NUMCOUNTRIES <= numdone) {
    ++M.closes;
    calculations::balanceTrade();
    calculations::showEndDecade();
    if (M.closeObserver) M.closeObserver();
    later(2000, &M.doneSimulation);
  }
  return true;
}

void MenuRestart(const engine::Event& event) {
  // A timer of the game being left must not compute a country of the new one or report its
  // decade as done.
  if (engine::Runtime* rt = QV.runtime())
    for (engine::TimerId id : M.pending)
      rt->timers().cancel(id);
  M.pending.clear();
  M.rhv = lobal.isRHV();

  if (event.text("action") == "reset") {
    lobal.set("decade", 1);
    M.summarized = false;
  }
  if (consoleOn()) QV.console("decade for restart: " + str(lobal.decade()));
  const int64_t numPlayers = lobal.numPlayers();
  BB.isSimulated.fill(false);
  for (int c = 0; c < NUMCOUNTRIES; ++c)
    if (c + 1 > numPlayers) BB.isSimulated[static_cast<size_t>(c)] = true;
}

bool MenuhideSettings(const engine::Event&) { return true; }
bool MenuSetBusted(const engine::Event&) { return true; }

void useRules(Rules rules) { M.rules = rules; }
Rules rules() { return M.rules; }
void setStartNext(bool on) { M.startNext = on; }
bool startNext() { return M.startNext; }
bool summarized() { return M.summarized; }
uint64_t closes() { return M.closes; }

void gameListener(const nlohmann::json& event) {
  if (!BB.ui) return;
  if (BB.gameService == "gpgs")
    BB.ui->alert("GPGS listener", event.dump(2));
  else if (BB.gameService == "gameCenter")
    BB.ui->alert("Game listener", event.dump(2));
}

size_t pendingTimers() { return M.pending.size(); }

void setCloseObserver(std::function<void()> fn) { M.closeObserver = std::move(fn); }

void resetTurnsGlobals() { M = Module{}; }

void loadTurns() {
  engine::Runtime* rt = QV.runtime();
  M = Module{};
  M.rhv = lobal.isRHV();
  calculations::loadCalculations();
  calculations::loadEndGame();
  if (!rt) return;
  auto& bus = rt->bus();
  M.listeners.push_back(bus.subscribe(eventNames::countryDone, MenuSetDone));
  M.listeners.push_back(bus.subscribe(eventNames::resetGame, [](const engine::Event& e) {
    MenuRestart(e);
    return false;
  }));
  M.listeners.push_back(bus.subscribe(eventNames::hideSettings, MenuhideSettings));
  M.listeners.push_back(bus.subscribe(eventNames::bustedCountry, MenuSetBusted));
}

} // namespace model::turns
