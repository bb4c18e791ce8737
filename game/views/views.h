// The views library's shared state: the one overlay slot `pmodel` and the module reset.
#pragma once

#include "common/panels/qv_panels.h"

namespace views {

// The one overlay open at a time: the calculation overlay, the effects editor or a picker.
// Opening one removes whichever is open.
extern common::PanelGroup pmodel;

// Removes what pmodel holds and puts a new empty group there, on top of the current scene's
// view (on the stage when no scene is current). Null when the toolkit has no display.
common::PanelGroup newPmodel();
// Removes what pmodel holds; harmless when it holds nothing or a removed group.
void removePmodel();

// Forgets every piece of state of the views (tests call it in set-up).
void resetViews();

} // namespace views
