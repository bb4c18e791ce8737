// The library services' reset of their globals.
#include "common/services/service_resets.h"

#include "common/services/cloud/cloud.h"
#include "common/services/i18n.h"
#include "common/services/quiz/topic_grid.h"
#include "common/services/reports/ask_log.h"
#include "common/services/reports/log_utils.h"
#include "common/services/room_map/room_map.h"
#include "common/services/speech/stt.h"

// Puts each service's shared state back in turn, through its own reset or by direct assignment, so
// a later set-up in the same process does not inherit values from an earlier one.
void common::resetServiceGlobals() {
  resetRoomMap();
  resetLocalisation();
  resetAskLogGlobals();
  log_utils::reset();
  QVstt.reset();
  SENDHEARD = false;
  SYSMODEL.clear();
  dropbox.reset();
  comm::resetTopicGrid();
}
