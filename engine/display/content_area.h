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
  double contentWidth = CONTENT_WIDTH, contentHeight = CONTENT_HEIGHT;
  double actualContentWidth = CONTENT_WIDTH, actualContentHeight = CONTENT_HEIGHT; // visible
  double screenOriginX = 0, screenOriginY = 0; // content coordinates of the top-left pixel
  Insets safeInsets;                           // in content units; 0 on the desktop

  static ContentArea letterbox(int pixelWidth, int pixelHeight, Insets safe = {});

  Point toContent(double px, double py) const {
    return {px / scale + screenOriginX, py / scale + screenOriginY};
  }
  Point toPixel(double cx, double cy) const {
    return {(cx - screenOriginX) * scale, (cy - screenOriginY) * scale};
  }
  // Content to pixels, for the renderer.
  Affine pixelTransform() const {
    return Affine::scaleTranslate(scale, -screenOriginX * scale, -screenOriginY * scale);
  }
  // The visible area in content coordinates.
  Bounds visible() const {
    return {screenOriginX, screenOriginY, screenOriginX + actualContentWidth,
            screenOriginY + actualContentHeight};
  }
};

} // namespace engine
