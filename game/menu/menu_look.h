// The rounded, labelled button of the start screen and the settings overlay.
#pragma once

#include <functional>
#include <string>

#include "engine/display/display.h"
#include "engine/widgets/button.h"

namespace board {

// A rounded button centred at (x, y) with its label in the label font; pressed, its fill darkens.
// tap runs on release with the button.
engine::ButtonRef roundButton(engine::Display& d, const engine::GroupRef& g, double x, double y,
                              double w, double h, double corner, const std::string& label,
                              double size, const engine::Color& fill,
                              const engine::Color& labelColour,
                              std::function<void(const engine::ButtonRef&)> tap);

} // namespace board
