// Switch drawing, toggling and radio groups.
#include "engine/widgets/switch_widget.h"

namespace engine {

// Builds a two-state control from sheet frames or drawn shapes and flips it when a finger lifts
// inside it. create() puts the switch in a shared_ptr before calling build(), because build()
// needs shared_from_this(), which a constructor cannot use. build() makes the parts once; after
// that show() updates them from on_. onTouch() changes the state through setState() and then runs
// the caller's handlers, so they see the new value.
std::shared_ptr<Switch> Switch::create(Display& display, const GroupRef& parent,
                                       SwitchOptions options) {
  auto s = std::make_shared<Switch>(display, std::move(options));
  s->build();
  display.insert(parent, s);
  return s;
}

Switch::Switch(Display& display, SwitchOptions options)
    : Group(display.context()), display_(display), options_(std::move(options)),
      on_(options_.startsOn) {}

void Switch::build() {
  auto self = std::static_pointer_cast<Group>(shared_from_this());
  setPosition(options_.x, options_.y);
  auto& o = options_;
  // One missing side replaces both: an onOff switch given 200 by 0 becomes 96 by 48, not 200 by
  // 48.
  if (o.width <= 0 || o.height <= 0) {
    o.width = o.style == SwitchStyle::onOff ? 96 : 44;
    o.height = o.style == SwitchStyle::onOff ? 48 : 44;
  }
  if (o.sheet && o.litFrame > 0 && o.unlitFrame > 0) {
    sprite_ =
        display_.makeSheetImage(self, o.sheet, on_ ? o.litFrame : o.unlitFrame, o.width, o.height);
  }
  // Also reached when makeSheetImage() gave no image, so the shapes serve as the fallback.
  if (!sprite_) {
    const double w = o.width, h = o.height;
    switch (o.style) {
    case SwitchStyle::onOff:
      track_ = display_.makeRoundRect(self, 0, 0, w, h, h / 2);
      knob_ = display_.makeCircle(self, 0, 0, h / 2 - 4);
      knob_->setFillTint(1, 1, 1);
      knob_->setEdgeTint(0.6, 0.6, 0.6);
      knob_->setEdgeThickness(1);
      break;
    case SwitchStyle::checkbox:
      box_ = display_.makeRoundRect(self, 0, 0, w, h, std::min(w, h) / 8);
      box_->setFillTint(1, 1, 1);
      box_->setEdgeTint(0.45, 0.45, 0.45);
      box_->setEdgeThickness(std::max(2.0, h / 14));
      tick_ =
          display_.makeLine(self, {{-w * 0.28, 0}, {-w * 0.08, h * 0.22}, {w * 0.3, -h * 0.26}});
      tick_->setEdgeThickness(std::max(3.0, h / 8));
      break;
    case SwitchStyle::radio:
      box_ = display_.makeCircle(self, 0, 0, std::min(w, h) / 2);
      box_->setFillTint(1, 1, 1);
      box_->setEdgeTint(0.45, 0.45, 0.45);
      box_->setEdgeThickness(std::max(2.0, h / 14));
      dot_ = display_.makeCircle(self, 0, 0, std::min(w, h) / 4);
      break;
    }
  }
  show();
  // The switch stores this listener, so a strong pointer in it would form a cycle and the switch
  // would never be freed.
  std::weak_ptr<Switch> weak = std::static_pointer_cast<Switch>(shared_from_this());
  addTouchListener([weak](const TouchEvent& e) {
    auto s = weak.lock();
    return s && s->onTouch(e);
  });
  addTapListener([](const TapEvent&) { return true; });
}

void Switch::show() {
  const auto& o = options_;
  if (sprite_) {
    sprite_->setFrame(on_ ? o.litFrame : o.unlitFrame);
    return;
  }
  switch (o.style) {
  case SwitchStyle::onOff:
    track_->setFillTint(on_ ? o.litColor : o.unlitColor);
    // Centres the knob in a rounded end of the track: at 96 by 48 it stands at 24 or -24.
    knob_->setX(on_ ? o.width / 2 - o.height / 2 : -(o.width / 2 - o.height / 2));
    break;
  case SwitchStyle::checkbox:
    box_->setFillTint(on_ ? o.litColor : Color{1, 1, 1, 1});
    tick_->setEdgeTint(1, 1, 1);
    tick_->setShown(on_);
    break;
  case SwitchStyle::radio:
    dot_->setFillTint(o.litColor);
    dot_->setShown(on_);
    break;
  }
}

void Switch::setState(bool on) {
  on_ = on;
  show();
}

void Switch::call(const SwitchHandler& fn, const char* phase) {
  if (fn) fn({phase, on_, std::static_pointer_cast<Switch>(shared_from_this())});
}

bool Switch::onTouch(const TouchEvent& e) {
  if (removed()) return false;
  // Keeps the switch alive to the end of this call, even if a handler drops the last other
  // reference to it.
  auto keep = std::static_pointer_cast<DisplayObject>(shared_from_this());
  const bool inside = designBounds().contains(e.x, e.y);
  switch (e.phase) {
  case Phase::began:
    tracking_ = true;
    display_.holdTouch(keep, e.id);
    setAlpha(PRESSED_ALPHA);
    call(options_.whenPressed, "began");
    call(options_.whenTouched, "began");
    break;
  case Phase::moved:
    if (!tracking_) return true;
    setAlpha(inside ? PRESSED_ALPHA : 1);
    call(options_.whenTouched, "moved");
    break;
  case Phase::ended:
  case Phase::cancelled:
    if (!tracking_) return true;
    // Tracking and the touch focus end before the closing handlers run, so those handlers find the
    // touch finished.
    tracking_ = false;
    setAlpha(1);
    display_.holdTouch(nullptr, e.id);
    if (e.phase == Phase::ended && inside) {
      if (options_.style == SwitchStyle::radio) {
        // The radio group is simply the radio switches that are direct children of the same
        // parent. They go off through setState(), so their own handlers are not called. Releasing
        // on a radio that is already on leaves it on.
        if (auto p = parent()) {
          for (auto& sib : p->children()) {
            auto other = std::dynamic_pointer_cast<Switch>(sib);
            if (other && other.get() != this && other->style() == SwitchStyle::radio)
              other->setState(false);
          }
        }
        setState(true);
      } else {
        setState(!on_);
      }
      call(options_.whenReleased, "ended");
      call(options_.whenTouched, "ended");
    } else {
      call(options_.whenTouched, "cancelled");
    }
    break;
  }
  return true;
}

} // namespace engine
