// The windows of the pause slot: the bare pause window, the pause menu and the library's
// settings window, with their Sound ON/OFF row.
#pragma once

#include <string>

#include "common/ui/qv_panels.h"
#include "engine/display/display.h"

namespace common {

// What opened a window: nothing, the menu bar's empty event, `true`, or a touch or tap.
struct PauseOpener {
  enum class Kind { nothing, emptyEvent, yes, touch, tap } kind = Kind::nothing;
  std::string phase; // of a touch
  static PauseOpener touch(const std::string& phase) { return {Kind::touch, phase}; }
  static PauseOpener tap() { return {Kind::tap, ""}; }
};

// A fresh pause-slot group with a mask, the window and its exit icon; not put into a scene.
PanelGroup makePauseWindow(engine::Display& display);
// The pause menu: up to four large buttons and the Sound row. Returns true.
bool pauseGame(engine::Display& display, const PauseOpener& quit = {});
// The settings window: "Choose Topic", "About" and the Sound row. Returns true.
bool showSettings(engine::Display& display, const PauseOpener& quit = {});

// Routines of the topic screens behind the pause menu's buttons, set by their owners.
extern common::TapRoutine APPplayAgain, askForTopic, returnToMenu;

// Clears the routines above and forgets the Sound row's covers.
void resetPauseWindowGlobals();
} // namespace common
