// Joins the board, the start screen, the settings overlay, the help and the tour to each other,
// to the editor and card overlay and to the request layer: the screens include none of these.
#pragma once

namespace app {

// Defines APPshowSettings as the menu bar's settings routine and sets the screens' hooks.
void wireScreens();

} // namespace app
