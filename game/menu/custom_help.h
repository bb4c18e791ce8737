// The game's help: the full help screen with its paragraphs and the tour button, and the short
// context help of a screen or turn step.
#pragma once

#include <string>
#include <vector>

#include "common/ui/qv_panels.h"
#include "engine/display/input.h"

namespace board {

// The help paragraphs in order; one that begins with "@" is a heading.
extern const std::vector<std::string> helpMessage;

// How the help screen and the text dump show a paragraph: every "@" removed, bold when the
// paragraph began with one.
struct HelpParagraph {
  std::string text;
  bool heading = false;
  bool operator==(const HelpParagraph&) const = default;
};
HelpParagraph helpParagraph(const std::string& paragraph);

// What the help asks of the rest of the app; the app implements it and hands it in with
// setHelpPort when it composes the game.
class HelpPort {
public:
  virtual ~HelpPort() = default;
  virtual void startWalkthrough(const std::string& returnScene) = 0;
  // The feedback survey: the link's text and its address (configured; empty text: no line).
  virtual std::string feedbackText() = 0;
  virtual std::string feedbackUrl() = 0;
};
// Hands in the port (nullptr: none). The help opened without one ends the program.
void setHelpPort(HelpPort* port);
HelpPort& helpPort();
// Forgets the open help screen (tests).
void resetHelp();

// Opens the help screen over the current scene and returns its group.
common::PanelGroup showHelp(const engine::TapEvent* event = nullptr);
// The open help screen, or empty; closing it removes its mask and close icon too.
common::PanelGroup helpScreen();
void closeHelp();
// Shows the context help of the tapped object (its `context`, else the board step, else
// "setup"). Returns true.
bool showContextHelp(const engine::TapEvent* event = nullptr);
// The same for an object's context given as text (empty: the board step, else "setup"),
// without the click feedback: the board's hook.
void showContextHelpFor(const std::string& own);

} // namespace board
