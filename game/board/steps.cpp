// The turn step machine: the card offers, the interpreter of a tapped card, the tax cards.
#include "common/core/app_vars.h"
#include "common/core/metrics.h"
#include "common/core/settings.h"
#include "common/ui/qv.h"
#include "engine/runtime/runtime.h"
#include "game/board/home_scene.h"
#include "game/model/choices.h"
#include "game/model/cycle/calculations.h"
#include "game/model/cycle/utils_calculate.h"
#include "game/model/events.h"
#include "game/model/lookups.h"

using model::BB;

using common::halfW;
using common::lobal;
using common::SCANWAIT;

namespace board {

namespace {
// Drives a turn from login through two priorities and the taxes to calculation, with BB.step as
// the shared state. scanCardLocal calls selectCard, which lays out what the step offers; a tapped
// card goes through cardSelected to gotScan, which interprets it and sets the next step. Follow-up
// work runs on timers made with later, which a board reset cancels. isScanning blocks further
// cards meanwhile, so a path that ends without clearing it leaves the board deaf to taps. When all
// countries are simulated, gotScan bypasses the steps and requests one calculation for all.
bool allSimulated() { return BB.NPCs.size() == static_cast<size_t>(NUMCOUNTRIES); }
bool detailedSpend() { return lobal.flag("allPriorities"); }
} // namespace

// Without a current country the prefix is empty, so a title starts directly with its prompt.
std::string Home::prefix() const {
  return model::isCountry(BB.currentPlayer) ? BB.countryName(BB.currentPlayer) + "\n" : "";
}

void Home::setTitle(const std::string& text) { title->setText(text); }

void Home::setPromptTitle(const std::string& step) {
  // A step without a prompt gives a null pointer; the title is then the country prefix alone.
  const char* p = promptFor(step, scanPrompts);
  setTitle(prefix() + (p ? p : ""));
}

void Home::scanCardLocal() {
  if (BB.step == model::Step::done) return;
  // Without the useCards setting the title stays hidden while cards are on offer; gotScan shows it
  // again.
  if (!lobal.flag("useCards")) title->setShown(false);
  // Sets the pause, in milliseconds, between an accepted card and the next offer.
  SCANWAIT = 500;
  scanPrompts = false;
  selectCard();
}

// The cover goes up first and the two icons after it, so they stay reachable. Cards have to be
// raised after this call, as selectCard does with cardSet.
void Home::coverBoard() {
  cover->setShown(true);
  cover->bringToTop();
  restartIcon->bringToTop();
  showBtn->bringToTop();
}

void Home::selectCard() {
  engine::Display& d = display();
  const model::Step step = BB.step;
  calcBtn->setShown(step == model::Step::calculate);
  if (step != model::Step::done) myEconIcon->setShown(model::isCountry(BB.currentPlayer));
  QV.remove(cardSet);
  cardSet = d.makeGroup(root);

  auto bottom = [&](const std::string& s) {
    engine::TextOptions o;
    o.text = s;
    o.x = halfW;
    o.y = common::BOTEDGE - 50;
    o.font = common::labelFontR;
    o.fontSize = 38;
    o.align = engine::Align::center;
    bottomLine = d.makeText(cardSet, o);
  };
  // The tap reports the card's number in the table, so gotScan can look the card up by its text.
  auto offer = [&](const engine::GroupRef& card, engine::Point at, int number) {
    cardSet->insert(card);
    card->setPosition(at.x, at.y);
    card->addTapListener([this, number](const engine::TapEvent&) {
      cardSelected(number);
      return true;
    });
  };

  if (step == model::Step::priorities || step == model::Step::priorities2) {
    coverBoard();
    cardSet->bringToTop();
    for (int i = 1; i <= 7; ++i) {
      // A country's priority cards are the seven numbers just before its country card: for country
      // card 16, i from 1 to 7 gives 9 to 15.
      const int n = countryCard - 8 + i;
      // The card taken as first priority is not offered as second. Places go by i, so its spot
      // stays empty and the other cards do not shift.
      if (std::find(prioritiesCards.begin(), prioritiesCards.end(), n) != prioritiesCards.end())
        continue;
      const model::CardRecord* rec = model::utils::findCard(std::to_string(n));
      if (!rec || !priorityOf(rec->priority)) {
        QV.console("card " + std::to_string(n) + " is no priority card; not offered");
        continue;
      }
      offer(makeCard("priority", rec->priority, cwid(), chgt()), priorityPlace(i), n);
    }
    // The hint is left out in detailed-spend mode, where moveToPriorities also brings up the
    // priority boxes.
    if (!detailedSpend())
      bottom(std::string("tap ") + (prioritiesCards.empty() ? "highest" : "second") +
             " spend priority");
  } else if (step == model::Step::taxes) {
    coverBoard();
    cardSet->bringToTop();
    const engine::Point size = taxSize();
    const int player = BB.currentPlayer;
    for (size_t k = 0; k < model::Blackboard::taxOptions.size(); ++k) {
      const model::TaxKind kind = model::Blackboard::taxOptions[k];
      const double cx = taxX(static_cast<int>(k) + 1), cy = common::halfH - 100;
      auto face = makeCard("priority", model::utils::DN(model::keyName(kind)), size.x, size.y,
                           "images/black.png");
      cardSet->insert(face);
      face->setPosition(cx, cy);
      const double rate =
          model::isCountry(player) ? BB.taxChoices[static_cast<size_t>(player)][kind] : 0;
      engine::TextOptions o;
      o.text = str(rate);
      o.x = cx;
      o.y = cy + 0.25 * size.y;
      o.font = common::labelFontR;
      o.fontSize = 52;
      o.align = engine::Align::right;
      taxRates[k] = d.makeText(cardSet, o);
      taxRates[k]->setPivotX(1);
      auto arrow = [&](const char* file, double dy, double delta) {
        auto a = d.makeImage(cardSet, file, engine::Dir::resource, 50, 50);
        a->setPosition(cx + 50, o.y + dy);
        a->addTapListener([this, kind, delta](const engine::TapEvent& e) {
          QV.pressButton(e.target);
          tapTaxArrow(kind, delta);
          return true;
        });
        return a;
      };
      upArrows[k] = arrow("pics/up.png", -26, 5);
      downArrows[k] = arrow("pics/down.png", 26, -5);
      // An arrow is hidden when a step of 5 would leave the range 0 to 100. At 95 the up arrow
      // still shows; one tap gives 100 and hides it.
      upArrows[k]->setShown(!(rate > 95));
      downArrows[k]->setShown(!(rate < 5));
    }
    auto ok = d.makeImage(cardSet, "common/pics/correctCircle.png", engine::Dir::resource, B, B);
    ok->setPosition(halfW, common::halfH + 2 * B);
    ok->addTapListener([this](const engine::TapEvent&) {
      // The ok button takes the same route as a card, so gotScan looks up card 49 and reads its
      // texts as the tax choice.
      cardSelected(49);
      return true;
    });
    bottom("adjust each tax % up or down, then press the ok button");
  } else if (step == model::Step::treaty) {
    // A treaty first needs two countries; one already picked is left out of the offer. Once both
    // are known, the priority cards are offered instead.
    if (treatyCountries.size() < 2) {
      for (int i = 1; i <= NUMCOUNTRIES; ++i) {
        const size_t c = static_cast<size_t>(i - 1);
        if (std::find(treatyCountries.begin(), treatyCountries.end(), i - 1) !=
                treatyCountries.end() ||
            c >= decks.countryCards.size())
          continue;
        offer(makeCard("login", BB.countryNames[c], cwid(), chgt()), loginPlace(i),
              decks.countryCards[c]);
      }
    } else {
      for (int i = 1; i <= 7; ++i) {
        const int n = countryCard - 8 + i;
        const model::CardRecord* rec = model::utils::findCard(std::to_string(n));
        if (rec && priorityOf(rec->priority))
          offer(makeCard("priority", rec->priority, cwid(), chgt()), priorityPlace(i), n);
      }
    }
    // The exit icon belongs to the root group, not to cardSet, so removing the cards does not
    // remove it and it needs its own cleanup.
    QV.remove(treatyExit);
    treatyExit = d.makeImage(root, "common/pics/exit.png", engine::Dir::resource, 0.8 * B, 0.8 * B);
    treatyExit->setPosition(halfW + 2 * cwid(), common::CORNERS[1][1] + 50);
    treatyExit->addTapListener([this](const engine::TapEvent&) {
      QV.remove(treatyExit);
      treatyExit = nullptr;
      QV.remove(cardSet);
      cardSet = nullptr;
      treatyCountries.clear();
      askForTreaty();
      return true;
    });
  } else if (step == model::Step::login || step == model::Step::Setup ||
             step == model::Step::setup) {
    if (step == model::Step::login) {
      int offered = 0;
      for (int i = 1; i <= NUMCOUNTRIES; ++i) {
        const size_t c = static_cast<size_t>(i - 1);
        const bool npc = std::find(BB.NPCs.begin(), BB.NPCs.end(), i - 1) != BB.NPCs.end();
        // Simulated countries take no login, and a country whose calculation is done gets no card.
        if (npc || BB.doneSets[c].calculate) continue;
        if (c >= decks.countryCards.size()) {
          QV.console("no country card for " + BB.countryNames[c]);
          continue;
        }
        offer(makeCard("login", BB.countryNames[c], cwid(), chgt()), loginPlace(i),
              decks.countryCards[c]);
        ++offered;
      }
      // With no human players there is nobody to log in, so a short timer moves straight to the
      // calculate step and shows its button.
      if (offered == 0 && allSimulated())
        later(120, [this] {
          BB.step = model::Step::calculate;
          setTitle("To simulate all countries one decade, tap the calculate button.");
          title->setShown(true);
          calcBtn->setShown(true);
        });
    }
  }
  restartIcon->bringToTop();
}

void Home::cardSelected(int cardNumber) {
  // The cards go before the tap is interpreted, so none of them can be tapped while its effect is
  // pending.
  QV.remove(cardSet);
  cardSet = nullptr;
  gotScan(std::to_string(cardNumber));
}

void Home::tapTaxArrow(model::TaxKind kind, double delta) {
  const int player = BB.currentPlayer;
  // Here the arrays are indexed by the kind's enum value, while selectCard fills them by position
  // in taxOptions, so the two orders have to agree.
  const size_t k = static_cast<size_t>(kind);
  const std::optional<double> rate = model::choices::changeTax(player, kind, delta);
  // A refused change returns no rate; the shown rate and arrows are then left as they are.
  if (!rate) {
    QV.alert("Invalid tax", "Taxes cannot go above 100% and cannot go below 0.");
    return;
  }
  if (taxRates[k]) taxRates[k]->setText(str(*rate));
  if (upArrows[k]) upArrows[k]->setShown(!(*rate > 95));
  if (downArrows[k]) downArrows[k]->setShown(!(*rate < 5));
}

void Home::moveToPriorities(int cardNumber) {
  QV.remove(cardSet);
  cardSet = nullptr;
  QV.remove(aidPictures);
  aidPictures = nullptr;
  BB.step = model::Step::priorities;
  setPromptTitle(model::Step::priorities);
  countryCard = cardNumber;
  coverBoard();
  // Scheduled first but due 50 ms after the cards below: with SCANWAIT at 500, the cards come at
  // 500 and the boxes at 550.
  if (detailedSpend()) later(SCANWAIT + 50, [this] { setPriorityBoxes(); });
  // When called from gotScan, isScanning is still set and is released here, just before the
  // priority cards are offered.
  later(SCANWAIT, [this] {
    isScanning = false;
    scanCardLocal();
  });
  if (lobal.flag("remote")) moveNamesRemote();
}

void Home::gotScan(const std::string& cardText) {
  QV.ifButClick();
  model::ECONONLY = true;
  title->setShown(true);

  if (allSimulated()) {
    // One decade for all five; a second tap while it runs changes nothing.
    if (common::stands(BB.APPcover)) return;
    calcBtn->setShown(false);
    setTitle("Calculating...");
    BB.APPcover = QV.maskTouch(0.05);
    rt().bus().broadcast(model::events::countryDone("calculate", "all"));
    return;
  }
  if (isScanning) return;
  isScanning = true;

  const model::Step step = BB.step;
  const int player = BB.currentPlayer;
  const model::CardRecord* rec = nullptr;
  // The calculate step does not depend on a card, so the text is not looked up there and rec stays
  // null.
  if (step != model::Step::calculate) rec = model::utils::findCard(cardText);
  const int number = model::utils::cardNumber(rec);
  // A refusal logs its reason and releases the guard; the step is unchanged.
  auto refuse = [this](const std::string& why) {
    QV.console(why);
    isScanning = false;
  };

  // The guard is still set when moreTreaties takes over.
  if (step == model::Step::treaty) return moreTreaties(number);
  if (step == model::Step::calculate) {
    QV.pressButton(calcBtn);
    if (!model::isCountry(player)) return refuse("no player to calculate");
    model::utils::calculate(model::events::calculate(BB.countryName(player)));
    prioritiesCards.clear();
    isScanning = false;
    return;
  }
  if (step == model::Step::priorities || step == model::Step::priorities2) {
    const std::optional<model::Product> p = rec ? priorityOf(rec->priority) : std::nullopt;
    if (!p) return refuse("card " + cardText + " is no priority card");
    const bool first = step == model::Step::priorities;
    if (!model::choices::choosePriority(player, first ? 1 : 2, *p))
      return refuse("priority refused: " + cardText);
    // A player who taps a card in detailed-spend mode plays by the two cards.
    if (model::isCountry(player)) BB.prioritySelections[static_cast<size_t>(player)].reset();
    const std::string name(model::Blackboard::prodNames[*p]);
    if (first) {
      // Assigning replaces whatever an earlier turn left, so the list holds exactly the first
      // card; the second is appended later.
      prioritiesCards = {number};
      cardMsg->setText(name);
      BB.step = model::Step::priorities2;
      setPromptTitle(model::Step::priorities2);
    } else {
      prioritiesCards.push_back(number);
      cardMsg->setText(cardMsg->text() + "\n" + name);
      BB.step = model::Step::taxes;
      setPromptTitle(model::Step::taxes);
    }
    later(SCANWAIT, [this] {
      // The guard is released before the next offer, otherwise a tap on the new cards would be
      // ignored.
      isScanning = false;
      scanCardLocal();
    });
    return;
  }
  if (step == model::Step::taxes) {
    const std::string kind = rec ? inverseOf(rec->priority) : "";
    const std::string change = rec ? inverseOf(rec->subtopic) : "";
    // An unrecognised tax choice does not hold up the turn: for a valid player it is recorded as
    // no change, the taxes count as done, and the step still moves to calculate.
    if (!model::choices::chooseTax(player, kind, change)) {
      QV.console("tax selection card " + cardText + " unknown; no tax change");
      if (model::isCountry(player)) {
        BB.countries[static_cast<size_t>(player)].tax = {"noChange", "noChange"};
        BB.doneSets[static_cast<size_t>(player)].taxes = true;
      }
    }
    if (model::isCountry(player))
      cardMsg2->setText(taxSummary(BB.taxChoices[static_cast<size_t>(player)]));
    BB.step = model::Step::calculate;
    setPromptTitle(model::Step::calculate);
    // No further cards follow the taxes, so this timer uncovers the board and raises the calculate
    // button instead of calling scanCardLocal.
    later(SCANWAIT, [this] {
      isScanning = false;
      cover->setShown(false);
      calcBtn->setShown(true);
      calcBtn->bringToTop();
    });
    return;
  }
  // "login", and any step the machine does not name.
  int country = model::NOCOUNTRY;
  if (rec && rec->topic == "COUNTRY")
    for (size_t i = 0; i < decks.countryCards.size() && i < NUMCOUNTRIES; ++i)
      if (decks.countryCards[i] == number) country = static_cast<int>(i);
  if (!model::isCountry(country)) return refuse("card " + cardText + " is no country card");
  // Set before moveToPriorities, whose title takes the country name from the current player.
  BB.currentPlayer = country;
  if (hasWarninged || hasCatastrophied) {
    // After a warning or catastrophe the foreign aid question comes first, so the card number is
    // saved and the priorities are not opened here. The guard stays set during the 150 ms wait.
    savedCardNum = number;
    later(150, [this] { askForForeignAid(); });
  } else {
    moveToPriorities(number);
  }
}

} // namespace board
