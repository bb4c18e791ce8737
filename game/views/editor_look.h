// Small pieces the editor, the pickers and the card overlay share: palette colours, a
// backdrop that takes every touch, the tax row labels.
#pragma once

#include <string>
#include <string_view>

#include "common/ui/qv_panels.h"
#include "engine/display/display.h"
#include "game/model/keys.h"

namespace views {

// Opens the frame every overlay of the slot pmodel shares: a touch mask of alpha 0.01 at the
// bottom (also in APPmask) and a full-screen background in a palette colour that takes every
// touch and tap itself, since a help alert over the overlay takes the shared mask away. Null
// without a display.
common::PanelGroup openFrame(engine::Display& d, std::string_view colour);
// The object takes every touch and tap on it, so nothing beneath sees them.
void takeEveryTouch(const engine::DisplayRef& obj);
// Lowers a text's font size until it is at most maxWidth wide: the tables' columns are narrow,
// and the label fonts change once per run.
void fitWidth(const engine::TextRef& text, double maxWidth);
std::string upper(std::string_view s);
// A tax kind's display name in capitals with every "TAX" removed (" TOP 10%", "TARIFFS").
std::string taxRowLabel(model::TaxKind kind);

} // namespace views
