// The vertical scrolling text of the panels: a background, a body text that a drag or the
// wheel moves up and down, clipped to the view, and the text its owner reads back and replaces.
#pragma once

#include <memory>
#include <string>

#include "engine/display/display.h"

namespace common {

class QVPanels;

class ScrollArea : public engine::Group {
public:
  ScrollArea(engine::Display& display, double width, double height)
      : engine::Group(display.context()), display_(display), width_(width), height_(height) {}
  // Built after construction: a group can hold children only once it is shared.
  static std::shared_ptr<ScrollArea> make(engine::Display& display, double left, double top,
                                          double width, double height,
                                          const engine::Color& background);

  // The whole text given at creation, heading included, also after setText.
  const std::string& getText() const { return original_; }
  // Replaces the body as given.
  void setText(const std::string& txt);

  // The content group, whose top-left is the view's top-left; scrolling moves it.
  const engine::GroupRef& content() const { return content_; }
  const engine::TextRef& body() const { return body_; }
  double viewWidth() const { return width_; }
  double viewHeight() const { return height_; }
  double scrollY() const;
  // Room below the last line when scrolled to the end, so that it stands clear of the edge.
  static constexpr double END_MARGIN = 20;
  // Scrolls by dy (negative: the text moves up), kept between the top and the end of what
  // the content holds.
  void scrollBy(double dy);
  bool wheelScroll(const engine::WheelEvent& e) override;

private:
  friend class QVPanels;
  engine::Display& display_;
  double width_, height_;
  engine::GroupRef content_;
  engine::TextRef body_;
  std::string original_;
  double lastY_ = 0;
};

} // namespace common
