// SIGTERM and SIGINT: the handler only records the signal. A headless run's virtual clock and
// script driver stop at the next frame or command, a window's loop at its next input poll;
// either way the run ends with its exit save, and a window asks nothing first.
#pragma once

namespace engine {

// Installs the handlers. Call it before the sound starts, so no library puts its own first.
void catchStopSignals();
// The signal caught since, 0 while none was.
int stopSignal();

} // namespace engine
