// The treaty dialog: two countries and one shared priority, asked again after each treaty.
#include "common/core/metrics.h"
#include "common/ui/panels/button_looks.h"
#include "common/ui/qv.h"
#include "game/board/history.h"
#include "game/board/home_scene.h"
#include "game/model/cycle/catastrophes.h"
#include "game/model/lookups.h"

namespace board {

// Asks whether a treaty is wanted and, on a yes, starts a round of card taps that moreTreaties
// collects: two country cards, then one card whose priority both will share. The two methods form
// a loop, since a finished treaty brings the question back, and a no leaves it through showRoll.
// treatyCountries carries the pair from one card to the next, so it is emptied before a round
// begins.
void Home::askForTreaty() {
  engine::Display& d = display();
  setPromptTitle("treaties");
  QV.remove(treatyDialog);
  treatyDialog = d.makeGroup(root);
  treatyDialog->setPosition(common::halfW, common::halfH);
  auto back = d.makeRoundRect(treatyDialog, 0, 0, 0.5 * common::FULLWID, 0.4 * common::FULLHGT, 60);
  back->setFillTint(0.2, 0.2, 0.2);
  back->addTapListener([](const engine::TapEvent&) { return true; });
  boardText(d, treatyDialog, "Any treaties?", 0, -150, 52);
  auto button = [&](const std::string& label, double x, engine::Color fill, bool yes) {
    engine::ButtonOptions o =
        common::roundedButton(x, 100, B, 0.6 * B, label, common::labelFontB, 40, {fill, fill});
    o.whenReleased = [this, yes](const engine::ButtonEvent&) {
      QV.remove(treatyDialog);
      treatyDialog = nullptr;
      if (!yes) {
        showRoll(model::catastropheRoll());
        return true;
      }
      setPromptTitle("treaties");
      treatyCountries.clear();
      model::BB.step = model::Step::treaty;
      isScanning = false;
      selectCard();
      QV.alert("Make treaties",
               "For each treaty:\n\n\t1) Tap the two country cards in the treaty\n\n\t2) Tap the "
               "priority you agree to share.\n\nNOTE: This priority must then be selected by "
               "both players for as long as you wish the treaty to last. \n\nWhenever either "
               "player does not select the shared priority as one of their two, the treaty is "
               "ended.");
      return true;
    };
    engine::Button::create(d, treatyDialog, o);
  };
  button("No", -120, {0.8, 0.4, 0.4, 1}, false);
  button("Yes", 120, {0.4, 0.7, 0.4, 1}, true);
}

// Handles one card of the round. A card that is not what the round needs changes nothing but
// isScanning, and selectCard runs again, so a wrong tap keeps what was already gathered.
void Home::moreTreaties(int cardNumber) {
  const model::CardRecord* rec = model::utils::findCard(std::to_string(cardNumber));
  isScanning = false;
  if (treatyCountries.size() < 2) {
    int country = model::NOCOUNTRY;
    // The position in the deck is the country's number, which is why the search stops at
    // NUMCOUNTRIES even in a longer deck.
    for (size_t i = 0; i < decks.countryCards.size() && i < NUMCOUNTRIES; ++i)
      if (decks.countryCards[i] == cardNumber) country = static_cast<int>(i);
    if (model::isCountry(country)) treatyCountries.push_back(country);
    // The second country completes the pair, and countryCard goes back to the first one's card:
    // after countries 3 and 1 it is the card of 3.
    if (treatyCountries.size() == 2)
      countryCard = decks.countryCards[static_cast<size_t>(treatyCountries[0])];
    selectCard();
    return;
  }
  // An unknown card number and a card without a priority both leave p empty, and the pair waits
  // for another card.
  const std::optional<model::Product> p = rec ? priorityOf(rec->priority) : std::nullopt;
  if (!p) {
    selectCard();
    return;
  }
  model::catastrophes::makeTreaty(treatyCountries[0], treatyCountries[1], *p);
  treatyCountries.clear();
  QV.remove(cardSet);
  cardSet = nullptr;
  QV.remove(treatyExit);
  treatyExit = nullptr;
  askForTreaty();
}

} // namespace board
