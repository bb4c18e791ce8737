// Letterbox arithmetic.
#include "engine/display/content_area.h"

#include <algorithm>

namespace engine {

// Fits the content into a screen by the tighter axis and centres what is shown; screen sizes below
// 1 pixel count as 1, so the scale is never zero.
ContentArea ContentArea::letterbox(int pixelWidth, int pixelHeight, Insets safe) {
  ContentArea c;
  c.pixelWidth = std::max(1, pixelWidth);
  c.pixelHeight = std::max(1, pixelHeight);
  c.scale = std::min(c.pixelWidth / CONTENT_WIDTH, c.pixelHeight / CONTENT_HEIGHT);
  c.shownWidth = c.pixelWidth / c.scale;
  c.shownHeight = std::min(c.pixelHeight / c.scale, MAX_HEIGHT_PER_WIDTH * c.shownWidth);
  // On a 1080 by 1920 screen the scale is 0.5625 and 1440 units show, which is 810 pixels, leaving
  // 555 above and below.
  c.pixelOffsetY = (c.pixelHeight - c.shownHeight * c.scale) / 2;
  c.shownLeft = (CONTENT_WIDTH - c.shownWidth) / 2;
  c.shownTop = (CONTENT_HEIGHT - c.shownHeight) / 2;
  c.safeInsets = {safe.top / c.scale, safe.left / c.scale, safe.bottom / c.scale,
                  safe.right / c.scale};
  return c;
}

} // namespace engine
