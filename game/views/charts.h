// The charts of the economy views: a compact chart of one value per country, and the history of
// one indicator as a line with axes and ticks.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/display/display.h"
#include "game/model/vocabulary.h"

namespace views {

// One value per country in play order, drawn around a mid line on a 340 by 200 chart centred on
// the group's origin. `maximum` maps to the full height of 200. Kind "bar": one bar per country
// (clipped at 100 either way) in its colour, and "*" over the current player's bar; any other
// kind: a line through the first two values, unclipped. Not placed anywhere.
engine::GroupRef miniGraph(engine::Display& d, const std::vector<double>& values, double maximum,
                           const std::string& kind);

struct GraphParams {
  std::optional<double> xloc, yloc, width, height; // WIDTH / 2, HEIGHT / 2, WIDTH / 2, HEIGHT / 2
  int maxx = 10;                                   // steps across the width
  int maxy = 10;                                   // units up the height
  std::vector<double> values;
  std::optional<engine::Point> start; // in plot units; (0, maxy / 2)
  model::RGB color{1, 1, 0};
};

// The series as a line from `start` over axes with ticks and a mid line, the group placed at
// (xloc, yloc). Values are clamped to 0..10.5; a missing value (NaN) ends the line. A series
// longer than `maxx` narrows the steps so that it still ends at the right edge.
engine::GroupRef drawGraph(engine::Display& d, const GraphParams& params);

} // namespace views
