// Button drawing and its press state machine.
#include "engine/widgets/button.h"

#include <cmath>

#include "engine/widgets/scroll_view.h"

namespace engine {

// Builds a pressable group from its options and turns touches into a look and handler calls.
// create() puts the object under shared ownership first, because build() needs shared_from_this(),
// and inserts it into the parent once its parts exist. The touch listener feeds onTouch(), which
// keeps tracking_ for the length of a press, has showPressed() repaint the parts and reports
// through call(). Changing the label or disabling the button goes through showPressed() too, so
// the parts follow the same state.
std::shared_ptr<Button> Button::create(Display& display, const GroupRef& parent,
                                       ButtonOptions options) {
  auto b = std::make_shared<Button>(display, std::move(options));
  b->build();
  display.insert(parent, b);
  return b;
}

Button::Button(Display& display, ButtonOptions options)
    : Group(display.context()), display_(display), options_(std::move(options)) {}

void Button::build() {
  auto self = std::static_pointer_cast<Group>(shared_from_this());
  setPosition(options_.x, options_.y);
  const auto& o = options_;
  std::optional<double> w, h;
  // A size counts when both sides are positive: with width 200 and height 0 both stay empty and
  // the picture gets no size.
  if (o.width > 0 && o.height > 0) w = o.width, h = o.height;
  switch (o.shape) {
  case ButtonShape::rect:
    background_ = display_.makeRect(self, 0, 0, o.width, o.height);
    break;
  case ButtonShape::roundedRect:
    background_ = display_.makeRoundRect(self, 0, 0, o.width, o.height, o.cornerRadius);
    break;
  case ButtonShape::image:
    background_ = display_.makeImage(self, o.restPicture, o.dir, w, h);
    // The pressed picture is made hidden, and showPressed() swaps which of the two shows. Without
    // one overImage_ stays null and the rest picture stays up during a press.
    if (!o.pressedPicture.empty()) {
      overImage_ = display_.makeImage(self, o.pressedPicture, o.dir, w, h);
      overImage_->setShown(false);
    }
    break;
  case ButtonShape::frames:
    background_ = display_.makeSheetImage(self, o.sheet, o.restFrame, w, h);
    // A plain rectangle stands in when no sheet image comes back. showPressed() casts to Image
    // before picking a frame, so it leaves the rectangle alone.
    if (!background_) background_ = display_.makeRect(self, 0, 0, o.width, o.height);
    break;
  }
  if (!o.label.empty()) {
    labelText_ = display_.makeText(self, {.text = o.label,
                                          .x = o.labelShiftX,
                                          .y = o.labelShiftY,
                                          .font = o.font,
                                          .fontSize = o.fontSize,
                                          .align = o.labelAlignment});
  }
  // Must follow the making of the label, or the label would miss its resting tint.
  showPressed(false);

  // The button keeps these listeners itself, so a shared pointer captured here would form a cycle
  // and the button would never be freed.
  std::weak_ptr<Button> weak = std::static_pointer_cast<Button>(shared_from_this());
  addTouchListener([weak](const TouchEvent& e) {
    auto b = weak.lock();
    return b && b->onTouch(e);
  });
  addTapListener([weak](const TapEvent&) {
    auto b = weak.lock();
    return b && b->acceptsTouch();
  });
}

std::string Button::label() const { return labelText_ ? labelText_->text() : std::string(); }

void Button::setLabel(const std::string& text) {
  if (!labelText_) {
    auto self = std::static_pointer_cast<Group>(shared_from_this());
    const auto& o = options_;
    labelText_ = display_.makeText(self, {.text = text,
                                          .x = o.labelShiftX,
                                          .y = o.labelShiftY,
                                          .font = o.font,
                                          .fontSize = o.fontSize,
                                          .align = o.labelAlignment});
    // A label made late takes the look of the moment, so one set during a press gets the over
    // tint.
    showPressed(pressed_);
    return;
  }
  labelText_->setText(text);
}

void Button::setAcceptsTouch(bool enabled) {
  options_.acceptsTouch = enabled;
  // Disabling in mid-press drops the press quietly: the resting look returns and no handler hears
  // of it.
  if (!enabled) {
    tracking_ = false;
    showPressed(false);
  }
}

void Button::showPressed(bool on) {
  pressed_ = on;
  const auto& o = options_;
  switch (o.shape) {
  case ButtonShape::rect:
  case ButtonShape::roundedRect:
    background_->setFillTint(on ? o.fill.over : o.fill.normal);
    background_->setEdgeTint(on ? o.stroke.over : o.stroke.normal);
    background_->setEdgeThickness(o.edgeThickness);
    break;
  case ButtonShape::image:
    if (overImage_) {
      overImage_->setShown(on);
      background_->setShown(!on);
    }
    break;
  case ButtonShape::frames:
    // A pressedFrame of 0 falls back to restFrame, so rest 1 and pressed 0 show frame 1 in both
    // states.
    if (auto img = std::dynamic_pointer_cast<Image>(background_))
      img->setFrame(on && o.pressedFrame > 0 ? o.pressedFrame : o.restFrame);
    break;
  }
  if (labelText_) labelText_->setFillTint(on ? o.labelTint.over : o.labelTint.normal);
}

// Returns the handler's answer, or false for an empty handler. onTouch() ignores it, so a press is
// consumed whatever the handler says.
bool Button::call(const ButtonHandler& fn, const char* phase, const TouchEvent& e) {
  if (!fn) return false;
  ButtonEvent be{phase, e.x, e.y, e.time, std::static_pointer_cast<Button>(shared_from_this())};
  return fn(be);
}

bool Button::onTouch(const TouchEvent& e) {
  if (!options_.acceptsTouch || removed()) return false;
  // Keep the button alive through handlers that remove it.
  auto keep = std::static_pointer_cast<DisplayObject>(shared_from_this());
  const bool on = designBounds().contains(e.x, e.y);
  switch (e.phase) {
  case Phase::began:
    tracking_ = true;
    // Holding the touch keeps the moves coming when the finger slides off, which the off-button
    // look and the cancelled ending depend on.
    display_.holdTouch(keep, e.id);
    showPressed(true);
    call(options_.whenPressed, "began", e);
    call(options_.whenTouched, "began", e);
    break;
  case Phase::moved:
    if (!tracking_) return true;
    if (std::abs(e.y - e.downY) > Display::TAP_TOLERANCE) {
      // Inside a scroll view a vertical drag belongs to the view, not to the button.
      for (auto p = parent(); p; p = p->parent()) {
        if (auto view = std::dynamic_pointer_cast<ScrollView>(p)) {
          // The button closes its own press first, so its handler hears "cancelled" before the
          // view starts to scroll.
          tracking_ = false;
          showPressed(false);
          call(options_.whenTouched, "cancelled", e);
          view->handOverTouch(e);
          return true;
        }
      }
    }
    if (on != pressed_) showPressed(on);
    call(options_.whenTouched, "moved", e);
    break;
  case Phase::ended:
  case Phase::cancelled: {
    if (!tracking_) return true;
    // State, look and focus are reset before the handlers run, so a handler already sees pressed()
    // as false.
    tracking_ = false;
    showPressed(false);
    display_.holdTouch(nullptr, e.id);
    if (e.phase == Phase::ended && on) {
      call(options_.whenReleased, "ended", e);
      call(options_.whenTouched, "ended", e);
    } else {
      call(options_.whenTouched, "cancelled", e);
    }
    break;
  }
  }
  return true;
}

} // namespace engine
