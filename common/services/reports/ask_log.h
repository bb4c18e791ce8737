// The consent page for crash reports: the player allows or refuses, once asked.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/ui/qv_panels.h"
#include "engine/display/display.h"

namespace common {
// The app's name as the page shows it; unset until the page first sets it.
extern std::optional<std::string> displayName;

// A full-screen page on the stage; "ALLOW" or "DO NOT ALLOW" sets the setting allowLog (and
// checkAllow), writes the settings and removes the page.
PanelGroup askLog(engine::Display& display);

// One answer button of the consent pages, 141 high with white labels. Its tap removes `page`,
// sets allowLog to `allow` and checkAllow to true, and writes the settings at once: the answer
// matters most right before a crash, which would lose an unsaved one.
struct ConsentButton {
  std::string label;
  double y = 0;
  double width = 0;
  engine::Color fill;
  bool allow = false;
  double fontSize = 52;
};
void consentButton(engine::Display& display, const PanelGroup& page, const ConsentButton& button);
// The white full-screen page of the consent screens, centred on the content area; it swallows
// taps.
PanelGroup consentPage(engine::Display& display);
// Keeps the texts, in their order from the top, between `top` and `bottom` (page coordinates)
// and apart: long texts or translations on a wide-margin screen would run into each other or
// under the buttons. Each keeps its own place where it fits; otherwise it moves as little as
// needed, and when all of them cannot fit they get smaller together.
void stackClear(const std::vector<std::shared_ptr<engine::Text>>& texts, double top, double bottom);
// A black text of the page, centred and wrapped to 0.8 of the full width, its centre `y` from
// the page's centre.
std::shared_ptr<engine::Text> consentText(engine::Display& display, const PanelGroup& page,
                                          const std::string& text, double y,
                                          const std::string& font, double size);
// Forgets displayName.
void resetAskLogGlobals();

} // namespace common
