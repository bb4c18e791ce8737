// The settings overlay `APPshowSettings`: game options kept in lobal, some at the tap, the
// others held pending in `settemp` and applied by the confirm icon with a game reset.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "common/ui/keys/app_hooks.h"
#include "common/ui/qv_panels.h"

namespace board {

// The values the confirm icon applies, filled from lobal each time the overlay opens.
struct SettingsTemp {
  nlohmann::json numPlayers, useCards, whenCatTre, catasProb;
};
const SettingsTemp& settemp();

// What the overlay asks of the rest of the app; the app implements it and hands it in with
// setSettingsPort when it composes the game.
class SettingsPort {
public:
  virtual ~SettingsPort() = default;
  // The effects-model editor; the event's target carries `action` = true (editable).
  virtual void prioritiesModel(const engine::TapEvent* event) = 0;
  // The configured developer-mode code (empty when none), for the version line.
  virtual std::string developerCode() = 0;
};
// Hands in the port (nullptr: none). The overlay opened without one ends the program.
void setSettingsPort(SettingsPort* port);
SettingsPort& settingsPort();
// Forgets the open overlay and the pending values (tests).
void resetSettings();
// The open overlay, or empty.
common::PanelGroup settingsGroup();

// The choices of the two catastrophe rows.
inline constexpr std::array<int, 6> CATSTARTS{0, 2, 3, 4, 5, 6};
inline constexpr std::array<double, 5> CATPROBS{0, 0.33, 0.5, 0.7, 0.8};

} // namespace board

// Opens the overlay over the current scene; a touch in a phase other than "ended" does nothing.
// Returns true.
bool APPshowSettings(const common::HookEvent* event = nullptr);
namespace board {
// The test row's switch; nothing in the app sets it.
extern bool isSimulator2;
} // namespace board
