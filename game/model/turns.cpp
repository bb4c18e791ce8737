// The decade coordinator `turns`.
#include "game/model/turns.h"

#include <tuple>
#include <vector>

#include "common/device.h"
#include "common/qv.h"
#include "common/settings.h"
#include "engine/runtime/runtime.h"
#include "game/model/app_utils.h"
#include "game/model/blackboard.h"
#include "game/model/calculations.h"
#include "game/model/end_game.h"
#include "game/model/trade.h"

namespace model::turns {

namespace {

// The coordinator's whole state is one value, so loadTurns can clear it with a single assignment.
// Timers keep pointers to the events stored here, which is why the events are members and not
// locals.
struct Module {
  std::vector<engine::TimerId> pending; // started by this coordinator, not yet fired
  // Built once per country name and reused, so the per-decade path allocates no event.
  PerCountry<engine::Event> calculateEvents;
  engine::Event doneSimulation{"doneSimulation"};
  std::function<void()> closeObserver;
  engine::EventBus* bus = nullptr;
  std::vector<engine::ListenerId> listeners;
  PerCountry<std::string> eventNames; // the name each cached event carries
  bool rhv = false;                   // lobal's isRHV as of the latest load or reset
};
Module M;

bool consoleOn() { return DEBUG || device.isHTML5 || M.rhv; }

void forget(engine::TimerId id) {
  for (size_t i = 0; i < M.pending.size(); ++i)
    if (M.pending[i] == id) {
      // The last id takes the freed place, so the order of `pending` means nothing. An id that is
      // not in the list changes nothing.
      M.pending[i] = M.pending.back();
      M.pending.pop_back();
      return;
    }
}

// A one-shot timer that belongs to the current game: a reset cancels it.
void later(int64_t ms, const engine::Event* event) {
  engine::Runtime* rt = QV.runtime();
  if (!rt) return;
  // Only the event's address is captured, so the event must outlive the timer. The id is forgotten
  // before the dispatch, so the listeners already see this timer as no longer pending.
  const engine::TimerId id = rt->performWithDelay(ms, [rt, event](const engine::TimerEvent& t) {
    forget(t.id);
    rt->bus().dispatchEvent(*event);
  });
  M.pending.push_back(id);
}

const engine::Event* calculateEvent(int country) {
  const size_t ci = static_cast<size_t>(country);
  engine::Event& e = M.calculateEvents[ci];
  const std::string& name = BB.countryName(country);
  // The name is compared on each call because the board may replace country names; a changed name
  // rebuilds the event in place, and the returned address stays the same.
  if (e.name.empty() || M.eventNames[ci] != name) {
    e = engine::Event("calculateDecade", Json{{"country", name}});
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

} // namespace

bool MenuSetDone(const engine::Event& event) {
  const bool log = consoleOn();
  if (log) QV.console("finished: " + event.text("country"));
  int numdone = 0;
  for (const auto& s : BB.doneSets)
    numdone += s.calculate ? 1 : 0;
  const int64_t numPlayers = lobal.integer("numPlayers", 1);

  // Once the human players are done, each further call starts at most one simulated country, the
  // first in NPC order without a calculate flag. With two players, the second finished country
  // starts the first NPC; the fifth finds none left and goes on to the end of the decade below.
  // The delay grows with the place in the list: index 2 waits 300 ms.
  if (numPlayers <= numdone) {
    for (size_t i = 0; i < BB.NPCs.size(); ++i) {
      const int c = BB.NPCs[i];
      if (!isCountry(c) || BB.doneSets[static_cast<size_t>(c)].calculate) continue;
      later(100 * static_cast<int64_t>(i + 1), calculateEvent(c));
      break;
    }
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
      // Aid improves the receiver's chosen indicator, so the sign depends on its direction: `gap`
      // goes down by FOREIGNAID, `GDP` goes up by it.
      v += Blackboard::isDownGood(k) ? -BB.FOREIGNAID : BB.FOREIGNAID;
    }
    // Busts and warnings are worked out from the indicators, so they are refreshed once after the
    // last gift.
    if (anyAid) std::tie(BB.busted, BB.warnings) = utils::getAllWarnBust();
  }

  if (NUMCOUNTRIES <= numdone) {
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
  M.rhv = lobal.has("isRHV");

  if (event.text("action") == "reset") lobal.set("decade", 1);
  if (consoleOn()) QV.console("decade for restart: " + str(lobal.integer("decade", 1)));
  const int64_t numPlayers = lobal.integer("numPlayers", 1);
  BB.isSimulated.fill(false);
  // Places count from 0 and players from 1: with two players, places 2, 3 and 4 become simulated.
  for (int c = 0; c < NUMCOUNTRIES; ++c)
    if (c + 1 > numPlayers) BB.isSimulated[static_cast<size_t>(c)] = true;
}

bool MenuhideSettings(const engine::Event&) { return true; }
bool MenuSetBusted(const engine::Event&) { return true; }

size_t pendingTimers() { return M.pending.size(); }

void setCloseObserver(std::function<void()> fn) { M.closeObserver = std::move(fn); }

void loadTurns() {
  engine::Runtime* rt = QV.runtime();
  // Listeners are removed only while the runtime still has the bus they were added to. Otherwise
  // the stored pointer is compared but not followed, since that bus may be gone.
  if (rt && M.bus == &rt->bus())
    for (engine::ListenerId id : M.listeners)
      M.bus->removeEventListener(id);
  // This also drops the close observer, so setCloseObserver has to be called after loading.
  M = Module{};
  M.rhv = lobal.has("isRHV");
  calculations::loadCalculations();
  calculations::loadEndGame();
  if (!rt) return;
  M.bus = &rt->bus();
  auto& bus = *M.bus;
  M.listeners.push_back(bus.addEventListener("countryDone", MenuSetDone));
  M.listeners.push_back(bus.addEventListener("resetGame", [](const engine::Event& e) {
    MenuRestart(e);
    return false;
  }));
  M.listeners.push_back(bus.addEventListener("hideSettings", MenuhideSettings));
  M.listeners.push_back(bus.addEventListener("bustedCountry", MenuSetBusted));
}

} // namespace model::turns
