// The toolkit's console on the program's log: its logger, its switch and the console log.
#pragma once

#include "engine/runtime/log.h"

namespace common {

// The logger QV.console writes through.
const engine::log::Logger& consoleLogger();

// Once per program, however often it is called: puts the console's switch (QV.consoleShows) on
// the "console" logger and on the engine's, whose lines are console lines too, and adds the sink
// that keeps the first 5000 bytes of their lines in QV.consoleLog.
void connectConsoleLog();

} // namespace common
