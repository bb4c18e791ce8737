// The board's touch-mask slots, which BB names.
#include "game/board/touch_masks.h"

#include "game/model/blackboard.h"

namespace board {

TouchMasks& touchMasks() {
  static TouchMasks masks;
  return masks;
}

void bindTouchMasks() {
  model::BB.APPmask.bind(&touchMasks().overlay);
  model::BB.APPcover.bind(&touchMasks().calculation);
}

} // namespace board
