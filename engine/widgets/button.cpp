// Button drawing and its press state machine.
#include "engine/widgets/button.h"

#include <cmath>

#include "engine/widgets/scroll_view.h"

namespace engine {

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
  if (o.width > 0 && o.height > 0) w = o.width, h = o.height;
  switch (o.shape) {
  case ButtonShape::rect:
    background_ = display_.newRect(self, 0, 0, o.width, o.height);
    break;
  case ButtonShape::roundedRect:
    background_ = display_.newRoundedRect(self, 0, 0, o.width, o.height, o.cornerRadius);
    break;
  case ButtonShape::image:
    background_ = display_.newImage(self, o.defaultFile, o.dir, w, h);
    if (!o.overFile.empty()) {
      overImage_ = display_.newImage(self, o.overFile, o.dir, w, h);
      overImage_->setVisible(false);
    }
    break;
  case ButtonShape::frames:
    background_ = display_.newSprite(self, o.sheet, o.defaultFrame, w, h);
    if (!background_) background_ = display_.newRect(self, 0, 0, o.width, o.height);
    break;
  }
  if (!o.label.empty()) {
    labelText_ = display_.newText(self, {.text = o.label,
                                         .x = o.labelXOffset,
                                         .y = o.labelYOffset,
                                         .font = o.font,
                                         .fontSize = o.fontSize,
                                         .align = o.labelAlign});
  }
  showPressed(false);

  std::weak_ptr<Button> weak = std::static_pointer_cast<Button>(shared_from_this());
  addTouchListener([weak](const TouchEvent& e) {
    auto b = weak.lock();
    return b && b->onTouch(e);
  });
  addTapListener([weak](const TapEvent&) {
    auto b = weak.lock();
    return b && b->isEnabled();
  });
}

std::string Button::label() const { return labelText_ ? labelText_->text() : std::string(); }

void Button::setLabel(const std::string& text) {
  if (!labelText_) {
    auto self = std::static_pointer_cast<Group>(shared_from_this());
    const auto& o = options_;
    labelText_ = display_.newText(self, {.text = text,
                                         .x = o.labelXOffset,
                                         .y = o.labelYOffset,
                                         .font = o.font,
                                         .fontSize = o.fontSize,
                                         .align = o.labelAlign});
    showPressed(pressed_);
    return;
  }
  labelText_->setText(text);
}

void Button::setEnabled(bool enabled) {
  options_.isEnabled = enabled;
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
    background_->setFillColor(on ? o.fill.over : o.fill.normal);
    background_->setStrokeColor(on ? o.stroke.over : o.stroke.normal);
    background_->setStrokeWidth(o.strokeWidth);
    break;
  case ButtonShape::image:
    if (overImage_) {
      overImage_->setVisible(on);
      background_->setVisible(!on);
    }
    break;
  case ButtonShape::frames:
    if (auto img = std::dynamic_pointer_cast<Image>(background_))
      img->setFrame(on && o.overFrame > 0 ? o.overFrame : o.defaultFrame);
    break;
  }
  if (labelText_) labelText_->setFillColor(on ? o.labelColor.over : o.labelColor.normal);
}

bool Button::call(const ButtonHandler& fn, const char* phase, const TouchEvent& e) {
  if (!fn) return false;
  ButtonEvent be{phase, e.x, e.y, e.time, std::static_pointer_cast<Button>(shared_from_this())};
  return fn(be);
}

bool Button::onTouch(const TouchEvent& e) {
  if (!options_.isEnabled || removed()) return false;
  // Keep the button alive through handlers that remove it.
  auto keep = std::static_pointer_cast<DisplayObject>(shared_from_this());
  const bool on = contentBounds().contains(e.x, e.y);
  switch (e.phase) {
  case Phase::began:
    tracking_ = true;
    display_.setFocus(keep, e.id);
    showPressed(true);
    call(options_.onPress, "began", e);
    call(options_.onEvent, "began", e);
    break;
  case Phase::moved:
    if (!tracking_) return true;
    if (std::abs(e.y - e.yStart) > Display::TAP_TOLERANCE) {
      // Inside a scroll view a vertical drag belongs to the view, not to the button.
      for (auto p = parent(); p; p = p->parent()) {
        if (auto view = std::dynamic_pointer_cast<ScrollView>(p)) {
          tracking_ = false;
          showPressed(false);
          call(options_.onEvent, "cancelled", e);
          view->takeFocus(e);
          return true;
        }
      }
    }
    if (on != pressed_) showPressed(on);
    call(options_.onEvent, "moved", e);
    break;
  case Phase::ended:
  case Phase::cancelled: {
    if (!tracking_) return true;
    tracking_ = false;
    showPressed(false);
    display_.setFocus(nullptr, e.id);
    if (e.phase == Phase::ended && on) {
      call(options_.onRelease, "ended", e);
      call(options_.onEvent, "ended", e);
    } else {
      call(options_.onEvent, "cancelled", e);
    }
    break;
  }
  }
  return true;
}

} // namespace engine
