// The looks the screens' labelled buttons share. A preset fills the common fields; the caller
// changes only what differs (corner, edge, label tint) and sets the actions.
#pragma once

#include <string>

#include "engine/widgets/button.h"

namespace common {

// A rounded button centred at (x, y), corner radius 10, its label white in both looks.
inline engine::ButtonOptions roundedButton(double x, double y, double width, double height,
                                           const std::string& label, const std::string& font,
                                           double fontSize, const engine::StateColors& fill) {
  engine::ButtonOptions o;
  o.x = x;
  o.y = y;
  o.width = width;
  o.height = height;
  o.shape = engine::ButtonShape::roundedRect;
  o.cornerRadius = 10;
  o.fill = fill;
  o.label = label;
  o.font = font;
  o.fontSize = fontSize;
  o.labelTint = {{1, 1, 1, 1}, {1, 1, 1, 1}};
  return o;
}

// A fill that turns to a faint grey while pressed.
inline engine::StateColors fadesWhenPressed(const engine::Color& fill) {
  return {fill, {0.7, 0.7, 0.7, 0.4}};
}

} // namespace common
