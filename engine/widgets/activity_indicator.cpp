// Activity indicator spokes and their stepping.
#include "engine/widgets/activity_indicator.h"

namespace engine {

// Draws a ring of spokes and makes it appear to turn by shifting their brightness, not by rotating
// anything. setActive shows the ring and starts a timer whose callback advances step_ and
// repaints; switching off, removal from the tree or destruction cancels it. paint relies on build
// having added the spokes as children in index order.
std::shared_ptr<ActivityIndicator> ActivityIndicator::create(Display& display,
                                                             const GroupRef& parent, double x,
                                                             double y, double radius) {
  auto a = std::make_shared<ActivityIndicator>(display);
  a->setPosition(x, y);
  a->build(radius);
  display.insert(parent, a);
  return a;
}

ActivityIndicator::~ActivityIndicator() {
  if (timer_) display_.runtime().timers().cancel(timer_);
}

void ActivityIndicator::build(double radius) {
  auto self = std::static_pointer_cast<Group>(shared_from_this());
  const double len = radius * 0.45, thick = std::max(3.0, radius * 0.16);
  for (int i = 0; i < SPOKES; ++i) {
    auto spoke = display_.makeGroup(self);
    // The bar's outer end lies on the radius: for 20 it is 9 long and centred at -15.5.
    auto bar = display_.makeRoundRect(spoke, 0, -(radius - len / 2), thick, len, thick / 2);
    bar->setFillTint(0.92, 0.92, 0.92);
    spoke->setRotation(i * 360.0 / SPOKES);
  }
  setShown(false);
  paint();
}

void ActivityIndicator::paint() {
  for (int i = 0; i < SPOKES; ++i) {
    // Trailing spokes fade behind the brightest one.
    const int behind = (step_ - i + SPOKES) % SPOKES;
    child(static_cast<size_t>(i))->setAlpha(1.0 - 0.8 * behind / (SPOKES - 1));
  }
}

void ActivityIndicator::setActive(bool on) {
  if (on == isActive()) return;
  setShown(on);
  bringToTop();
  if (!on) {
    display_.runtime().timers().cancel(timer_);
    timer_ = 0;
    return;
  }
  // Weak, so a running timer does not keep the indicator alive.
  std::weak_ptr<ActivityIndicator> weak =
      std::static_pointer_cast<ActivityIndicator>(shared_from_this());
  timer_ = display_.runtime().callLater(
      STEP_MS,
      [weak](const TimerEvent& e) {
        auto a = weak.lock();
        if (!a) return;
        if (a->removed()) { // removed while spinning: nothing left to draw
          a->display_.runtime().timers().cancel(e.id);
          // Zero tells the destructor that there is nothing left to cancel.
          a->timer_ = 0;
          return;
        }
        a->step_ = (a->step_ + 1) % SPOKES;
        a->paint();
      },
      0);
}

} // namespace engine
