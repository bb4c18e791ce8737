// The board's emblems (one per product, the die and the hazard sign), drawn in a square of a
// given side, and the products' colours.
#pragma once

#include <string_view>

#include "tools/art/palette.h"

namespace board_art {

using art::palette;

// The colour a product's pictures are drawn in.
art::Rgba productColour(std::string_view product);

// The emblem of a product ("security", "healthcare", ...) in `ink`, filling a square of side
// `side` centred on (cx, cy); `back` is the colour it stands on (used for cut-out details).
void productEmblem(art::Canvas& c, std::string_view product, double cx, double cy, double side,
                   art::Rgba ink, art::Rgba back);
// A die showing five.
void die(art::Canvas& c, double cx, double cy, double side, art::Rgba body, art::Rgba pips);
// A warning triangle with an exclamation mark.
void hazard(art::Canvas& c, double cx, double cy, double side);

} // namespace board_art
