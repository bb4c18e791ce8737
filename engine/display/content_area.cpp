// Letterbox arithmetic.
#include "engine/display/content_area.h"

#include <algorithm>

namespace engine {

ContentArea ContentArea::letterbox(int pixelWidth, int pixelHeight, Insets safe) {
  ContentArea c;
  c.pixelWidth = std::max(1, pixelWidth);
  c.pixelHeight = std::max(1, pixelHeight);
  c.scale = std::min(c.pixelWidth / CONTENT_WIDTH, c.pixelHeight / CONTENT_HEIGHT);
  c.actualContentWidth = c.pixelWidth / c.scale;
  c.actualContentHeight = c.pixelHeight / c.scale;
  c.screenOriginX = (CONTENT_WIDTH - c.actualContentWidth) / 2;
  c.screenOriginY = (CONTENT_HEIGHT - c.actualContentHeight) / 2;
  c.safeInsets = {safe.top / c.scale, safe.left / c.scale, safe.bottom / c.scale,
                  safe.right / c.scale};
  return c;
}

} // namespace engine
