// The catastrophe card overlay: the card full-screen with its explanation; every way out goes
// to the caller's return function, which removes the overlay.
#pragma once

#include <functional>

#include "common/ui/qv_panels.h"
#include "engine/display/input.h"
#include "game/model/blackboard.h"

namespace views {

using CardReturn = std::function<bool(const engine::TapEvent&)>;

// Builds the overlay centred on the screen, not inserted anywhere; the card picture and the
// exit icon call ret. A card number that is not all digits gives a grey placeholder.
common::PanelGroup showCard(const model::CardRecord& card, CardReturn ret);

} // namespace views
