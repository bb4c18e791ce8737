// Button feedback (click and blink), the spinner, sounds, speech, small animations, polyline
// shapes, the page-dot row and overlap tests.
#include <cmath>

#include "common/core/device.h"
#include "common/core/metrics.h"
#include "common/core/settings.h"
#include "common/ui/panels/panel_util.h"
#include "common/ui/panels/pressable.h"
#include "common/ui/qv.h"
#include "common/ui/qv_panels.h"
#include "engine/display/display.h"

namespace common {

namespace {
bool soundOn() { return lobal.flag("sound", true); }
const char* clickFor(const std::string& mode) {
  if (mode == "tick") return "QVtick";
  if (mode == "click") return "QVclick";
  return "QVstick";
}
} // namespace

// With the sound setting off nothing is recorded either: soundsPlayed_ and lastSound_ change only
// for sounds that pass the setting, even when no soundPlayer is set.
void QVPanels::play(const std::string& sound, std::optional<int64_t> dur) {
  if (!soundOn()) return;
  ++soundsPlayed_;
  lastSound_ = sound;
  if (soundPlayer) soundPlayer(sound, dur);
}

// Blink: full alpha, then 0.3 from 250 ms to 500 ms, full again from 500 ms; the third firing
// at 750 ms settles it at full alpha.
bool QVPanels::pressButton(const engine::ObjectRef& ref, bool noflash) {
  // An empty BUTCLICK turns off the sound and the blink together. The result is true on every
  // path, so it does not tell whether anything happened.
  if (BUTCLICK.empty() || !ref) return true;
  // A target that is no display object (an event) gets the sound alone.
  auto targ = asDisplay(ref);
  if (!targ) noflash = true;
  if (!noflash) {
    // The blink starts and ends at alpha 1, whatever alpha the object had before; pass noflash for
    // an object that must stay translucent.
    targ->setAlpha(1);
    targ->fields["blinkCount"] = 0;
  }
  play(clickFor(BUTCLICK));
  if (!noflash) {
    std::weak_ptr<engine::DisplayObject> weak = targ;
    disp().runtime().callLater(
        250,
        [weak](const engine::TimerEvent&) {
          auto t = weak.lock();
          // The timer outlives the tap, and a tap often closes the panel its button is on, so each
          // firing first checks that the object still stands.
          if (!t || t->removed()) return;
          const int count = static_cast<int>(t->number("blinkCount")) + 1;
          t->fields["blinkCount"] = count;
          // The alpha itself says which half of the blink comes next. It is compared with a
          // tolerance because 0.3 has no exact floating-point form.
          t->setAlpha(std::abs(t->alpha() - 0.3) < 1e-9 ? 1 : 0.3);
          if (count >= 3) {
            t->setAlpha(1);
            t->fields["blinkCount"] = 0;
          }
        },
        3);
  }
  return true;
}

bool QVPanels::ifButClick(const TapRoutine& rtfcn) {
  if (!BUTCLICK.empty()) play(clickFor(BUTCLICK));
  // The routine gets a blank event, not a null pointer. The event lives only until this method
  // returns, so the routine must not keep its address.
  const engine::TapEvent empty{};
  if (rtfcn) rtfcn(&empty);
  return true;
}

void QVPanels::spinner(bool onoff, const std::string&) {
  if (device.isWindows.value_or(false)) {
    // The busy cover of a Windows host has no counterpart here.
    if (!busyNoted_) log("spinner: the Windows busy cover is not available on this platform");
    busyNoted_ = true;
    return;
  }
  spinnerOn_ = onoff;
  if (activityIndicator) activityIndicator(onoff);
}

bool QVPanels::voiceText(const std::string&, const std::string&, const nlohmann::json&) {
  // No text-to-speech component exists on this platform: speech is off.
  if (!speechNoted_) log("voiceText: text-to-speech is not available on this platform");
  speechNoted_ = true;
  return true;
}

void QVPanels::voiceTextStop(bool) {}

void QVPanels::shake(const PanelObject& obj, int iter) {
  // The flag refuses a second shake while one runs. Without it the second would save a tilted
  // angle as the resting one and leave the object crooked at the end.
  if (!stands(obj) || obj->flag("shaking")) return;
  obj->fields["shaking"] = true;
  const double before = obj->rotation();
  obj->setRotation(-20);
  std::weak_ptr<engine::DisplayObject> weak = obj;
  engine::TransitionParams p;
  p.to = {{engine::Prop::rotation, 20}};
  p.time = 100;
  p.iterations = iter;
  p.whenDone = [weak, before] {
    if (auto o = weak.lock()) {
      o->setRotation(before);
      o->fields.erase("shaking");
    }
  };
  disp().runtime().startAnimation(obj, std::move(p));
}

// Despite its name, time is the number of runs; the length of one run is fixed at 100. The
// starting x is saved first and put back when the animation is done.
void QVPanels::shudder(const PanelObject& obj, int time) {
  if (!stands(obj)) return;
  const double before = obj->x();
  obj->setX(before - 20);
  std::weak_ptr<engine::DisplayObject> weak = obj;
  engine::TransitionParams p;
  p.to = {{engine::Prop::x, before + 40}};
  p.time = 100;
  p.iterations = time;
  p.whenDone = [weak, before] {
    if (auto o = weak.lock()) o->setX(before);
  };
  disp().runtime().startAnimation(obj, std::move(p));
}

void QVPanels::pulse(const PanelObject& pbtn, bool turnoff) {
  if (!stands(pbtn)) return;
  if (turnoff) {
    // This only leaves a mark. The step routine looks at it when the next fade is due, so the fade
    // now running still finishes.
    pbtn->fields["pulseStop"] = true;
    return;
  }
  std::weak_ptr<engine::DisplayObject> weak = pbtn;
  auto step = std::make_shared<std::function<void(int)>>();
  engine::Runtime* rt = &disp().runtime();
  // The step holds itself only through a weak reference, so a finished pulse frees it.
  std::weak_ptr<std::function<void(int)>> weakStep = step;
  *step = [weak, rt, weakStep](int n) {
    auto o = weak.lock();
    if (!o || o->removed()) return;
    // Steps 1 to 8 alternate between fading out to 0.3 and back in to 1, which makes four pulses
    // of two 500 fades each; step 9 only restores full alpha.
    if (n > 8 || o->flag("pulseStop")) {
      o->setAlpha(1);
      return;
    }
    const bool odd = n % 2 == 1;
    o->setAlpha(odd ? 1 : 0.3);
    engine::TransitionParams p;
    p.to = {{engine::Prop::alpha, odd ? 0.3 : 1.0}};
    p.time = 500;
    // The pending animation holds the step strongly, as the local pointer in pulse() is gone by
    // then. When no further fade is started, the last reference goes with it.
    auto keep = weakStep.lock();
    p.whenDone = [keep, n] {
      if (keep) (*keep)(n + 1);
    };
    rt->startAnimation(o, std::move(p));
  };
  (*step)(1);
}

std::shared_ptr<engine::Line> QVPanels::drawCircle(double xloc, double yloc, double radius) {
  std::vector<engine::Point> pts{{xloc - radius, yloc}};
  // Cutting the radius to a whole number keeps dx within it, so the square root never gets a
  // negative value: a radius of 10.7 stops at dx = 10, where the root is about 3.8.
  const int r = static_cast<int>(radius);
  for (int dx = -r; dx <= r; ++dx)
    pts.push_back({xloc + dx, yloc - std::sqrt(radius * radius - dx * dx) + 0.5});
  // The lower half runs from right to left, carrying on where the upper half ended, so the points
  // form one continuous outline.
  for (int dx = r; dx >= -r; --dx)
    pts.push_back({xloc + dx, yloc + std::sqrt(radius * radius - dx * dx) - 0.5});
  auto line = disp().makeLine(nullptr, pts);
  line->setEdgeThickness(8);
  return line;
}

std::shared_ptr<engine::Line> QVPanels::drawRect(double xloc, double yloc, double wid, double hgt) {
  const double l = xloc - wid / 2, r = xloc + wid / 2, t = yloc - hgt / 2, b = yloc + hgt / 2;
  // The first corner is repeated at the end to close the outline.
  auto line = disp().makeLine(nullptr, {{l, t}, {r, t}, {r, b}, {l, b}, {l, t}});
  line->setEdgeThickness(8);
  return line;
}

PanelGroup QVPanels::makeDots(int numdots, double yloc, int idx, std::optional<double> xloc,
                              bool isdark) {
  auto& d = disp();
  auto group = d.makeGroup();
  const double centre = xloc.value_or(halfW);
  const double shade = isdark ? 0 : 1;
  for (int i = 1; i <= numdots; ++i) {
    // The row is centred on centre with 39 between dots: three dots sit at -39, 0 and +39.
    // Dividing by 2.0 matters, since a whole-number division would shift an odd row by half a
    // step.
    const double x = centre + (i - 0.5 - numdots / 2.0) * 39;
    auto dot = d.makeRoundRect(group, x, yloc, 26, 26, 13);
    // idx counts from 1; a value outside 1..numdots leaves each dot faint.
    const bool current = i == idx;
    PressLook look;
    look.fill = {shade, shade, shade, current ? 1.0 : 0.4};
    look.pressedFill = {1, 1, 1, 1};
    look.stroke = {0.7, 0.7, 0.7, current ? 1.0 : 0.4};
    look.pressedStroke = look.stroke;
    look.edgeThickness = 1;
    makePressable(d, dot, look);
  }
  return group;
}

// The boxes must overlap on both axes, and edges that just touch count: 0..10 and 10..20 overlap
// on an axis. A null object collides with nothing.
bool QVPanels::hasCollidedRect(const PanelObject& a, const PanelObject& b) const {
  if (!a || !b) return false;
  const auto p = a->designBounds(), q = b->designBounds();
  const bool x = (p.xMin <= q.xMin && p.xMax >= q.xMin) || (p.xMin >= q.xMin && p.xMin <= q.xMax);
  const bool y = (p.yMin <= q.yMin && p.yMax >= q.yMin) || (p.yMin >= q.yMin && p.yMin <= q.yMax);
  return x && y;
}

bool QVPanels::hasCollidedCloseR(const PanelObject& a, const PanelObject& b) const {
  if (!a || !b) return false;
  const auto p = a->designBounds(), q = b->designBounds();
  // The box that starts further left loses the last fifth of its width, so a slight overlap does
  // not count: for 0..100 the limit is 80, so a box starting at 70 meets it and one starting at 85
  // does not.
  const bool x = (p.xMin <= q.xMin && p.xMax - 0.2 * p.width() > q.xMin) ||
                 (p.xMin > q.xMin && p.xMin < q.xMax - 0.2 * q.width());
  const bool y = (p.yMin < q.yMin && p.yMax - 0.2 * p.height() > q.yMin) ||
                 (p.yMin > q.yMin && p.yMin < q.yMax - 0.2 * q.height());
  return x && y;
}

std::pair<bool, double> QVPanels::hasCollidedCloseC(const PanelObject& a,
                                                    const PanelObject& b) const {
  if (!a || !b) return {false, 0};
  const double dist = std::hypot(a->x() - b->x(), a->y() - b->y());
  // Each object counts as a circle of half its scaled width. Widths of 100 at scale 1 and 60 at
  // scale 0.5 reach 50 + 15 = 65, and a distance of exactly 65 is no collision. The positions are
  // compared as they stand, so both objects must use the same coordinates.
  const double reach = a->width() / 2 * a->scaleX() + b->width() / 2 * b->scaleX();
  return {dist < reach, dist};
}

bool QVPanels::hasCollidedCircle(const PanelObject& a, const PanelObject& b) const {
  return hasCollidedCloseC(a, b).first;
}

} // namespace common
