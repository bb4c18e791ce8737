// The board, scene "home": its factory, the Start Decade button, and the port through which it
// opens screens that other parts of the game build.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/ui/keys/back_key.h"
#include "engine/display/display.h"
#include "engine/display/scene.h"
#include "engine/widgets/button.h"
#include "game/model/blackboard.h"

namespace board {
// The board's Start Decade button; the model relabels and hides it at the decade close.
extern engine::ButtonRef nextBtn;

// The model's decade-close calls for the buttons of the decade screen shown last (the board, or
// the country choice scene).
class DecadeControls {
public:
  virtual ~DecadeControls() = default;
  virtual void setNextButtonLabel(const std::string& label) = 0;
  virtual void hideNextButton() = 0;
  virtual void showNextButton() = 0;
  virtual void showStateButton() = 0;
  virtual void hideSummaryControls() = 0;
};

// What the board (and the country choice scene and country menu) asks of other parts of the
// game; the app implements it and hands it in with setHomePort when it composes the game.
class HomePort {
public:
  virtual ~HomePort() = default;
  // The economy overlay of a country.
  virtual void viewState(int country) = 0;
  // The effects-model tables, read only.
  virtual void prioritiesModel() = 0;
  // The context help of a step.
  virtual void showContextHelp(const std::string& context) = 0;
  // The catastrophe card overlay; `close` runs on a tap on the card or on its exit. Returns the
  // overlay's group, which the board adds its help icon to.
  virtual engine::GroupRef showCard(const model::CardRecord& card, std::function<void()> close) = 0;
  // Posts a networked-game record to a page of the maker's server (the request layer's post).
  virtual void postRecord(const std::string& page, const nlohmann::json& fields) = 0;
  // From now on the model's decade-close calls reach `screen`'s buttons (nothing once it is
  // gone), while its decade rules hold.
  virtual void takeDecadeControls(std::weak_ptr<DecadeControls> screen) = 0;
};
// Hands in the port (nullptr: none, as the app's end leaves it).
void setHomePort(HomePort* port);
// The port handed in; the board used before the app handed it in ends the program.
HomePort& homePort();

// The scene "home", for the scene table.
std::shared_ptr<engine::Scene> makeHomeScene();

// The game's overlays that the back key closes before anything else: the settings overlay,
// the help screen, and the board's strategy chooser, priorities history and catastrophe card
// (closed as its own exit closes it, so that the turn goes on).
std::vector<common::OverlaySlot> backKeySlots(engine::Display& display);
// Whether leaving now loses a game: the board's Done was tapped and the game is not over.
bool gameInProgress(engine::Display& display);

} // namespace board
