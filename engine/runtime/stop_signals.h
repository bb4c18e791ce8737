// SIGTERM and SIGINT for a run without a window: the handler only records the signal; the
// virtual clock and the script driver stop at the next frame or command, and the run ends
// with its exit save. (A window hears them as its close.)
#pragma once

namespace engine {

// Installs the handlers. Call it before the sound starts, so no library puts its own first.
void catchStopSignals();
// The signal caught since, 0 while none was.
int stopSignal();

} // namespace engine
