// The panels' shared state, the touch mask, the tap-swallowing mask and the message windows.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "common/core/metrics.h"
#include "common/ui/panels/panel_util.h"
#include "common/ui/panels/pressable.h"
#include "common/ui/qv.h"
#include "common/ui/qv_panels.h"
#include "engine/display/display.h"
#include "engine/runtime/log.h"

namespace common {
// Holds the state the panels share, ties the panels to one display, and builds the touch covers
// and message windows. attachDisplay has to run first, since the builders reach the display
// through disp(), which aborts without one. A message window puts its callback into QVcallBack_,
// takes over QV.messageGroup and is added to the current scene; its exit icon runs
// removeMessageWindow, which empties the slots and calls the callback last. Covers from maskTouch
// share the one slot touchCover, so a new cover discards the one before it, while a group from
// mask is kept in no slot.
common::PanelGroup touchCover;
common::PanelGroup QVYNgroup;
engine::ObjectRef QVpauseGroup;
common::PanelObject msgQuit;
common::PanelCallback callBack;
common::PanelCallback hideInputs, showInputs;
std::optional<common::Colour> ALERTBG;
std::optional<std::pair<double, double>> MICROALERT, ALERTSIZE;
std::string BUTCLICK = "on";
std::function<std::optional<common::Colour>()> alertBannerPalette;
} // namespace common

// Only drops the references; objects still on screen are not discarded, and the overlay slots of
// QV are left alone.
void common::resetPanelGlobals() {
  touchCover = nullptr;
  QVYNgroup = nullptr;
  QVpauseGroup = nullptr;
  msgQuit = nullptr;
  callBack = nullptr;
  hideInputs = showInputs = nullptr;
  ALERTBG.reset();
  MICROALERT.reset();
  ALERTSIZE.reset();
  BUTCLICK = "on";
  alertBannerPalette = nullptr;
  detail::resetHelpMenuGlobals();
}

namespace common {

// An empty reference, or one to an object that is not a display object, fails the cast and gives
// false.
bool stands(const engine::ObjectRef& obj) {
  auto d = asDisplay(obj);
  return d && !d->removed();
}

void QVPanels::detachDisplay() {
  if (!display_) return;
  engine::Display& d = *display_;
  // Attaches the same display again just to reuse its clearing. The pointer and the alert hook
  // must be emptied after this call, because attachDisplay sets both.
  attachDisplay(d);
  display_ = nullptr;
  QV.alertHook = nullptr;
}

void QVPanels::attachDisplay(engine::Display& display) {
  display_ = &display;
  // The slots are set to null without discarding, so nothing here acts on objects of the earlier
  // display. nextEntry_ is not reset, so entry ids from before are not given out again.
  QV.messageGroup = QV.pauseGroup = QV.alertGroup = QV.helpGroup = QV.pickerGroup = nullptr;
  QV.menuBar.clear();
  capButton = nullptr;
  queue_.clear();
  banner_ = nullptr;
  bannerReturn_ = nullptr;
  spinnerOn_ = false;
  menuBar_ = menuMask_ = nullptr;
  hideMenuBarHook = nullptr;
  soundsPlayed_ = 0;
  lastSound_.clear();
  QVcallBack_ = nullptr;
  touchCover = QVYNgroup = nullptr;
  QVpauseGroup = nullptr;
  msgQuit = nullptr;
  // The table's own alerts (the error listener's) now reach the player.
  QV.alertHook = [](const std::string& head, const std::string& msg) { QV.alert(head, msg); };
}

engine::Display& QVPanels::disp() const {
  // A programmer error: the composition root attaches the display before any screen runs.
  if (!display_) {
    engine::log::logger("toolkit").error("QV panels used before attachDisplay");
    std::abort();
  }
  return *display_;
}

void QVPanels::log(const std::string& line) const { QV.console(line); }

// Without a current scene the group is not inserted, and the caller is not told.
void QVPanels::addToScene(const PanelGroup& group) {
  auto& scenes = disp().scenes();
  if (scenes.current().empty()) return;
  if (auto scene = scenes.scene(scenes.current())) scene->view()->insert(group);
}

// ---- touch mask

PanelGroup QVPanels::maskTouch(double alpha, const std::string& msg, bool nodummy) {
  return newMask({0, 0, 0}, alpha, msg, nodummy);
}

PanelGroup QVPanels::maskTouch(const Colour& colour, const std::string& msg, bool nodummy) {
  // Fills in what a short list lacks: {0.5} becomes {0.5, 0, 0}, and the alpha falls back to 0.15
  // when there is no fourth value.
  Colour rgb = {colour.size() > 0 ? colour[0] : 0, colour.size() > 1 ? colour[1] : 0,
                colour.size() > 2 ? colour[2] : 0};
  return newMask(rgb, colour.size() > 3 ? colour[3] : 0.15, msg, nodummy);
}

// Reads rgb[0] to rgb[2] unchecked, so callers must pass at least three values; both maskTouch
// forms do. The new group replaces the one in touchCover, which keeps at most one such cover in
// use.
PanelGroup QVPanels::newMask(const Colour& rgb, double alpha, const std::string& msg,
                             bool nodummy) {
  auto& d = disp();
  // A mask that already left the screen with its overlay is only forgotten.
  clearSlot(touchCover);
  auto group = d.makeGroup();
  touchCover = group;
  auto cover = d.makeRect(group, WIDTH / 2, HEIGHT / 2, FULLWID * 1.2, FULLHGT * 1.2);
  PressLook look;
  look.fill = {rgb[0], rgb[1], rgb[2], alpha};
  // Doubles the opacity while pressed, up to 1: 0.15 becomes 0.3, and 0.6 becomes 1.
  look.pressedFill = {rgb[0], rgb[1], rgb[2], std::min(1.0, 2 * alpha)};
  look.stroke = {0.4, 0.4, 0.4, 1};
  look.pressedStroke = {0.8, 0.8, 1, 1};
  look.edgeThickness = 1;
  makePressable(d, cover, look);
  // Alpha 0 must still stop touches.
  cover->setTakesHiddenTouches(true);
  if (!msg.empty()) {
    auto t = d.makeText(group, {.text = msg,
                                .x = halfW,
                                .y = halfH,
                                .font = altFontR,
                                .fontSize = 48,
                                .align = engine::Align::center});
    t->setFillTint(1, 1, 1);
  }
  // With nodummy the group has no tap listener, and the caller adds its own, as bringBackMenu
  // does.
  if (!nodummy) group->addTapListener([this](const engine::TapEvent& e) { return dummy(e); });
  return group;
}

// True means the tap is used up here. Inside a standing capButton it answers false, which lets the
// tap go on past the mask.
bool QVPanels::dummy(const engine::TapEvent& event) const {
  if (stands(capButton) && isWithinObj(capButton, event.x, event.y)) return false;
  return true;
}

// The comparison is strict, so a point exactly on the edge counts as outside. A removed object is
// not ruled out here; dummy checks that with stands first.
bool QVPanels::isWithinObj(const engine::ObjectRef& ref, double x, double y) const {
  auto obj = asDisplay(ref);
  if (!obj) return false;
  const auto b = obj->designBounds();
  return x > b.xMin && x < b.xMax && y > b.yMin && y < b.yMax;
}

// The caller must keep the returned group to remove it later, and several can exist at once. The
// rectangle sits at the group's origin, so xloc and yloc move the whole mask. Without colours it
// is opaque white.
PanelGroup QVPanels::mask(const std::optional<Colour>& colors, std::optional<double> xloc,
                          std::optional<double> yloc) {
  auto& d = disp();
  auto group = d.makeGroup();
  group->setPosition(xloc.value_or(halfW), yloc.value_or(halfH));
  auto r = d.makeRect(group, 0, 0, FULLWID, FULLHGT);
  r->setFillTint(colors ? engine::Color::fromList(*colors) : engine::Color{1, 1, 1, 1});
  r->setTakesHiddenTouches(true);
  group->addTapListener([this](const engine::TapEvent& e) { return dummy(e); });
  return group;
}

PanelGroup QVPanels::mask(double opacity, std::optional<double> xloc, std::optional<double> yloc) {
  return mask(Colour{1, 1, 1, opacity}, xloc, yloc);
}

// ---- message windows

void QVPanels::message(const std::string& msg, PanelCallback cb) {
  // The window is sized by the shorter side: with WIDTH 768 and HEIGHT 1024, dd is 768 and the
  // window 788 by 748.
  const double dd = std::min(WIDTH, HEIGHT);
  auto& d = disp();
  // Overwrites the callback of a window still open, which is then closed below without its
  // callback being run.
  QVcallBack_ = std::move(cb);
  clearSlot(QV.messageGroup);
  auto group = d.makeGroup();
  QV.messageGroup = group;
  auto maskGroup = maskTouch();
  auto window = d.makeRoundRect(nullptr, WIDTH / 2, HEIGHT / 2, dd + 20, dd - 20, 5);
  // Pressed and normal colours are equal, so the window does not change when touched; it is made
  // pressable just to keep touches from what lies beneath.
  PressLook look{
      {0.96, 0.94, 0.88, 1}, {0.96, 0.94, 0.88, 1}, {0.4, 0.4, 0.4, 1}, {0.4, 0.4, 0.4, 1}, 2};
  makePressable(d, window, look);
  auto text = d.makeText(nullptr, {.text = msg,
                                   .x = WIDTH / 2,
                                   .y = HEIGHT / 2,
                                   .width = dd - 20,
                                   .height = dd - 20,
                                   .font = altFontR,
                                   .fontSize = 42,
                                   .align = engine::Align::center});
  text->setFillTint(0.4, 0.4, 0.4);
  auto icon = d.makeImage(nullptr, "common/pics/exit.png", engine::Dir::resource, 141, 141);
  // Places the icon 80 in from the right and the top of a square with side dd - 20. With the sizes
  // above, half the side is 374, so it stands at x 384 + 294 = 678 and y 512 - 294 = 218.
  icon->setPosition(WIDTH / 2 + (dd - 20) / 2 - 80, HEIGHT / 2 - (dd - 20) / 2 + 80);
  icon->addTapListener([this](const engine::TapEvent& e) { return removeMessageWindow(&e); });
  // Inserted from bottom to top: the mask lies under the window, the icon over the text. As a
  // child of the group, the mask leaves the screen together with the window.
  for (const PanelObject& o : std::initializer_list<PanelObject>{maskGroup, window, text, icon})
    group->insert(o);
  addToScene(group);
}

// Like message, but with a place, size and alignment of the caller's choice; absent values give a
// window of WIDTH by HEIGHT at the centre. An empty callBack also clears the one left by an
// earlier window.
void QVPanels::minMessage(const MinMessageParams& p) {
  auto& d = disp();
  const double x = p.xloc.value_or(halfW), y = p.yloc.value_or(halfH);
  const double w = p.width.value_or(WIDTH), h = p.height.value_or(HEIGHT);
  QVcallBack_ = p.callBack;
  clearSlot(QV.messageGroup);
  auto group = d.makeGroup();
  QV.messageGroup = group;
  // Its own cover: it takes touches, not taps, and leaves the app's touch mask alone.
  auto cover = d.makeRect(nullptr, WIDTH / 2, HEIGHT / 2, FULLWID * 1.2, FULLHGT * 1.2);
  makePressable(d, cover,
                {{1, 1, 1, 0.2}, {1, 1, 1, 0.2}, {0.4, 0.4, 0.4, 1}, {0.8, 0.8, 1, 1}, 1});
  auto window = d.makeRoundRect(nullptr, x, y, w, h, 5);
  makePressable(
      d, window,
      {{0.96, 0.94, 0.88, 1}, {0.96, 0.94, 0.88, 1}, {0.4, 0.4, 0.4, 1}, {0.4, 0.4, 0.4, 1}, 2});
  auto text = d.makeText(
      nullptr, {.text = p.text,
                .x = x,
                .y = y,
                .width = 0.9 * w,
                .height = h,
                .font = altFontR,
                .fontSize = 42,
                .align = p.align ? engine::alignFromName(*p.align) : engine::Align::left});
  text->setFillTint(0.4, 0.4, 0.4);
  auto icon = d.makeImage(nullptr, "common/pics/exit.png", engine::Dir::resource, 141, 141);
  // Measured from the window's own corner: x 500 and width 600 give 720, y 400 and height 400 give
  // 280.
  icon->setPosition(x + w / 2 - 80, y - h / 2 + 80);
  icon->addTapListener([this](const engine::TapEvent& e) { return removeMessageWindow(&e); });
  for (const PanelObject& o : std::initializer_list<PanelObject>{cover, window, text, icon})
    group->insert(o);
  addToScene(group);
}

// The window's own callback, else the app's. Copies, so a callback that opens the next window
// cannot pull the routine from under us.
void QVPanels::runWindowCallBack() {
  // The slot keeps its callback after the call, so it stays in force until another window
  // overwrites it or clearPanelCallback empties it.
  if (auto cb = QVcallBack_)
    cb();
  else if (auto g = common::callBack)
    g();
}

// The event is not used. An open alert is closed along with the message, and the callback comes
// last so that it can open a new window in the emptied slots.
bool QVPanels::removeMessageWindow(const engine::TapEvent*) {
  if (showInputs) showInputs();
  clearSlot(QV.messageGroup);
  clearSlot(QV.alertGroup);
  runWindowCallBack();
  return true;
}

bool QVPanels::removePauseWindow(const engine::TapEvent* event) {
  // Logged before the callback runs, and tells only whether the panel slot is filled; "nil" does
  // not rule out that the app's callBack will be called.
  log("removing pause window: " + std::string(QVcallBack_ ? "function" : "nil"));
  // The feedback comes before the slots are emptied, while the tapped icon has not yet been
  // discarded with its window.
  if (event && event->target) pressButton(event->target);
  clearSlot(QV.alertGroup);
  if (showInputs) showInputs();
  // Both pause slots are emptied, the toolkit's and the app's own, so this one exit serves
  // whichever window is open.
  clearSlot(QV.pauseGroup);
  clearSlot(QVpauseGroup);
  runWindowCallBack();
  return true;
}

} // namespace common
