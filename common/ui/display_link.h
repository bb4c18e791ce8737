// Binds the toolkit to the engine's display and to the services the app hands it: console
// lines, screen metrics that follow every resize, sounds, the activity indicator, the browser,
// the banner's palette and the photo capture (velbora_common only).
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "common/ui/qv_panels.h"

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

// One service of the bundle below. It has no empty state: a bundle that leaves it out, or sets
// it to nullptr, does not compile.
template <class Fn> class Service {
public:
  template <class F>
  requires std::constructible_from<Fn, F> &&
      (!std::same_as<std::decay_t<F>, std::nullptr_t>)&&(!std::same_as<std::decay_t<F>, Fn>)
          Service(F f)
      : fn_(std::move(f)) {}
  Service(std::nullptr_t) = delete;
  Fn take() && { return std::move(fn_); }

private:
  Fn fn_;
};

// Everything the toolkit asks of the platform and of the game it cannot include.
struct ToolkitServices {
  // Plays a feedback sound by its global's name ("QVclick"), stopped after the milliseconds
  // when given.
  Service<std::function<void(const std::string&, std::optional<int64_t>)>> soundPlayer;
  // Shows or hides the platform's activity indicator.
  Service<std::function<void(bool)>> activityIndicator;
  // Opens an http or https address in the system browser; returns success.
  Service<std::function<bool(const std::string&)>> browserHook;
  // The game's colour bg1, the banner's frame.
  Service<std::function<std::optional<Colour>()>> bannerPalette;
  // Captures the screen into the device's photo album; returns success.
  Service<std::function<bool()>> photoCapture;
};

// Hands every service to the toolkit (QV and the panels' globals).
void installServices(ToolkitServices services);

} // namespace common
