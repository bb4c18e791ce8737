// The game's palette for the generators: `appColors` and `playerColors` as canvas colours.
#pragma once

#include <cstddef>
#include <string_view>

#include "game/model/vocabulary.h"
#include "tools/art/canvas.h"

namespace art {

// A colour of `appColors` by key; mid grey for a key the palette does not hold.
inline Rgba palette(std::string_view key, double alpha = 1) {
  const model::RGB* c = model::lookup(model::Vocabulary::appColors, key);
  return c ? rgb(*c, alpha) : Rgba{0.5, 0.5, 0.5, alpha};
}

// The colour of the country at `place` in play order.
inline Rgba playerColour(size_t place) { return rgb(model::Vocabulary::playerColors.at(place)); }

} // namespace art
