// Binds the toolkit to the engine's display: console lines and screen metrics that follow
// every resize (velbora_common only).
#pragma once

#include <cstdint>

namespace engine {
class Display;
struct ContentArea;
} // namespace engine

namespace common {

struct MetricsInput;

// The metrics input for a content area as the display reports it.
MetricsInput metricsInputFrom(const engine::ContentArea& area);
// Routes the display's console lines to QV.console, computes the metrics now and again on
// every resize. Returns the resize listener's id.
uint64_t connectDisplay(engine::Display& display);

} // namespace common
