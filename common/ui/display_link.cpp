// The toolkit's binding to the display: console lines, and the metrics on every resize.
#include "common/ui/display_link.h"

#include "common/core/metrics.h"
#include "common/ui/qv.h"
#include "engine/display/display.h"
#include "engine/runtime/runtime.h"

namespace common {

// Feeds the display's content area into the screen metrics and moves the app's services into the
// toolkit's globals. connectDisplay converts each area with metricsInputFrom, adds the device
// model, which the area does not supply here, and applies the result.
MetricsInput metricsInputFrom(const engine::ContentArea& area) {
  MetricsInput in;
  in.designWidth = area.designWidth;
  in.designHeight = area.designHeight;
  in.visibleWidth = area.shownWidth;
  in.visibleHeight = area.shownHeight;
  in.originY = area.shownTop;
  in.insetTop = area.safeInsets.top;
  in.insetLeft = area.safeInsets.left;
  in.insetBottom = area.safeInsets.bottom;
  in.insetRight = area.safeInsets.right;
  return in;
}

void setTextOf(const engine::ObjectRef& obj, const std::string& text); // qv_display.cpp

uint64_t connectDisplay(engine::Display& display) {
  QV.setObjectText = setTextOf;
  const std::string model = display.runtime().system().model;
  auto apply = [model](const engine::ContentArea& area) {
    MetricsInput in = metricsInputFrom(area);
    in.model = model;
    applyMetrics(in);
  };
  // Run once directly so the metrics exist before the first resize. The listener captures only the
  // model, by value, and so needs nothing from this call afterwards.
  apply(display.content());
  return display.onResize(apply);
}

void installServices(ToolkitServices services) {
  QV.soundPlayer = std::move(services.soundPlayer).take();
  QV.activityIndicator = std::move(services.activityIndicator).take();
  QV.browserHook = std::move(services.browserHook).take();
  alertBannerPalette = std::move(services.bannerPalette).take();
  QV.photoCapture = std::move(services.photoCapture).take();
}

} // namespace common
