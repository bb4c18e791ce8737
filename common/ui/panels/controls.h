// The switch and slider groups: display groups that carry their control's state and operations.
#pragma once

#include <functional>
#include <memory>

#include "common/ui/qv_panels.h"
#include "engine/display/display.h"

namespace common {

// Tap table: a release on either half or on the knob toggles (unless disabled) and calls
// the callback with the new state; a release on the visible cover is swallowed.
class SwitchGroup : public engine::Group {
public:
  explicit SwitchGroup(std::shared_ptr<engine::DisplayContext> ctx)
      : engine::Group(std::move(ctx)) {}
  bool onoff = false;
  bool disabled = false;
  // Sets the state and moves the knob, without the callback.
  bool setState(bool state);
  // Shows the cover for false, hides it for true.
  bool active(bool stat);

private:
  friend class QVPanels;
  void toggle();
  double x_ = 0, w_ = 0;
  std::function<void(bool)> callBack_;
  engine::ShapeRef knob_, cover_;
};

// Touch table of the knob (horizontal; the vertical one reads y):
//   began  -> takes the focus; the finger, clamped to the line, is the last position
//   moved  -> inside the line: the knob follows, the position is reported; outside it:
//             "out of position", the knob stays
//   ended / cancelled -> focus released; (position, true) reported
// The knob never leaves its line and a reported position lies in 0..1.
class SliderGroup : public engine::Group {
public:
  explicit SliderGroup(std::shared_ptr<engine::DisplayContext> ctx)
      : engine::Group(std::move(ctx)) {}
  // Horizontal: puts the knob at nval and reports it (without the end flag).
  void set(double nval);
  // Vertical: puts the knob at pos, no report.
  void setPos(double pos);
  double position() const;
  const engine::GroupRef& knob() const { return knob_; }
  bool vertical() const { return vertical_; }

private:
  friend class QVPanels;
  bool touch(const engine::TouchEvent& e);
  // Puts the knob in the slider and has it follow the touch table above.
  static void addKnob(const std::shared_ptr<SliderGroup>& s, const engine::GroupRef& knob);
  engine::Display* display_ = nullptr;
  bool vertical_ = false;
  double x_ = 0, y_ = 0, w_ = 0, shift_ = 0;
  double last_ = 0;
  SliderCallback callBack_;
  engine::GroupRef knob_;
};

} // namespace common
