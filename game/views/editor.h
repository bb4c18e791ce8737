// The effects editor: the priority and tax effect tables as grids of arrows, editable or
// read-only, its transposed read-only view and the reset to the defaults.
#pragma once

#include <string_view>

#include "engine/display/input.h"

namespace views {

// Opens the editor in the slot pmodel. Without an event it is open for editing; with one, for
// editing only when the event's target carries `action` = true. Returns true.
bool prioritiesModel(const engine::TapEvent* event = nullptr);
// Copies every default effect (the two all-zero tax rows included) into the live tables and
// into `prio` and `tax` of the settings.
void resetEffects();
// The transposed read-only view of the priorities with the range of the tax-rate change.
bool prioritiesModelVert(const engine::TapEvent* event = nullptr);

// One tap on a cell: the next of the steps -1, -0.5, -0.25, 0, 0.25, 0.5, 1 (1 wraps to -1);
// a value between steps goes to the larger one, one above 1 stays.
double nextEffect(double value);

// Writes one effect into the settings table `prio` or `tax` and into the live table. Returns
// false for an unknown table, row or parameter.
bool setEffect(std::string_view table, std::string_view row, std::string_view param, double value);

} // namespace views
