// Scroll view dragging, momentum, scroll-to and the hiding of content far outside the viewport.
#include "engine/widgets/scroll_view.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Scrolls a content group vertically inside a clipped viewport, driven by touches, the wheel,
// momentum or scrollContentTo(). These paths meet in setContentY(), which clamps the position,
// culls, calls contentMoved() and tells the listener. onTouch() first treats a touch as a press on
// the content and turns it into a drag once it passes the tolerance; a button can pass a touch in
// midway through handOverTouch(). One animator serves both momentum and timed scrolling, so a new
// touch or wheel step stops whichever is running.
std::shared_ptr<ScrollView> ScrollView::create(Display& display, const GroupRef& parent,
                                               ScrollViewOptions options) {
  auto v = std::make_shared<ScrollView>(display, std::move(options));
  v->build();
  display.insert(parent, v);
  return v;
}

ScrollView::ScrollView(Display& display, ScrollViewOptions options)
    : Group(display.context()), display_(display), options_(std::move(options)),
      animator_(display.runtime()) {}

void ScrollView::build() {
  auto self = std::static_pointer_cast<Group>(shared_from_this());
  setPosition(options_.left, options_.top);
  setClip(Bounds{0, 0, options_.width, options_.height});
  background_ = display_.makeRect(self, 0, 0, options_.width, options_.height);
  background_->setPivot(0, 0);
  if (options_.backgroundColor) {
    background_->setFillTint(*options_.backgroundColor);
  } else {
    // With no colour the background is transparent but still takes touches, so a drag can begin on
    // empty space.
    background_->setFillTint(0, 0, 0, 0);
    background_->setTakesHiddenTouches(true);
  }
  content_ = display_.makeGroup(self);
  std::weak_ptr<ScrollView> weak = std::static_pointer_cast<ScrollView>(shared_from_this());
  addTouchListener([weak](const TouchEvent& e) {
    auto v = weak.lock();
    return v && v->onTouch(e);
  });
}

void ScrollView::insertContent(const DisplayRef& obj) {
  content_->insert(obj);
  // Something inserted outside the viewport is hidden at once, without waiting for the next
  // scroll.
  cull();
}

// The lowest y the content may take, with 0 as the highest. A set scrollHeight wins over the
// measured bottom edge. A view of 400 with an extent of 1000 gives -600; content shorter than the
// view gives 0, so it cannot scroll. The result is never above 0, which the clamps here rely on.
double ScrollView::minContentY() const {
  double extent = options_.scrollHeight;
  if (extent <= 0 && content_->childCount() > 0) extent = content_->localBox().yMax;
  return std::min(0.0, options_.height - extent);
}

void ScrollView::setContentExtent(double h) {
  options_.scrollHeight = h;
  refresh();
}

void ScrollView::refresh() {
  // A smaller extent can leave the content too far up, so it is pulled back into range. The
  // listener is not told of this.
  content_->setY(std::clamp(content_->y(), minContentY(), 0.0));
  cull();
  contentMoved();
}

void ScrollView::setContentY(double y, bool fromMomentum) {
  const double lo = minContentY();
  const double clamped = std::clamp(y, lo, 0.0);
  // A request beyond either end: with a lowest y of -600, asking for -650 gives -600 and sets
  // limit.
  const bool limit = clamped != y;
  const bool changed = clamped != content_->y();
  // Direction and change compare with the old position, so both must be worked out before setY().
  const std::string dir = clamped < content_->y() ? "up" : "down";
  content_->setY(clamped);
  cull();
  contentMoved();
  if (changed || limit) {
    // The limit is passed on for momentum alone; a drag or timed scroll that meets an end reports
    // false. An event also goes out when nothing moved but the limit was hit.
    ScrollEvent e{"moved", limit && fromMomentum, dir, clamped, nullptr};
    if (options_.listener) {
      e.target = std::static_pointer_cast<ScrollView>(shared_from_this());
      options_.listener(e);
    }
  }
}

void ScrollView::notify(const std::string& phase, bool limit) {
  if (!options_.listener) return;
  // Here the direction comes from the last finger movement, as no position changes with this
  // event.
  ScrollEvent e{phase, limit, lastMoveDy_ < 0 ? "up" : "down", content_->y(),
                std::static_pointer_cast<ScrollView>(shared_from_this())};
  options_.listener(e);
}

void ScrollView::scrollContentTo(double y, int64_t timeMs) {
  const double target = std::clamp(y, minContentY(), 0.0);
  // No time means at once; this also keeps the division by timeMs below from meeting 0.
  if (timeMs <= 0) {
    animator_.stop();
    setContentY(target, false);
    return;
  }
  // Start and target are fixed now, so content that grows during the scroll does not move the
  // goal.
  const double from = content_->y();
  animator_.start([this, from, target, timeMs](int64_t t) {
    const double k = std::min<double>(1.0, static_cast<double>(t) / static_cast<double>(timeMs));
    setContentY(easing::slowDown(k, 1, from, target - from), false);
    return k < 1;
  });
}

void ScrollView::handOverTouch(const TouchEvent& e) {
  // A frozen view does not take the touch over.
  if (options_.frozen) return;
  auto keep = std::static_pointer_cast<DisplayObject>(shared_from_this());
  display_.holdTouch(keep, e.id);
  animator_.stop();
  tracking_ = true;
  dragging_ = false;
  // The drag counts from where the finger first went down, so the content catches up with the
  // distance already covered. dragging_ stays false so that the move sent below passes the
  // tolerance check itself and gives the usual "began".
  startY_ = e.downY;
  lastY_ = e.y;
  // Equal to the time of the move sent below, so its dt is 0 and no speed is computed from it.
  lastT_ = e.time;
  velocity_ = 0;
  startContentY_ = content_->y();
  onTouch(TouchEvent{Phase::moved, e.x, e.y, e.downX, e.downY, e.id, e.time, keep});
}

bool ScrollView::wheelScroll(const WheelEvent& e) {
  if (options_.frozen) return false;
  animator_.stop();
  const double scale = std::abs(worldTransform().d) > 0 ? worldTransform().d : 1;
  // Dividing by the scale keeps one wheel step the same length on screen when the view's parents
  // are scaled.
  setContentY(content_->y() + e.steps * Display::WHEEL_STEP / scale, false);
  return true;
}

bool ScrollView::onTouch(const TouchEvent& e) {
  auto keep = std::static_pointer_cast<DisplayObject>(shared_from_this());
  switch (e.phase) {
  case Phase::began: {
    const Point p = designToLocal(e.x, e.y);
    if (options_.frozen || p.x < 0 || p.y < 0 || p.x > options_.width || p.y > options_.height)
      return false;
    // Touching a moving view stops it where it is.
    animator_.stop();
    display_.holdTouch(keep, e.id);
    tracking_ = true;
    dragging_ = false;
    startY_ = lastY_ = e.y;
    lastT_ = e.time;
    velocity_ = 0;
    startContentY_ = content_->y();
    // The hook gets the point in the content's own coordinates, which already include the scroll
    // position.
    const Point c = content_->designToLocal(e.x, e.y);
    contentPressed(c.x, c.y, e);
    return true;
  }
  case Phase::moved: {
    if (!tracking_) return true;
    if (!dragging_) {
      // Leaving the tolerance on either axis starts the drag, so a sideways slide also ends the
      // press on the content.
      if (std::abs(e.y - startY_) <= Display::TAP_TOLERANCE &&
          std::abs(e.x - e.downX) <= Display::TAP_TOLERANCE)
        return true;
      dragging_ = true;
      contentCancelled();
      // Set before notify(), which reads it to choose "up" or "down".
      lastMoveDy_ = e.y - startY_;
      notify("began");
    }
    // Scale of the view's parents: the finger moves in content units of the screen.
    const double scale = std::abs(worldTransform().d) > 0 ? worldTransform().d : 1;
    const double dt = static_cast<double>(e.time - lastT_);
    const double dy = (e.y - lastY_) / scale;
    // Weights the newest sample 0.6 and the past 0.4, in units per millisecond: from rest, 10
    // units in 10 ms give 0.6, and the same again gives 0.84.
    if (dt > 0) velocity_ = 0.6 * (dy / dt) + 0.4 * velocity_;
    if (dy != 0) lastMoveDy_ = dy;
    lastY_ = e.y;
    lastT_ = e.time;
    // Placed from the start of the touch, not step by step. A finger pulled 50 past an end must
    // come back 50 before the content moves again.
    setContentY(startContentY_ + (e.y - startY_) / scale, false);
    return true;
  }
  case Phase::ended:
  case Phase::cancelled: {
    if (!tracking_) return true;
    tracking_ = false;
    display_.holdTouch(nullptr, e.id);
    // Without a drag this was a press: a lifted finger releases it, a cancelled touch withdraws
    // it.
    if (!dragging_) {
      if (e.phase == Phase::ended) {
        contentReleased(e);
      } else {
        contentCancelled();
      }
      return true;
    }
    dragging_ = false;
    if (e.phase == Phase::cancelled) {
      notify("ended");
      return true;
    }
    const double scale = std::abs(worldTransform().d) > 0 ? worldTransform().d : 1;
    const double dt = static_cast<double>(e.time - lastT_);
    // A release at the same spot as the last move adds no sample, which would only pull the speed
    // towards 0.
    if (dt > 0 && e.y != lastY_) velocity_ = 0.6 * ((e.y - lastY_) / scale / dt) + 0.4 * velocity_;
    setContentY(startContentY_ + (e.y - startY_) / scale, false);
    // lastT_ is still the time of the last move, so a finger that rested longer than REST_MS
    // before lifting gives no momentum.
    if (e.time - lastT_ > REST_MS) velocity_ = 0;
    notify("ended");
    if (std::abs(velocity_) >= STOP_SPEED) {
      double v = velocity_;
      animator_.start([this, v](int64_t) mutable {
        const double before = content_->y();
        setContentY(before + v * static_cast<double>(FrameAnimator::FRAME_MS), true);
        v *= FRICTION;
        const bool stuck = content_->y() == before;
        return !stuck && std::abs(v) >= STOP_SPEED;
      });
    }
    return true;
  }
  }
  return true;
}

// The view clips its content; what lies wholly outside the viewport is hidden as well, so
// that drawing and hit testing pass over long content without visiting every row.
void ScrollView::cull() {
  // The viewport in content coordinates: at y -600 with a height of 400 it spans 600 to 1000. A
  // child that just touches an edge counts as visible.
  const double top = -content_->y(), bottom = top + options_.height;
  auto visibleIn = [&](const DisplayRef& c) {
    Bounds b =
        Affine::local(c->x(), c->y(), c->rotation(), c->scaleX(), c->scaleY()).map(c->localBox());
    return b.yMax >= top && b.yMin <= bottom;
  };
  // Bring back what this view hid and is inside again; hide what left.
  std::vector<std::weak_ptr<DisplayObject>> still;
  // culled_ lists what this view hid itself, so a child hidden by its owner is not brought back by
  // scrolling. Entries that were freed, removed or given another parent drop out.
  for (auto& w : culled_) {
    auto c = w.lock();
    if (!c || c->removed() || c->parent() != content_) continue;
    if (visibleIn(c)) {
      c->setShown(true);
    } else {
      still.push_back(c);
    }
  }
  culled_ = std::move(still);
  for (auto& c : content_->children()) {
    // Children already hidden are passed over, which keeps those hidden by their owner off the
    // list.
    if (c->isShown() && !visibleIn(c)) {
      c->setShown(false);
      culled_.push_back(c);
    }
  }
}

} // namespace engine
