// The grid's page swipe.
#include "common/services/quiz/swipe.h"

#include "common/core/metrics.h"
#include "common/services/quiz/topic_grid.h"
#include "common/ui/qv.h"
#include "engine/runtime/runtime.h"

// Turns a finished sideways touch into a page turn: onSceneTouch picks the direction, starts the
// spinner and schedules delayReturn, which has comm::nextTopicPage redraw the grid before it stops
// the spinner.
bool onSceneTouch(const engine::TouchEvent& event) {
  if (event.phase != engine::Phase::ended) return false;
  QV.console("swiping...");
  const double dx = event.x - event.downX;
  if (std::abs(dx) < 0.05 * common::HEIGHT) return false;
  const int dir = dx > 0 ? -1 : 1;
  QV.spinner(true);
  if (engine::Runtime* rt = QV.runtime())
    rt->callLater(50, [dir](const engine::TimerEvent&) { delayReturn(dir); });
  return true;
}

bool delayReturn(int dir) {
  comm::nextTopicPage(dir);
  QV.spinner(false);
  return true;
}
