// Starting a decade: the board's resets, the new decade number and the catastrophe roll.
#include "game/model/cycle/decade_start.h"

#include <vector>

#include "common/core/app_vars.h"
#include "common/core/qv.h"
#include "common/core/settings.h"
#include "engine/runtime/same_text.h"
#include "game/model/app_utils.h"
#include "game/model/cycle/catastrophes.h"

using common::lobal;

namespace model {

namespace {
// The places in BB.cards of the CATASTROPHE records, in table order.
void collectDeck(std::vector<size_t>& deck) {
  deck.clear();
  for (size_t i = 0; i < BB.cards.size(); ++i)
    if (engine::sameText(BB.cards[i].topic, "CATASTROPHE")) deck.push_back(i);
}
} // namespace

bool catastropheStrikes(int64_t roll, double prob) {
  return static_cast<double>(roll) < 100 * prob + 0.1;
}

DecadeStart catastropheRoll() {
  DecadeStart out;
  // One look-up: an absent probability is stored as 0.5 and read back as such.
  const Json* stored = lobal.catasProb();
  if (!stored) lobal.set("catasProb", 0.5);
  const double prob = common::asNumber(stored, 0.5, "catasProb");
  out.roll = QV.random(100);
  if (!catastropheStrikes(*out.roll, prob)) return out;
  // The deck is the table's CATASTROPHE records in table order; a table without any draws none.
  // Collected afresh at every draw (the table may have changed), into room kept from the last.
  static std::vector<size_t> deck;
  collectDeck(deck);
  if (deck.empty()) return out;
  out.card = &BB.cards[deck[static_cast<size_t>(QV.random(static_cast<int64_t>(deck.size())) - 1)]];
  out.size = catastrophes::applyCatastrophe(*out.card);
  return out;
}

DecadeStart startDecade() {
  for (size_t c = 0; c < NUMCOUNTRIES; ++c) {
    BB.foreignAid[c] = NOCOUNTRY;
    BB.lowestEcons[c].reset();
    BB.doneSets[c].clear();
    BB.populations[c] = BB.balance;
  }
  const bool hadWarnings = !BB.warnings.empty();
  BB.PCTAVAIL = 100;
  BB.turnsOver = false;
  BB.turnTaken.clear();
  BB.busted.clear();
  BB.warnings.clear();
  const int next = utils::decade() + 1;
  lobal.set("decade", next);

  DecadeStart out;
  if (next >= common::WHENCATAS) out = catastropheRoll();
  out.hadWarnings = hadWarnings;
  return out;
}

} // namespace model
