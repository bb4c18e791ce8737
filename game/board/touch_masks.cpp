// The board's touch-mask slots, which BB names.
#include "game/board/touch_masks.h"

#include "game/model/blackboard.h"

namespace board {

TouchMasks& touchMasks() {
  static TouchMasks masks;
  return masks;
}

void bindTouchMasks() {
  BB.APPmask.bind(&touchMasks().overlay);
  BB.APPcover.bind(&touchMasks().calculation);
}

} // namespace board
