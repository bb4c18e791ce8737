// The calculate action and its one-shot return to the economy scene.
#include "game/model/cycle/utils_calculate.h"

#include "common/core/qv.h"
#include "engine/runtime/runtime.h"
#include "game/model/blackboard.h"
#include "game/model/events.h"
#include "game/model/model_ui.h"

namespace model::utils {

namespace {

// Runs one country's decade step behind a mask and spinner, then moves to the economy scene.
// calculate keeps the country in P, subscribes gotoBalance to "countryDone" and broadcasts the
// step; a report sent during that broadcast runs gotoBalance, which empties P and shows "balance".
// P thus holds at most one pending return.
struct Pending {
  engine::Subscription listener;
  int country = NOCOUNTRY;
};
Pending P;

void dropListener() { P = Pending{}; }

} // namespace

void resetCalculateGlobals() { dropListener(); }

bool calculate(const engine::Event& event) {
  QV.console("entering calculate");
  if (BB.ui) BB.ui->removeCalcOverlay();
  gameStarted = true;
  if (BB.ui) {
    BB.ui->openCalcOverlay();
    BB.ui->spinner(true);
  }
  const int country =
      event.has("country") ? BB.countryIndex(event.text("country")) : BB.currentPlayer;
  engine::Runtime* rt = QV.runtime();
  // An unknown country, one already computed or an absent runtime starts no step, so the mask and
  // spinner just put up come down again.
  if (!isCountry(country) || BB.doneSets[static_cast<size_t>(country)].calculate || !rt) {
    if (BB.ui) {
      BB.ui->spinner(false);
      BB.ui->removeCalcOverlay();
    }
    return true;
  }
  dropListener();
  P.country = country;
  P.listener = rt->bus().subscribe(eventNames::countryDone, gotoBalance);
  rt->bus().broadcast(events::calculateDecade(BB.countryName(country)));
  // The step always reports back; should it not, no later country's report may take us away.
  if (P.listener.active()) {
    dropListener();
    if (BB.ui) {
      BB.ui->spinner(false);
      BB.ui->removeCalcOverlay();
    }
  }
  return true;
}

bool gotoBalance(const engine::Event& /*event*/) {
  if (BB.ui) BB.ui->spinner(false);
  QV.console("got country done in calc");
  // Read before dropListener, which resets P and would leave NOCOUNTRY as the current player.
  const int country = P.country;
  dropListener();
  if (BB.ui) BB.ui->removeCalcOverlay();
  BB.context = "country";
  BB.currentPlayer = country;
  if (BB.ui) BB.ui->showScene("balance");
  return true;
}

} // namespace model::utils
