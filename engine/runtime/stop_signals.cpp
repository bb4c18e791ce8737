// The stop request of a headless run.
#include "engine/runtime/stop_signals.h"

#include <csignal>

namespace engine {

namespace {

volatile std::sig_atomic_t g_signal = 0;

extern "C" void recordStop(int sig) { g_signal = sig; }

} // namespace

void catchStopSignals() {
  struct sigaction action {};
  action.sa_handler = recordStop;
  sigemptyset(&action.sa_mask);
  const int stops[] = {SIGTERM, SIGINT};
  for (int sig : stops)
    sigaction(sig, &action, nullptr);
}

int stopSignal() { return g_signal; }

} // namespace engine
