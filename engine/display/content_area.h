// The letterboxed content area: content 1920 by 1200 units, y down, scaled uniformly into
// the screen and centred, never taller than 4:3. Drawing and hit testing both go through this one
// transform.
#pragma once

#include "engine/display/geometry.h"

namespace engine {

struct Insets {
  double top = 0, left = 0, bottom = 0, right = 0;
};

struct ContentArea {
  static constexpr double CONTENT_WIDTH = 1920;
  static constexpr double CONTENT_HEIGHT = 1200;
  // The game is laid out for landscape: a screen taller than 4:3 shows a 4:3 visible area,
  // centred, with black bands above and below it.
  static constexpr double MAX_HEIGHT_PER_WIDTH = 0.75;

  int pixelWidth = 1920, pixelHeight = 1200; // the screen in pixels (drawable pixels on HiDPI)
  double scale = 1;                          // pixels per content unit
  double designWidth = CONTENT_WIDTH, designHeight = CONTENT_HEIGHT;
  double shownWidth = CONTENT_WIDTH, shownHeight = CONTENT_HEIGHT; // visible
  double shownLeft = 0, shownTop = 0;        // content coordinates of the visible top-left
  double pixelOffsetX = 0, pixelOffsetY = 0; // where the visible area starts, in pixels
  Insets safeInsets;                         // in content units; 0 on the desktop

  static ContentArea letterbox(int pixelWidth, int pixelHeight, Insets safe = {});

  Point toContent(double px, double py) const {
    return {(px - pixelOffsetX) / scale + shownLeft, (py - pixelOffsetY) / scale + shownTop};
  }
  Point toPixel(double cx, double cy) const {
    return {(cx - shownLeft) * scale + pixelOffsetX, (cy - shownTop) * scale + pixelOffsetY};
  }
  // Content to pixels, for the renderer: the same mapping as toPixel.
  Affine pixelTransform() const {
    return Affine::scaleTranslate(scale, pixelOffsetX - shownLeft * scale,
                                  pixelOffsetY - shownTop * scale);
  }
  // The visible area in content coordinates.
  Bounds visible() const {
    return {shownLeft, shownTop, shownLeft + shownWidth, shownTop + shownHeight};
  }
  // The visible area in pixels; the bands outside it stay black.
  Bounds visiblePixels() const {
    return {pixelOffsetX, pixelOffsetY, pixelOffsetX + shownWidth * scale,
            pixelOffsetY + shownHeight * scale};
  }
};

} // namespace engine
