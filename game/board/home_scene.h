// The board's scene object: its controls, decks, turn state and the step machine (shared by the
// board's sources and its tests).
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/display/display.h"
#include "engine/runtime/event_bus.h"
#include "engine/runtime/timers.h"
#include "engine/widgets/button.h"
#include "game/board/button_size.h"
#include "game/board/home.h"
#include "game/model/blackboard.h"
#include "game/model/cycle/decade_start.h"

namespace board {

// The texts the step title shows, by step text (and the treaty prompts, which are no steps).
struct Prompt {
  const char* step;
  const char* tap;
  const char* scan;
};
// The prompt of a step in the tap or the scan set; nullptr for a step without one.
const char* promptFor(const std::string& step, bool scan);
inline const char* promptFor(model::Step step, bool scan) {
  return promptFor(model::toText(step), scan);
}

// The decks the board takes from the card table, by card number (a record's place from 1).
struct Decks {
  std::vector<int> countryCards;
  std::vector<int> taxCards;
  std::vector<int> catastropheCards;
  // Replacement names for countryNames; empty when the table's COUNTRY records cannot name
  // the five countries (the defaults stay).
  std::vector<std::string> names;
};
// Reads the decks from BB.cards; every refusal is one console line.
Decks readDecks();
// Whether a name can choose picture paths: letters, digits, blank, "_", "-", "."; never "..".
bool plainName(const std::string& name);
// The priority key of a card's text, when it is a priority (not a tax kind or change word).
std::optional<model::Product> priorityOf(const std::string& text);
// prodInverse of a lower-cased text; empty when it has none.
std::string inverseOf(const std::string& text);
// The tax summary of a country's rates, in taxOptions order.
std::string taxSummary(const model::TaxRates& rates);

class Home : public engine::Scene, public DecadeControls {
public:
  ~Home() override;
  void create(const engine::SceneEvent&) override;
  void show(const engine::SceneEvent&) override;

  // ---- the model's decade-close calls while the board is the decade screen (home.cpp)
  void setNextButtonLabel(const std::string& label) override;
  void hideNextButton() override;
  void showNextButton() override;
  void showStateButton() override;
  void hideSummaryControls() override;

  // ---- cards (decks.cpp)
  engine::GroupRef makeCard(const std::string& kind, const std::string& value, double w, double h,
                            const std::string& picture = "");
  double cwid() const;
  double chgt() const;
  // Centre of the i-th (from 1) login card, and of the i-th priority card.
  engine::Point loginPlace(int i) const;
  engine::Point priorityPlace(int i) const;
  // Centre x of the i-th (from 1) tax card, and the tax cards' size.
  double taxX(int i) const;
  engine::Point taxSize() const;

  // ---- step machine (steps.cpp)
  void scanCardLocal();
  void selectCard();
  void cardSelected(int cardNumber);
  void gotScan(const std::string& cardText);
  void coverBoard();
  void moveToPriorities(int cardNumber);
  void setTitle(const std::string& text);
  void setPromptTitle(const std::string& step);
  void setPromptTitle(model::Step step) { setPromptTitle(model::toText(step)); }
  std::string prefix() const;
  void tapTaxArrow(model::TaxKind kind, double delta);

  // ---- setup, chooser and reset (setup.cpp)
  void selectedPlayer(int country);
  void showInfo(int country);
  void done();
  void showStrategyIcons();
  void openChooser(int country);
  void resetGame(bool tapped);
  void playerReset();
  void namesInSetup();
  void namesInColumns(int64_t ms);
  double leftColumn() const;
  double rightColumn() const;
  void moveNamesRemote();

  // ---- 5 % boxes (boxes.cpp)
  void setPriorityBoxes();
  void confirmBoxes();
  engine::Point boxHome(int box) const;

  // ---- decade (decade.cpp)
  bool setCurrentState();
  void nextDecade();
  // What the catastrophe roll brought: the card, the login 50 ms later, or the login at once.
  void showRoll(const model::DecadeStart& start);
  // ---- treaty dialog (treaty.cpp)
  void askForTreaty();
  void moreTreaties(int cardNumber);
  void showCatastrophe(const model::CardRecord& card);
  void closeCatastrophe();
  void askForForeignAid();
  void gotCountry(int country);
  void aidQuestionGone();
  void gameOver();
  void showOverlays();
  // ---- networked-game records (records.cpp)
  void sendMoveRecord();
  void logDecadeRecord();

  // ---- timers that belong to the turn; the board reset cancels them
  engine::TimerId later(int64_t ms, std::function<void()> fn);
  void cancelTimers();

  engine::Runtime& rt();

  // ---- controls
  engine::GroupRef root; // the view
  engine::ShapeRef background, cover;
  engine::TextRef title, cardMsg, cardMsg2, playersHead, simulatedHead, warnHead, warnText, summary,
      bottomLine;
  engine::ImageRef restartIcon, showBtn, calcBtn, helpIcon, myEconIcon;
  engine::ButtonRef doneBtn, econModelBtn;
  engine::GroupRef econIcons, cardSet, chooser, aidPictures, catastropheOverlay, boxGroup,
      aidQuestion, history;
  std::vector<engine::ShapeRef> priorityBoxes;
  engine::TextRef remoteLabel;
  engine::ShapeRef chooserFrame;
  std::array<engine::TextRef, NUMCOUNTRIES> names;
  std::array<engine::ImageRef, NUMCOUNTRIES> infoIcons, stratIcons;
  // The tax cards on offer: rate text and arrows per kind.
  std::array<engine::TextRef, 4> taxRates;
  std::array<engine::ImageRef, 4> upArrows, downArrows;

  // ---- decks and turn
  Decks decks;
  int countryCard = 0;
  std::vector<int> prioritiesCards;
  bool isScanning = false;
  bool scanPrompts = false;
  // ---- setup
  std::vector<int> notNPC;
  bool gameInProgress = false;
  bool justReset = false;
  // ---- decade
  bool hasWarninged = false, hasCatastrophied = false, hold = false;
  int savedCardNum = 0;
  int gended = 0;
  std::string warningsText;
  bool catastropheOpen = false;
  // ---- treaty: the two countries and the dialog
  std::vector<int> treatyCountries;
  engine::GroupRef treatyDialog;
  engine::ImageRef treatyExit;

private:
  void buildControls();
  void takeDecadeButtons();
  std::vector<engine::TimerId> timers_;
  std::vector<engine::ListenerId> listeners_;
  engine::EventBus* bus_ = nullptr;
  engine::Timers* timerHost_ = nullptr;
  engine::ButtonRef ownNextBtn_; // the global nextBtn while this board is the one on screen
};

} // namespace board
