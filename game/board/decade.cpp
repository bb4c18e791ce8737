// The board's side of the decade: its restoration, Start Decade with the catastrophe card,
// foreign aid, the end-of-game display and the bar-graph icon.
#include "common/core/app_vars.h"
#include "common/core/metrics.h"
#include "common/core/settings.h"
#include "common/ui/qv.h"
#include "engine/runtime/runtime.h"
#include "game/board/history.h"
#include "game/board/home_scene.h"
#include "game/model/app_utils.h"
#include "game/model/choices.h"
#include "game/model/cycle/decade_start.h"
#include "game/model/lookups.h"
#include "game/model/model_ui.h"

using model::BB;

using common::lobal;

namespace board {

namespace {
std::string gameOverTitle() { return "Game Over!\n" + str(lobal.number("decade", 1)) + " decades"; }
} // namespace

// Returns true while someone still has to play this decade. A new game stays at the setup step, as
// the later branches are for a game in progress.
bool Home::setCurrentState() {
  nextBtn->setShown(false);
  showBtn->setShown(false);
  // Copied before resetGame(), so the test further down uses the value found on entry whatever the
  // reset does to the flag.
  const bool newGame = BB.newGame;
  if (newGame) {
    resetGame(false);
    BB.step = model::Step::setup;
  }
  scanPrompts = lobal.flag("useCards");
  if (const char* p = promptFor(BB.step, scanPrompts)) setTitle(p);
  if (BB.currentGame.empty()) BB.currentGame = lobal.text("alias") + "1";
  const bool toPlay = model::utils::notDoneAll();
  // Names the decade to come: with "decade" at 1 the label reads "Start Decade 2".
  nextBtn->setLabel("Start Decade " + str(lobal.number("decade", 1) + 1));
  BB.currentPlayer = model::NOCOUNTRY;
  if (!newGame) {
    if (toPlay) {
      BB.step = lobal.flag("remote") ? model::Step::waiting : model::Step::login;
      setPromptTitle(BB.step);
    } else {
      BB.step = model::Step::newyear;
      setPromptTitle(model::Step::newyear);
      title->setShown(true);
      calcBtn->setShown(false);
      warningsText = model::utils::getAllWarnings();
      warnText->setText(warningsText);
      warnHead->setShown(true);
      warnText->setShown(true);
      econIcons->setShown(lobal.flag("viewEveryRound"));
      nextBtn->setShown(true);
      showBtn->setShown(true);
      // A game that has ended stays ended, whenever the player comes back to the board.
      if (!BB.busted.empty() || BB.gameOver) {
        BB.step = model::Step::done;
        setTitle(gameOverTitle());
        nextBtn->setShown(false);
        showBtn->setShown(false);
        econIcons->setShown(true);
      }
      // The step is tested again because the player may have moved on before the timer fires. hold
      // makes a second timer from a quick return to the board do nothing until the 1950 delay has
      // passed.
      later(20, [this] {
        if (hold) return;
        if (BB.step != model::Step::newyear && BB.step != model::Step::done) return;
        showBtn->setShown(true);
        if (BB.step == model::Step::newyear) nextBtn->setShown(true);
        hold = true;
        later(1950, [this] { hold = false; });
      });
    }
  }
  QV.remove(BB.APPcover);
  BB.APPcover = nullptr;
  cover->setShown(false);
  return toPlay;
}

void Home::nextDecade() {
  // The first tap moves the step on, so a second tap cannot start another decade.
  if (BB.step != model::Step::newyear) return;
  QV.pressButton(nextBtn);
  const model::DecadeStart start = model::startDecade();
  if (start.hadWarnings) hasWarninged = true;
  nextBtn->setShown(false);
  showBtn->setShown(false);
  warnHead->setShown(false);
  warnText->setShown(false);
  econIcons->setShown(false);
  setPromptTitle(model::Step::login);
  if (lobal.flag("remote")) {
    // Stands only when there was no roll; after a roll showRoll() sets the step to catastrophe or
    // login.
    BB.step = model::Step::priorities;
  } else {
    BB.step = model::Step::login;
    countryCard = 0;
  }
  prioritiesCards.clear();
  showRoll(start);
}

void Home::showRoll(const model::DecadeStart& start) {
  if (!start.roll) {
    isScanning = false;
    scanCardLocal();
  } else if (start.card) {
    // The login waits here: it is closeCatastrophe() that scans for the next player, while the
    // other two branches go on by themselves.
    BB.step = model::Step::catastrophe;
    setPromptTitle(model::Step::catastrophe);
    hasCatastrophied = true;
    showCatastrophe(*start.card);
  } else {
    BB.step = model::Step::login;
    setPromptTitle(model::Step::login);
    later(50, [this] {
      isScanning = false;
      scanCardLocal();
    });
  }
}

void Home::showCatastrophe(const model::CardRecord& card) {
  // Taken now and shown when the card closes, so the alert does not cover the card.
  warningsText = model::utils::getAllWarnings();
  // Set before the card is shown, because closeCatastrophe() ignores its call while this is false.
  catastropheOpen = true;
  catastropheOverlay = homePort().showCard(card, [this] { closeCatastrophe(); });
  if (!catastropheOverlay) return;
  if (!catastropheOverlay->parent()) root->insert(catastropheOverlay);
  auto help = display().makeImage(catastropheOverlay, "common/pics/help_icon.png",
                                  engine::Dir::resource, 0.8 * B, 0.8 * B);
  // The icon is a child of the overlay, so the screen corner has to be converted into the
  // overlay's own coordinates.
  const engine::Point at = catastropheOverlay->designToLocal(common::CORNERS[3][0] + 0.4 * B,
                                                             common::CORNERS[3][1] - 0.4 * B);
  help->setPosition(at.x, at.y);
  help->addTapListener([](const engine::TapEvent& e) {
    QV.pressButton(e.target);
    homePort().showContextHelp("catastrophe");
    return true;
  });
}

void Home::closeCatastrophe() {
  // The card and its exit each close it; only the first counts.
  if (!catastropheOpen) return;
  catastropheOpen = false;
  QV.pressButton(catastropheOverlay);
  QV.remove(catastropheOverlay);
  catastropheOverlay = nullptr;
  BB.step = model::Step::login;
  setPromptTitle(model::Step::login);
  later(500, [this] {
    isScanning = false;
    scanCardLocal();
  });
  // Text of ten characters or fewer raises no alert.
  if (warningsText.size() > 10) QV.alert("Warnings", warningsText);
}

void Home::askForForeignAid() {
  QV.remove(aidQuestion);
  aidQuestion =
      QV.askYesNo("Do you wish to give Foreign Aid?\n(5% of your budget)", [this](bool yes) {
        // Cleared first, so aidQuestionGone() sees an answered question and does not send the
        // player back to login.
        aidQuestion = nullptr;
        if (!yes) {
          BB.step = model::Step::priorities;
          moveToPriorities(savedCardNum);
          return;
        }
        engine::Display& d = display();
        QV.remove(aidPictures);
        aidPictures = d.makeGroup(nullptr);
        for (int i = 1; i <= NUMCOUNTRIES; ++i) {
          auto pic =
              d.makeImage(aidPictures, "cards/VelboraCountries_" + std::to_string(i) + ".jpg",
                          engine::Dir::resource, cwid(), chgt());
          const engine::Point at = loginPlace(i);
          pic->setPosition(at.x, at.y);
          pic->addTapListener([this, i](const engine::TapEvent& e) {
            QV.pressButton(e.target);
            // Pictures are numbered from 1 and countries from 0, so picture 1 stands for country
            // 0.
            gotCountry(i - 1);
            return true;
          });
        }
      });
}

void Home::aidQuestionGone() {
  // The back key takes the question away and answers nothing: the player logs in again.
  if (!aidQuestion || common::stands(aidQuestion)) return;
  aidQuestion = nullptr;
  isScanning = false;
  BB.currentPlayer = model::NOCOUNTRY;
  BB.step = model::Step::login;
  setPromptTitle(model::Step::login);
  scanCardLocal();
}

void Home::gotCountry(int country) {
  // Stored before moving on, because setPriorityBoxes() reads the player's aid to decide between
  // 19 and 20 boxes.
  model::choices::setForeignAid(BB.currentPlayer, country);
  moveToPriorities(savedCardNum);
}

void Home::gameOver() {
  ++gended;
  cardMsg->setText("");
  cardMsg2->setText("");
  nextBtn->setShown(false);
  BB.newGame = false;
  myEconIcon->setShown(false);
  setTitle(gameOverTitle());
  title->setShown(true);
  calcBtn->setShown(false);
  warnHead->setShown(false);
  warnText->setShown(false);
  summary->setText(BB.gameSummary);
  econIcons->setShown(true);
  QV.remove(BB.APPcover);
  BB.APPcover = nullptr;
  // Repeats the whole display once: the first call raises gended to 1 and schedules another, which
  // raises it to 2 and stops.
  if (gended < 2) later(1000, [this] { gameOver(); });
}

void Home::showOverlays() {
  QV.pressButton(showBtn);
  history = showPriorities(display(), root);
  // BB.ui may be null; then only the priorities history opens.
  if (BB.ui) {
    BB.ui->setTradeBal();
    BB.ui->showEconomies();
  }
}

} // namespace board
