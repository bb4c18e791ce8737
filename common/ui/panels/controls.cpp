// The on/off switch, the horizontal and vertical sliders and the yes/no dialog.
#include <algorithm>

#include "common/core/metrics.h"
#include "common/core/settings.h"
#include "common/ui/panels/controls.h"
#include "common/ui/panels/pressable.h"
#include "common/ui/qv.h"

namespace common {

// ---- switch

bool SwitchGroup::setState(bool state) {
  onoff = state;
  // On puts the knob over the right half, which leaves the green left half showing; off covers the
  // green and shows the red. With x_ at 500 and w_ at 200 the knob's centre is 550 for on and 450
  // for off.
  if (knob_) knob_->setX(onoff ? x_ + w_ / 4 : x_ - w_ / 4);
  return true;
}

// The flag stops toggle() and the cover takes the taps. setState() looks at neither, so code can
// still move the knob while the switch is inactive.
bool SwitchGroup::active(bool stat) {
  QV.console("setting state: " + str(stat));
  disabled = !stat;
  if (cover_) cover_->setShown(!stat);
  return true;
}

void SwitchGroup::toggle() {
  if (disabled) return;
  setState(!onoff);
  // The callback runs last, so it finds onoff already changed. It is called through a copy, so the
  // call does not depend on callBack_ staying as it is.
  if (auto cb = callBack_) cb(onoff);
}

std::shared_ptr<SwitchGroup> QVPanels::switchControl(const SwitchParams& p) {
  auto& d = disp();
  auto sw = std::make_shared<SwitchGroup>(d.context());
  const double x = p.xloc.value_or(WIDTH / 2), y = p.yloc.value_or(HEIGHT / 2);
  const double w = p.width, h = p.height.value_or(p.width / 3);
  const double alpha = p.status.value_or(1);
  sw->x_ = x;
  sw->w_ = w;
  sw->onoff = p.state;
  // A given status also starts the switch as not toggling.
  sw->disabled = p.status.has_value() || p.disabled;
  sw->callBack_ = p.callBack;
  // The tap listeners hold the switch weakly: the switch owns the shapes and the shapes own their
  // listeners, so a strong reference would close a loop and keep them all alive.
  std::weak_ptr<SwitchGroup> weak = sw;
  auto onTap = [weak](const engine::TapEvent&) {
    if (auto s = weak.lock()) s->toggle();
    return true;
  };
  auto half = [&](double cx, engine::Color c) {
    auto r = d.makeRect(nullptr, cx, y, w / 2, h);
    makePressable(
        d, r,
        {{c.r, c.g, c.b, alpha}, {c.r, c.g, c.b, 1}, {0.4, 0.4, 0.4, 1}, {0.4, 0.4, 0.4, 1}, 0});
    r->addTapListener(onTap);
    sw->insert(r);
  };
  half(x - w / 4, {0, 0.7, 0, 1});
  half(x + w / 4, {0.7, 0, 0, 1});
  sw->knob_ = d.makeRect(nullptr, p.state ? x + w / 4 : x - w / 4, y, w / 2, h);
  makePressable(d, sw->knob_,
                {{1, 1, 0.9, 1}, {1, 1, 0.9, 1}, {0.6, 0.6, 0.6, 1}, {0.6, 0.6, 0.6, 1}, 1});
  sw->knob_->addTapListener(onTap);
  sw->insert(sw->knob_);
  // The cover goes in last so that it lies above both halves and the knob, reaching one unit past
  // them on each side.
  sw->cover_ = d.makeRect(nullptr, x, y, w + 2, h + 2);
  makePressable(d, sw->cover_, {{1, 1, 1, 0.8}, {1, 1, 1, 0.8}, {1, 1, 1, 0}, {1, 1, 1, 0}, 0});
  sw->cover_->addTapListener([](const engine::TapEvent&) { return true; });
  sw->cover_->setShown(p.disabled);
  sw->insert(sw->cover_);
  return sw;
}

// ---- sliders

double SliderGroup::position() const {
  if (!knob_) return 0;
  // The fraction runs from the left end, or from the bottom end of a vertical slider, as y grows
  // downwards. With y_ at 500, w_ at 400 and the knob at y 600 it is (500 + 200 - 600) / 400 =
  // 0.25.
  return vertical_ ? (y_ + w_ / 2 - knob_->y()) / w_ : (knob_->x() - (x_ - w_ / 2)) / w_;
}

// nval is used as given, so the caller keeps it within 0..1. The callback is called from here too,
// so it must not answer each report with another set().
void SliderGroup::set(double nval) {
  if (knob_) knob_->setX(x_ - w_ / 2 + w_ * nval);
  if (auto cb = callBack_) cb(nval, false);
}

void SliderGroup::setPos(double pos) {
  if (knob_) knob_->setY(y_ + w_ / 2 - w_ * pos);
}

bool SliderGroup::touch(const engine::TouchEvent& e) {
  if (!knob_ || knob_->removed()) return true;
  // The finger's bounds; a slider on a second page is drawn shifted left by the content width.
  const double lo = (vertical_ ? y_ : x_) - w_ / 2 - shift_, hi = lo + w_;
  const double finger = vertical_ ? e.y : e.x;
  // Only a finger whose touch the knob holds since its began phase may move the knob or end the
  // drag.
  const bool focused = display_ && display_->touchHolder(e.id) == knob_;
  switch (e.phase) {
  case engine::Phase::began:
    if (display_) display_->holdTouch(knob_, e.id);
    // The knob reaches past the line's ends, so a touch on it can start beyond them; clamping
    // makes the first move count from the end itself.
    last_ = std::clamp(finger, lo, hi);
    break;
  case engine::Phase::moved:
    if (!focused) break;
    if (finger > lo && finger < hi) {
      // The knob follows the finger's movement but never leaves its line.
      const double low = (vertical_ ? y_ : x_) - w_ / 2, high = low + w_;
      if (vertical_)
        knob_->setY(std::clamp(knob_->y() + finger - last_, low, high));
      else
        knob_->setX(std::clamp(knob_->x() + finger - last_, low, high));
      // last_ changes only while the finger is inside the line. A finger last seen at 590 that
      // leaves and comes back at 570 moves the knob by -20 at once, so the two keep their
      // distance.
      last_ = finger;
      if (auto cb = callBack_) cb(position(), false);
    } else {
      QV.console("out of position");
    }
    break;
  case engine::Phase::ended:
  case engine::Phase::cancelled:
    if (!focused) break;
    // The focus is given back before the final report, so the callback runs with the touch already
    // free.
    if (display_) display_->holdTouch(nullptr, e.id);
    if (auto cb = callBack_) cb(position(), true);
    break;
  }
  return true;
}

namespace {
// One entry is a grey level; three or more give red, green and blue, and the rest is dropped; an
// empty or two-entry list gives white. The result has three entries in each case, so callers can
// index it directly.
Colour fullColour(const Colour& c) {
  if (c.size() == 1) return {c[0], c[0], c[0]};
  if (c.size() >= 3) return {c[0], c[1], c[2]};
  return {1, 1, 1};
}

// A slider's knob at (x, y): a disc of radius `size` at 0.4 of alpha under one of 0.75 the size.
engine::GroupRef newKnob(engine::Display& d, double x, double y, double size, double r, double g,
                         double b, double alpha) {
  auto knob = d.makeGroup(nullptr);
  knob->setPosition(x, y);
  auto outer = d.makeCircle(knob, 0, 0, size);
  outer->setFillTint(r, g, b, 0.4 * alpha);
  auto inner = d.makeCircle(knob, 0, 0, 0.75 * size);
  inner->setFillTint(r, g, b, alpha);
  return knob;
}
} // namespace

void SliderGroup::addKnob(const std::shared_ptr<SliderGroup>& s, const engine::GroupRef& knob) {
  s->knob_ = knob;
  s->insert(knob);
  std::weak_ptr<SliderGroup> weak = s;
  // A touch that arrives when the slider no longer exists is still reported as handled.
  knob->addTouchListener([weak](const engine::TouchEvent& e) {
    auto g = weak.lock();
    return g ? g->touch(e) : true;
  });
}

std::shared_ptr<SliderGroup> QVPanels::slider(const SliderParams& p) {
  auto& d = disp();
  auto s = std::make_shared<SliderGroup>(d.context());
  s->display_ = &d;
  s->w_ = p.width.value_or(WIDTH / 2);
  s->x_ = p.xloc.value_or(WIDTH / 2);
  s->y_ = p.yloc.value_or(3 * HEIGHT / 4);
  // A slider with x_ at 1.5 * WIDTH is seen and touched at 0.5 * WIDTH, so touch() takes WIDTH off
  // the finger's bounds. The knob itself keeps the unshifted x.
  s->shift_ = s->x_ > WIDTH ? WIDTH : 0;
  s->callBack_ = p.callBack;
  const double size = p.bsize.value_or(48);
  const Colour lc = fullColour(p.lcolor), bc = fullColour(p.bcolor);
  auto line = d.makeLine(nullptr, {{s->x_ - s->w_ / 2, s->y_}, {s->x_ + s->w_ / 2, s->y_}});
  line->setEdgeThickness(10);
  line->setEdgeTint(lc[0], lc[1], lc[2]);
  s->insert(line);
  auto knob =
      newKnob(d, s->x_ - s->w_ / 2 + s->w_ * p.start, s->y_, size, bc[0], bc[1], bc[2], p.balpha);
  knob->setAlpha(p.balpha);
  SliderGroup::addKnob(s, knob);
  return s;
}

std::shared_ptr<SliderGroup> QVPanels::sliderVertical(const SliderParams& p) {
  auto& d = disp();
  auto s = std::make_shared<SliderGroup>(d.context());
  s->display_ = &d;
  s->vertical_ = true;
  s->w_ = p.width.value_or(WIDTH / 2);
  s->x_ = p.xloc.value_or(WIDTH / 2);
  s->y_ = p.yloc.value_or(HEIGHT / 2);
  s->callBack_ = p.callBack;
  const double size = p.bsize.value_or(52);
  // A single grey level; a colour list gives its red component.
  const double grey = p.bcolor.empty() ? 1 : p.bcolor[0];
  auto line = d.makeLine(nullptr, {{s->x_, s->y_ - s->w_ / 2}, {s->x_, s->y_ + s->w_ / 2}});
  line->setEdgeThickness(10);
  line->setEdgeTint(grey, grey, grey);
  s->insert(line);
  // The start value counts from the bottom end, to agree with position(): 0 puts the knob at y_ +
  // w_ / 2 and 1 at y_ - w_ / 2.
  SliderGroup::addKnob(
      s, newKnob(d, s->x_, s->y_ + s->w_ / 2 - s->w_ * p.start, size, 0, 0, 0, p.balpha));
  return s;
}

// ---- yes/no dialog

PanelGroup QVPanels::askYesNo(const std::string& question, std::function<void(bool)> rtnfcn,
                              const std::string& yestxt, const std::string& notxt) {
  auto& d = disp();
  // A dialog still held in the slot gives way to the new one. Its callback is not called here, so
  // that question gets no answer.
  if (QVYNgroup) QVYNgroup->discard();
  auto group = d.makeGroup();
  QVYNgroup = group;
  group->insert(maskTouch(0.4));
  const double boxW = 0.8 * WIDTH;
  auto box = d.makeRoundRect(group, WIDTH / 2, HEIGHT / 3, boxW, 0.5 * FULLHGT, 50);
  box->setFillTint(0.3, 0.3, 0.3);
  auto q = d.makeText(group, {.text = question,
                              .x = WIDTH / 2,
                              .y = HEIGHT / 3 - 130,
                              .width = 0.9 * boxW,
                              .font = altFontB,
                              .fontSize = 60,
                              .align = engine::Align::center});
  q->setFillTint(1, 1, 1);
  const double by = 3 * HEIGHT / 7;
  // The labels are made outside the group because their widths decide the button width. Each goes
  // in after its button, so that it is drawn on top.
  auto label = [&](const std::string& t, double x) {
    auto l = std::make_shared<engine::Text>(d.context(), t,
                                            engine::TextStyle{.font = labelFontR, .fontSize = 52});
    l->setPosition(x, by);
    l->setFillTint(1, 1, 1);
    return l;
  };
  auto noLabel = label(notxt, WIDTH / 3), yesLabel = label(yestxt, 2 * WIDTH / 3);
  // Both buttons take the wider label plus 30: labels of 80 and 140 give two buttons of 170.
  const double bw = std::max(noLabel->width(), yesLabel->width()) + 30;
  auto shared = std::make_shared<std::function<void(bool)>>(std::move(rtnfcn));
  std::weak_ptr<engine::Group> weak = group;
  auto button = [&](double x, engine::Color fill, engine::Color pressed, bool answer) {
    auto b = d.makeRoundRect(group, x, by, bw, 100, 12);
    makePressable(d, b, {fill, pressed, {0.4, 0.4, 0.4, 1}, {0.4, 0.4, 0.4, 1}, 0});
    b->fields["answer"] = answer;
    b->addTapListener([this, weak, shared, answer](const engine::TapEvent& e) {
      auto g = weak.lock();
      // A second tap on a dialog that is already closed answers nothing.
      if (!g || g->removed()) return true;
      // The setting governs the blink as well as the click here, as pressButton() does both.
      if (lobal.flag("sound", true)) pressButton(e.target);
      g->discard();
      // The slot is emptied before the callback runs, so a callback that asks another question
      // keeps its new dialog in QVYNgroup.
      if (QVYNgroup == g) QVYNgroup = nullptr;
      if (*shared) (*shared)(answer);
      return true;
    });
  };
  button(WIDTH / 3, {0.7, 0.3, 0.3, 1}, {1, 0, 0, 0.5}, false);
  group->insert(noLabel);
  button(2 * WIDTH / 3, {0, 0.7, 0, 1}, {0, 0.7, 0, 0.5}, true);
  group->insert(yesLabel);
  return group;
}

} // namespace common
