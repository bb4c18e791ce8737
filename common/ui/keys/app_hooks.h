// The app-level navigation hooks that start-up defines and the screens attach to their icons.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/display/input.h"

namespace common {

// What a hook needs of a touch or a tap: its name ("touch" or "tap"), the touch's phase and
// the tapped object.
struct HookEvent {
  std::string name = "tap";
  std::string phase;
  std::shared_ptr<engine::DisplayObject> target;

  static HookEvent of(const engine::TapEvent& e) { return {"tap", "", e.target}; }
  static HookEvent of(const engine::TouchEvent& e) {
    return {"touch", engine::phaseName(e.phase), e.target};
  }
  bool endedOrTap() const { return phase == "ended" || name == "tap"; }
};

using Hook = std::function<bool(const HookEvent* event)>;

// Back icons of the economy scene, the trade screen, the role scenes and the grid menus.
extern common::Hook APPgoHome;
// Restarts the game and reopens a menu scene; no control of the game runs it.
extern common::Hook APPrestart;
// Summary icons of the country hub and the grid menus (the target carries `context`).
extern common::Hook APPgoSummary;
// The per-role unlock code: the role scenes and the trade screen ask for it when they show and
// let it check what was typed when they hide. Unset, both do nothing.
extern std::function<void(const std::string& scope)> APPunlock;
extern std::function<void()> cleanupUnlock;
// The first-scene timer's callback.
extern std::function<void()> VLrestart;

// Clears the hooks above.
void resetAppHooks();
} // namespace common
