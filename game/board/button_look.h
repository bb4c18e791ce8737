// The look of the board's grey decade buttons, shared with the hub screens.
#pragma once

#include <string>

#include "common/core/metrics.h"
#include "common/ui/panels/button_looks.h"

namespace board {

// A grey (0.4) rounded button with a white bold label of size 40; pressed, a faint darker grey.
inline engine::ButtonOptions greyButtonOptions(double x, double y, double w, double h,
                                               const std::string& label) {
  return common::roundedButton(x, y, w, h, label, common::labelFontB, 40,
                               {{0.4, 0.4, 0.4, 1}, {0.3, 0.3, 0.3, 0.5}});
}

} // namespace board
