// The pause window, the pause menu, the settings window and the Sound row they share.
#include "common/ui/dialogs/pause_windows.h"

#include <utility>

#include "common/core/diagnostics/app_flags.h"
#include "common/core/metrics.h"
#include "common/core/settings.h"
#include "common/ui/dialogs/text_input.h"
#include "common/ui/panels/button_looks.h"
#include "common/ui/qv.h"
#include "engine/widgets/button.h"

namespace common {
// Routines behind the large menu buttons. An empty one leaves its button in place but without
// effect; a missing label is what removes a button.
common::TapRoutine APPplayAgain, askForTopic, returnToMenu;

namespace {

const engine::Color BLUE{0.149, 0.733, 0.976, 1}; // "26bbf9"
const engine::Color WINDOW_GREY{0.3, 0.3, 0.3, 1};

// The covers of the Sound row built last.
std::weak_ptr<engine::Button> offCover, onCover;

// Shows the blue cover over the active choice and hides the other, so the grey button below that
// one is seen. Once the window is gone the weak references are empty and the call does nothing.
void showSoundState(bool on) {
  if (auto c = offCover.lock()) c->setShown(!on);
  if (auto c = onCover.lock()) c->setShown(on);
}

// Derives an opaque edge colour from the fill and WINDOW_GREY, so it suits only buttons that lie
// on the window.
engine::Color edgeOf(const engine::Color& c) {
  RGB mid = QV.getAntiAlias({c.r, c.g, c.b}, {WINDOW_GREY.r, WINDOW_GREY.g, WINDOW_GREY.b});
  return {mid[0], mid[1], mid[2], 1};
}

std::shared_ptr<engine::Button> roundSoundButton(engine::Display& d, const PanelGroup& g, double x,
                                                 double y, const std::string& label,
                                                 engine::StateColors fill,
                                                 engine::ButtonHandler whenReleased) {
  engine::ButtonOptions o = common::roundedButton(x, y, 141, 141, label, altFontB, 60, fill);
  // Half of the 141 side, which makes the button a circle.
  o.cornerRadius = 70.5;
  o.edgeThickness = 1;
  // Both states use the edge of the normal fill, so the edge does not change while the button is
  // pressed.
  o.stroke = {edgeOf(fill.normal), edgeOf(fill.normal)};
  o.labelTint = {{0.3, 0.3, 0.3, 1}, {0.3, 0.3, 0.3, 1}};
  o.whenReleased = std::move(whenReleased);
  return engine::Button::create(d, g, o);
}

// Builds each choice twice on the same spot: a grey button that does the work and a blue cover
// that only marks the state. The group owns all four; only weak references to the covers are kept.
void soundRow(engine::Display& d, const PanelGroup& g, double y) {
  auto label = d.makeText(g, {.text = "Sound:",
                              .x = WIDTH / 2 - 140,
                              .y = y,
                              .font = altFontB,
                              .fontSize = 60,
                              .align = engine::Align::center});
  label->setFillTint(1, 1, 1);
  // Makes the handler for one state. It stores the setting first, then updates the covers, then
  // saves.
  auto setSound = [](bool on) {
    return [on](const engine::ButtonEvent&) {
      lobal.set("sound", on);
      showSoundState(on);
      saveDefaults();
      return true;
    };
  };
  const engine::StateColors grey{{0.8, 0.8, 0.8, 1}, {0.8, 0.8, 0.8, 0.4}};
  const engine::StateColors blue{BLUE, {BLUE.r, BLUE.g, BLUE.b, 0.4}};
  roundSoundButton(d, g, WIDTH / 2 + 70.5, y, "OFF", grey, setSound(false));
  offCover = roundSoundButton(d, g, WIDTH / 2 + 70.5, y, "OFF", blue, nullptr);
  roundSoundButton(d, g, WIDTH / 2 + 246.75, y, "ON", grey, setSound(true));
  onCover = roundSoundButton(d, g, WIDTH / 2 + 246.75, y, "ON", blue, nullptr);
  // Sound counts as on while the setting has no value.
  showSoundState(lobal.flag("sound", true));
}

void window(engine::Display& d, const PanelGroup& g, double w, double h) {
  auto win = d.makeRoundRect(g, WIDTH / 2, HEIGHT / 2, w, h, 50);
  win->setFillTint(WINDOW_GREY);
  win->setEdgeTint(0.4, 0.4, 0.4);
  win->setEdgeThickness(0);
  // The window is a button without a label: it takes the taps that miss its controls.
  win->addTapListener([](const engine::TapEvent&) { return true; });
}

void tabPill(engine::Display& d, const PanelGroup& g, double y) {
  auto pill = d.makeRoundRect(g, 178.5, y, 282, 145, 72.5);
  pill->setFillTint(0.3, 0.3, 0.3);
  pill->setEdgeTint(0.3, 0.3, 0.3);
  pill->setEdgeThickness(2);
}

void largeButton(engine::Display& d, const PanelGroup& g, const std::string& label, double y,
                 double h, engine::ButtonHandler whenReleased) {
  engine::ButtonOptions o = common::roundedButton(WIDTH / 2, y, WIDTH / 2, h, label, altFontB, 68,
                                                  {BLUE, {0.8, 0.8, 0.8, 0.6}});
  o.stroke = {{0.5, 0.5, 0.5, 1}, {0.8, 0.8, 1, 1}};
  o.labelTint.over = {1, 1, 1, 0.3};
  o.whenReleased = std::move(whenReleased);
  auto b = engine::Button::create(d, g, o);
  b->fields["label"] = label;
}

// Copies the routine when the button is built, so assigning a new one affects only windows opened
// afterwards.
engine::ButtonHandler run(const TapRoutine& routine) {
  return [routine](const engine::ButtonEvent&) {
    if (routine) routine(nullptr);
    return true;
  };
}

void divider(engine::Display& d, const PanelGroup& g, double y) {
  auto line = d.makeLine(g, {{WIDTH / 4, y}, {3 * WIDTH / 4, y}});
  line->setEdgeTint(1, 1, 1);
  line->setEdgeThickness(2);
}

void exitIcon(engine::Display& d, const PanelGroup& g, double x, double y) {
  auto icon = d.makeImage(g, "common/pics/exit.png", engine::Dir::resource, 141, 141);
  icon->setPosition(x, y);
  icon->addTapListener([](const engine::TapEvent& e) { return QV.removePauseWindow(&e); });
}

// Keeps to one pause window at a time: the old one is removed and the new group registered before
// anything is drawn into it. This is how the menu and the settings window replace each other.
PanelGroup freshSlot(engine::Display& d) {
  QV.remove(QV.pauseGroup);
  QV.pauseGroup = nullptr;
  auto g = d.makeGroup();
  QV.pauseGroup = g;
  return g;
}

// Call it before the window is drawn, so that the mask lies beneath it. Without an alpha,
// maskTouch picks its own shade.
void addMask(engine::Display& d, const PanelGroup& g, std::optional<double> alpha) {
  if (auto mask = alpha ? QV.maskTouch(*alpha) : QV.maskTouch()) d.insert(g, mask);
}

// Puts the finished group into the current scene's view. Without a current scene the group stays
// where makeGroup placed it.
void intoScene(engine::Display& d, const PanelGroup& g) {
  auto& scenes = d.scenes();
  if (auto s = scenes.current().empty() ? nullptr : scenes.scene(scenes.current()))
    s->view()->insert(g);
}

bool isEvent(const PauseOpener& q) {
  return q.kind == PauseOpener::Kind::touch || q.kind == PauseOpener::Kind::tap;
}

// The masked, nearly full-height window of the pause and settings menus, with the tab pill
// unless the tab buttons are off.
std::pair<PanelGroup, bool> tallWindow(engine::Display& d) {
  PanelGroup g = freshSlot(d);
  addMask(d, g, std::nullopt);
  window(d, g, 0.8 * WIDTH, 0.96 * FULLHGT);
  // The setting is a negative that defaults to true, so the tabs appear only when noTabBtns is
  // explicitly off. The flag is returned so that callers add their icon only where there is a
  // pill.
  const bool tabs = !lobal.flag("noTabBtns", true);
  if (tabs) tabPill(d, g, 279);
  return {g, tabs};
}

} // namespace

// Returns a window holding only the exit icon for the caller to fill. Unlike the two menus, it is
// not put into a scene here.
PanelGroup makePauseWindow(engine::Display& d) {
  PanelGroup g = freshSlot(d);
  addMask(d, g, 0.4);
  // Drawn before the window, which therefore covers any part of the pill it overlaps; tallWindow
  // draws them the other way round.
  tabPill(d, g, 619);
  window(d, g, 0.8 * WIDTH, 0.85 * HEIGHT);
  // Top right corner of the window, whose half sizes are 0.4 * WIDTH and 0.425 * HEIGHT. The inset
  // of 90.5 is half the 141 icon plus a margin of 20.
  exitIcon(d, g, WIDTH / 2 + 0.4 * WIDTH - 90.5, HEIGHT / 2 - 0.425 * HEIGHT + 90.5);
  return g;
}

bool pauseGame(engine::Display& d, const PauseOpener& quit) {
  if (quit.kind == PauseOpener::Kind::nothing)
    QV.console("NO PHASE IN PAUSE");
  else
    QV.console("pause phase: " +
               (quit.kind == PauseOpener::Kind::touch ? quit.phase : std::string("nil")));
  // Replaces the whole built-in menu. It comes before the phase test, so a custom routine is
  // called for every phase of a touch that arrives here.
  if (customPause) {
    customPause(nullptr);
    return true;
  }
  QV.clearPanelCallback();
  ButtonLabels labels{"Play again", "Change topic", "Return to menu", "About"};
  // The app's labels replace the defaults as a set: a label left unset there drops its button and
  // does not fall back to the default text.
  if (APPbuttonLabels) labels = *APPbuttonLabels;
  // A touch acts only when it ends, otherwise one press would build the window several times.
  // Earlier phases are still reported as handled.
  if (quit.kind == PauseOpener::Kind::touch && quit.phase != "ended") return true;
  // Any touch that gets this far has ended. A plain tap, or no opener at all, gets the exit icon
  // only in the "simple" style.
  const bool byTouchEnd =
      quit.kind == PauseOpener::Kind::touch || quit.kind == PauseOpener::Kind::yes;

  if (hideInputs) hideInputs();
  const auto [g, tabs] = tallWindow(d);
  // The places are fixed, 170 apart for buttons 140 high, so a dropped button leaves a gap and the
  // others do not move up.
  if (labels.againLabel)
    largeButton(d, g, *labels.againLabel, HEIGHT / 2 - 340, 140, run(APPplayAgain));
  if (labels.topicLabel)
    largeButton(d, g, *labels.topicLabel, HEIGHT / 2 - 170, 140, run(askForTopic));
  if (labels.returnLabel)
    largeButton(d, g, *labels.returnLabel, HEIGHT / 2, 140, run(returnToMenu));
  if (labels.aboutLabel)
    largeButton(d, g, *labels.aboutLabel, HEIGHT / 2 + 170, 140,
                [](const engine::ButtonEvent&) { return showCredits(); });
  divider(d, g, HEIGHT / 2 + 280);
  if (!lobal.truthy("forceSound")) soundRow(d, g, HEIGHT / 2 + 380.5);
  if (byTouchEnd || QVnavStyle == "simple")
    exitIcon(d, g, WIDTH / 2 + 0.4 * WIDTH - 90.5, HEIGHT / 2 - 0.425 * HEIGHT + 90.5);
  if (tabs) {
    auto icon = d.makeImage(g, "common/pics/" + QVnavigationIcon + "_rev.png",
                            engine::Dir::resource, 141, 141);
    icon->setPosition(110 - WEXTRA, 280);
    // The tab leads to the settings only while the topic button has its default text. With another
    // label, or none, the icon is just a picture.
    if (labels.topicLabel == std::string("Change topic")) {
      engine::Display* disp = &d;
      icon->addTapListener(
          [disp](const engine::TapEvent&) { return showSettings(*disp, PauseOpener::tap()); });
    }
  }
  intoScene(d, g);
  return true;
}

// Uses the same slot as the pause menu and so takes its place. Taps and the other openers act at
// once, a touch only when it ends.
bool showSettings(engine::Display& d, const PauseOpener& quit) {
  QV.ifButClick();
  if (isEvent(quit) && quit.kind == PauseOpener::Kind::touch && quit.phase != "ended") return true;
  if (hideInputs) hideInputs();
  const auto [g, tabs] = tallWindow(d);
  largeButton(d, g, "Choose Topic", HEIGHT / 2 - 240, 180, run(askForTopic));
  largeButton(d, g, "About", HEIGHT / 2, 180,
              [](const engine::ButtonEvent&) { return showCredits(); });
  divider(d, g, HEIGHT / 2 + 152);
  soundRow(d, g, HEIGHT / 2 + 283.5);
  exitIcon(d, g, 5 * WIDTH / 6, 200);
  if (tabs) {
    auto icon = d.makeImage(g, "common/pics/" + QVnavigationIcon + "_rev.png",
                            engine::Dir::resource, 141, 141);
    icon->setPosition(110 - WEXTRA - 14, 280);
    engine::Display* disp = &d;
    icon->addTouchListener([disp](const engine::TouchEvent& e) {
      // Passes an ended touch on, which gets through the phase test and builds the settings window
      // afresh in the slot.
      if (e.phase == engine::Phase::ended) showSettings(*disp, PauseOpener::touch("ended"));
      return true;
    });
  }
  intoScene(d, g);
  return true;
}

} // namespace common

// Clears the routines and the cover references only; a window that is still open stays in QV's
// slot.
void common::resetPauseWindowGlobals() {
  APPplayAgain = askForTopic = returnToMenu = nullptr;
  offCover.reset();
  onCover.reset();
}
