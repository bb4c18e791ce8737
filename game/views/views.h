// The views library's shared state and helpers: the one overlay slot `pmodel`, the calculation
// overlay it holds, the blocker under every overlay, the number text, the module reset.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "common/ui/qv_panels.h"
#include "engine/display/display.h"
#include "engine/widgets/button.h"
#include "game/model/keys.h"

namespace views {

// The one overlay open at a time: the calculation overlay, the effects editor or a picker.
// Opening one removes whichever is open.
extern common::PanelGroup pmodel;

// Removes what pmodel holds and puts a new empty group there, on top of the current scene's
// view (on the stage when no scene is current). Null when the toolkit has no display.
common::PanelGroup newPmodel();
// Removes what pmodel holds; harmless when it holds nothing or a removed group.
void removePmodel();

// The calculation overlay in pmodel: a touch mask of alpha 1, kept in APPmask, and the
// spinner. Removing it turns the spinner off too.
void openCalcOverlay();
void calcSpinner(bool on);
void removeCalcOverlay();

// Puts a group on top of the current scene's view, or of the stage when no scene is current.
void insertInScene(const engine::GroupRef& group);
// A transparent cover over the whole screen at the bottom of an overlay's group: it takes every
// touch and tap, so nothing beneath the overlay reacts while it is open.
void addBlocker(engine::Display& d, const engine::GroupRef& group);
// A value as the views print it: rounded to one decimal, shortest form, never "-0"; empty for a
// missing value (NaN).
std::string numText(double value);

// A text centred at (x, y) in a group, or right- or left-aligned on x; `width` wraps it.
engine::TextRef viewLabel(engine::Display& d, const engine::GroupRef& g, const std::string& text,
                          double x, double y, const std::string& font, double size,
                          engine::Align align = engine::Align::center, double width = 0);
// A colour of the palette `appColors`; white for a name it lacks.
engine::Color appColour(std::string_view name);

// The seven product slots of the trade views, in product order: column -1, 0 or 1 from the
// centre and row -1, 0 or 1; each view scales them by its own spacing.
struct ProductSlot {
  model::Product key;
  double col, row;
};
inline constexpr std::array<ProductSlot, 7> PRODUCT_SLOTS{{
    {model::Product::security, -1, -1},
    {model::Product::healthcare, -1, 0},
    {model::Product::humanities, -1, 1},
    {model::Product::education, 1, -1},
    {model::Product::science, 1, 0},
    {model::Product::agriculture, 1, 1},
    {model::Product::manufacturing, 0, 1},
}};

// The look of a screen's "Done": 300 by 150, rounded, white bold label of size 68, at (x, y).
engine::ButtonOptions doneButtonOptions(double x, double y, const engine::Color& fill);

// Forgets every piece of state of the views (tests call it in set-up).
void resetViews();

} // namespace views
