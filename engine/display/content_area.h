// The letterboxed content area: content 1920 by 1200 units, y down, scaled uniformly into
// the screen and centred. Drawing and hit testing both go through this one transform.
#pragma once

#include "engine/display/geometry.h"

namespace engine {

struct Insets {
  double top = 0, left = 0, bottom = 0, right = 0;
};

struct ContentArea {
  static constexpr double CONTENT_WIDTH = 1920;
  static constexpr double CONTENT_HEIGHT = 1200;

  int pixelWidth = 1920, pixelHeight = 1200; // the screen in pixels (drawable pixels on HiDPI)
  double scale = 1;                          // pixels per content unit
  double designWidth = CONTENT_WIDTH, designHeight = CONTENT_HEIGHT;
  double shownWidth = CONTENT_WIDTH, shownHeight = CONTENT_HEIGHT; // visible
  double shownLeft = 0, shownTop = 0; // content coordinates of the top-left pixel
  Insets safeInsets;                  // in content units; 0 on the desktop

  static ContentArea letterbox(int pixelWidth, int pixelHeight, Insets safe = {});

  Point toContent(double px, double py) const {
    return {px / scale + shownLeft, py / scale + shownTop};
  }
  Point toPixel(double cx, double cy) const {
    return {(cx - shownLeft) * scale, (cy - shownTop) * scale};
  }
  // Content to pixels, for the renderer.
  Affine pixelTransform() const {
    return Affine::scaleTranslate(scale, -shownLeft * scale, -shownTop * scale);
  }
  // The visible area in content coordinates.
  Bounds visible() const {
    return {shownLeft, shownTop, shownLeft + shownWidth, shownTop + shownHeight};
  }
};

} // namespace engine
