// The guided tour: numbered steps, each a picture of a screen, a text box and up to three
// arrows, over everything; a tap moves on, the close icon or "Skip" ends it.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct WalkthroughArrow {
  double x = 0, y = 0; // from the screen middle
  double rot = 0;      // degrees, clockwise; 0 points up
};

struct WalkthroughStep {
  std::string text;
  double yloc = 0; // the text box's centre from the screen middle
  std::vector<WalkthroughArrow> arrows;
  std::string image;  // file in the tour's picture folder; empty: none
  std::string action; // a scene to go to as the step shows; empty: none
};

namespace common {
// The tour's picture folder; "images" when empty.
extern std::string WTIMGDIR;

// A data module of steps, by name; the game registers "WTscenes".
using WalkthroughData = std::function<const std::vector<WalkthroughStep>&()>;
void registerWalkthroughData(const std::string& name, WalkthroughData data);

// Builds the tour and shows the step after the first `startIndex` ones; at the end it goes to
// returnScene. An unknown data module writes a console line and starts nothing.
void startWalkthrough(const std::string& returnScene = "home",
                      const std::string& dataModule = "WTscenes", int startIndex = 0);
// Whether a tour is showing, and the number of the step shown (from 1).
bool walkthroughOn();
int walkthroughStep();
// Ends a running tour without going anywhere and forgets the data modules (tests).
void resetWalkthrough();

} // namespace common
