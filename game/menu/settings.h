// The settings overlay `APPshowSettings`: game options kept in lobal, some at the tap, the
// others held pending in `settemp` and applied by the confirm icon with a game reset.
#pragma once

#include <functional>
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

// What the overlay opens elsewhere; unset ones do nothing.
struct SettingsHooks {
  // The effects-model editor; the event's target carries `action` = true (editable).
  std::function<void(const engine::TapEvent*)> prioritiesModel;
  // The configured developer-mode code (empty when none), for the version line.
  std::function<std::string()> developerCode;
};
SettingsHooks& settingsHooks();
// Forgets the hooks and the open overlay (tests).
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
// The test row's switch; nothing in the app sets it.
extern bool isSimulator2;
