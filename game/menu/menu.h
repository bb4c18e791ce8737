// The start screen, scene "menu": title, play button, victory condition, number of decades,
// the settings and help icons, the first-visit tour and the lobby of networked games.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/display/scene.h"

namespace board {

// The number of decades a text asks for: a finite decimal number (blanks around it allowed)
// rounded up and held to 1..99; anything else gives 10.
int decadesFrom(const std::string& text);
// The same for a stored value: a number, or a text read as above; absent or other: 10.
int decadesFrom(const nlohmann::json* stored);

// What the start screen asks of the rest of the app; the app implements it and hands it in
// with setMenuPort when it composes the game.
class MenuPort {
public:
  virtual ~MenuPort() = default;
  // The request layer's form post of a packet to a page of the maker's server.
  virtual void post(const nlohmann::json& packet, const std::string& page) = 0;
  // The settings overlay, the full help screen and the tour (with its return scene).
  virtual void showSettings() = 0;
  virtual void showHelp() = 0;
  virtual void startWalkthrough(const std::string& returnScene) = 0;
};
// Hands in the port (nullptr: none). The start screen used without one ends the program.
void setMenuPort(MenuPort* port);
MenuPort& menuPort();
// Forgets the once-per-run listener (tests; a new runtime).
void resetMenu();

// The host names typed into the lobby: split at every comma (empty pieces kept), blanks and
// commas removed from each, the own alias appended when missing.
std::vector<std::string> hostNames(const std::string& typed, const std::string& alias);

std::shared_ptr<engine::Scene> makeMenuScene();

} // namespace board
