// The board, scene "home": its factory, the Start Decade button, and the hooks through which
// it opens screens that other parts of the game build.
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

// Screens of other parts of the game, set by their owners. Unset, a tap logs "not built yet: "
// and the name.
struct Hooks {
  // The economy overlay of a country.
  std::function<void(int country)> viewState;
  // The effects-model tables, read only.
  std::function<void()> prioritiesModel;
  // The context help of a step.
  std::function<void(const std::string& context)> showContextHelp;
  // The catastrophe card overlay; `close` runs on a tap on the card or on its exit. Returns the
  // overlay's group, which the board adds its help icon to.
  std::function<engine::GroupRef(const model::CardRecord& card, std::function<void()> close)>
      showCard;
  // Posts a networked-game record to a page of the maker's server (the request layer's post).
  std::function<void(const std::string& page, const nlohmann::json& fields)> post;
};
Hooks& hooks();
void resetHooks();

// The scene "home", for the scene table.
std::shared_ptr<engine::Scene> makeHomeScene();

// The game's overlays that the back key closes before anything else: the settings overlay,
// the help screen, and the board's strategy chooser, priorities history and catastrophe card
// (closed as its own exit closes it, so that the turn goes on).
std::vector<common::OverlaySlot> backKeySlots(engine::Display& display);
// Whether leaving now loses a game: the board's Done was tapped and the game is not over.
bool gameInProgress(engine::Display& display);

} // namespace board
