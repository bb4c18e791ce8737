// The activity indicator: a spinning wheel of spokes drawn by the engine, shown on demand.
#pragma once

#include <memory>

#include "engine/display/display.h"

namespace engine {

// Twelve spokes, the brightest one stepping round every STEP_MS. It takes no touches, so
// what lies beneath still answers; the spinning stops while it is hidden.
class ActivityIndicator final : public Group {
public:
  static constexpr int SPOKES = 12;
  static constexpr int64_t STEP_MS = 80;

  // Centred on (x, y) of the parent, `radius` to the spokes' outer ends. Hidden at first.
  static std::shared_ptr<ActivityIndicator> create(Display& display, const GroupRef& parent,
                                                   double x, double y, double radius = 60);
  ActivityIndicator(Display& display) : Group(display.context()), display_(display) {}
  ~ActivityIndicator() override;

  void setActive(bool on);
  bool isActive() const { return timer_ != 0; }
  // Which spoke is brightest, from 0 (tests and screenshots).
  int step() const { return step_; }

private:
  void build(double radius);
  void paint();

  Display& display_;
  TimerId timer_ = 0;
  int step_ = 0;
};

using ActivityIndicatorRef = std::shared_ptr<ActivityIndicator>;

} // namespace engine
