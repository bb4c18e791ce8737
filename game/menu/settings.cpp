// The settings overlay: goals, economies view, catastrophe rows, sound, detailed spend, the
// editor button, credits, version line, players of a networked game and the confirm.
#include "game/menu/settings.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "common/core/app_vars.h"
#include "common/core/diagnostics/app_flags.h"
#include "common/core/metrics.h"
#include "common/core/port.h"
#include "common/core/settings.h"
#include "common/ui/dialogs/text_input.h"
#include "common/ui/panels/panel_util.h"
#include "common/ui/panels/pressable.h"
#include "common/ui/qv.h"
#include "engine/display/display.h"
#include "engine/widgets/button.h"
#include "game/menu/menu.h"
#include "game/menu/menu_look.h"
#include "game/model/blackboard.h"
#include "game/model/events.h"

using model::BB;

using namespace common::layout;
using common::lobal;

namespace board {
// Builds the settings panel afresh at each opening and applies what the player picked.
// APPshowSettings leads to build, which repairs the stored catastrophe values, copies four
// settings from lobal into temp and then draws the rows from them. Sound, detailed spend, the
// economies view and the test percentage write to lobal at the tap, while player count and
// catastrophe choices change only temp. The confirm icon closes the panel, writes temp to lobal
// and the game globals, and broadcasts the reset last. The rows must therefore be drawn after temp
// is filled.
bool isSimulator2 = false;

namespace {

using Json = nlohmann::json;

// Refilled by build at every opening, so choices that were never confirmed are dropped. The player
// count is copied from lobal without a type check, which is why its readers test is_number and
// fall back to 1.
SettingsTemp temp;
// The one handle to the panel: build and confirm clear it before going on, so a second opening
// replaces the first instead of stacking on it.
common::PanelGroup overlay;

const engine::Color GREY8{0.8, 0.8, 0.8, 1}, WHITE{1, 1, 1, 1};

// A name missing from the vocabulary gives opaque black instead of failing; alpha is 1 in both
// cases.
engine::Color palette(std::string_view name) {
  const auto* c = model::lookup(model::Vocabulary::appColors, name);
  return c ? engine::Color{(*c)[0], (*c)[1], (*c)[2], 1} : engine::Color{0, 0, 0, 1};
}

// With pivotX at 1 the text ends at x, which lets a label sit directly left of its control; the
// default 0.5 centres it on x.
engine::TextRef text(engine::Display& d, const common::PanelGroup& g, const std::string& s,
                     double x, double y, double size, const engine::Color& c = WHITE,
                     double pivotX = 0.5, const std::string& font = common::labelFontR) {
  auto t = d.makeText(g, {.text = s, .x = x, .y = y, .font = font, .fontSize = size});
  t->setFillTint(c);
  t->setPivotX(pivotX);
  return t;
}

engine::ImageRef infoIcon(engine::Display& d, const common::PanelGroup& g, double x, double y,
                          double size, std::function<void()> tap) {
  auto icon = d.makeImage(g, "common/pics/about_icon2.png", engine::Dir::resource, size, size);
  icon->setPosition(x, y);
  // The listener is stored on the icon itself, so a strong reference here would make the icon keep
  // itself alive.
  std::weak_ptr<engine::Image> weak = icon;
  icon->addTapListener([weak, tap](const engine::TapEvent&) {
    QV.pressButton(weak.lock());
    tap();
    return true;
  });
  return icon;
}

// A pair of on/off circles in one place: green for on, the red above it shown when off.
void onOff(engine::Display& d, const common::PanelGroup& g, double x, double y,
           const std::string& key) {
  auto green = d.makeCircle(g, x, y, 45);
  green->setFillTint(palette("good"));
  auto red = d.makeCircle(g, x, y, 45);
  red->setFillTint(palette("red"));
  // Only the red circle is ever shown or hidden. The green one stays visible beneath it, so the
  // visibility of red alone carries the state.
  red->setShown(!lobal.flag(key));
  green->fields["setting"] = key;
  red->fields["setting"] = key;
  std::weak_ptr<engine::Shape> wr = red;
  auto tap = [wr, key](const engine::TapEvent& e) {
    auto r = wr.lock();
    if (!r) return true;
    QV.pressButton(e.target);
    // Red hidden means the setting is on now, and the tap flips it. With sound on, showsOn is
    // true, so lobal gets false and red appears; the next tap finds red shown, stores true and
    // hides it.
    const bool showsOn = !r->isShown();
    lobal.set(key, !showsOn);
    r->setShown(showsOn);
    return true;
  };
  // Both circles need the listener, since red is the one on top when off and green is the one left
  // to tap when on.
  green->addTapListener(tap);
  red->addTapListener(tap);
}

// A row of choice buttons with a yellow marker behind the chosen one.
void choiceRow(engine::Display& d, const common::PanelGroup& g, double cx, double y, double step,
               double w, double h, const std::vector<std::string>& labels,
               const std::vector<double>& offsets, int chosen, std::function<void(size_t)> pick) {
  // Made before the buttons so that it lies behind them. It is 15 larger each way, leaving a rim
  // of 7.5 on every side: a 90 by 90 button gets a 105 by 105 marker.
  auto marker = d.makeRoundRect(g, cx, y, w + 15, h + 15, (h + 15) / 4);
  marker->setFillTint(1, 1, 0);
  // A negative index means no choice matched, and the marker then stays at the row's centre.
  if (chosen >= 0) marker->setX(cx + offsets[static_cast<size_t>(chosen)] * step);
  for (size_t i = 0; i < labels.size(); ++i) {
    const double x = cx + offsets[i] * step;
    std::weak_ptr<engine::Shape> wm = marker;
    // The marker is held weakly, while x, i and pick are copied, because the tap comes long after
    // this loop has ended.
    roundButton(d, g, x, y, w, h, h / 4, labels[i], 52,
                labels[i] == "0" ? palette("blood") : palette("btn"), WHITE,
                [wm, x, pick, i](const engine::ButtonRef& b) {
                  QV.pressButton(b);
                  if (auto m = wm.lock()) m->setX(x);
                  pick(i);
                });
  }
}

// Writes every pending value before the broadcast, so that listeners to resetGame already find the
// new settings in place.
void confirm() {
  common::clearSlot(overlay);
  // A value that is not a number counts as 1. The rest is held to 0..NUMCOUNTRIES and its fraction
  // cut off, so 2.7 gives 2.
  const int n = static_cast<int>(std::clamp<double>(
      temp.numPlayers.is_number() ? temp.numPlayers.get<double>() : 1, 0, NUMCOUNTRIES));
  lobal.set("numPlayers", n);
  BB.NPCs.clear();
  // Players hold the first n country indices and the list takes the rest: with n = 2 it starts at
  // country 2, and with n = NUMCOUNTRIES it stays empty.
  for (int c = n; c < NUMCOUNTRIES; ++c)
    BB.NPCs.push_back(c);
  lobal.set("useCards", temp.useCards);
  // This one number sets the start of both catastrophes and treaties below. The button "0" arrives
  // here as 100.
  const int start =
      temp.whenCatTre.is_number() ? static_cast<int>(temp.whenCatTre.get<double>()) : 5;
  common::WHENCATAS = start;
  common::WHENTREATY = start;
  lobal.set("whenCatTre", start);
  lobal.set("catasProb", temp.catasProb);
  BB.currentPlayer = model::NOCOUNTRY;
  // Without a runtime nothing is broadcast, but the values written above remain.
  if (engine::Runtime* rt = QV.runtime()) rt->bus().broadcast(model::events::resetGame());
}

void goals(engine::Display& d, const common::PanelGroup& g) {
  text(d, g, "Alternate Goals That Are Measured", halfW, halfH - 0.38 * FULLHGT, 60, GREY8);
  // The order must follow the numbering of model::Goal, because the loop index is cast to a goal
  // to find the name and the long explanation.
  static const std::array<const char*, 3> about{"decreases in both Unemployment and Wealth Gap",
                                                "sum of increases in Corporate Profits and GDP",
                                                "sum of Consumer Spending and decreased Cost of "
                                                "Living"};
  // The text is placed by its centre, so half the width is added to a fixed left edge at -0.13 of
  // FULLWID from the middle. At width 0.5 it runs to +0.37, just short of the icon at +0.4.
  const double width = (common::ASPRAT < 0.5 ? 0.75 : 0.5) * FULLWID;
  for (size_t i = 0; i < 3; ++i) {
    const double y = halfH - (0.28 - 0.1 * static_cast<double>(i)) * FULLHGT;
    const auto goal = static_cast<model::Goal>(i);
    const std::string name(model::keyName(goal));
    text(d, g, name, halfW - 0.28 * FULLWID, y, 52, WHITE, 0.5, common::labelFontB);
    auto t = d.makeText(g, {.text = about[i],
                            .x = halfW - 0.13 * FULLWID + width / 2,
                            .y = y,
                            .width = width,
                            .font = common::labelFontR,
                            .fontSize = 48});
    t->setFillTint(WHITE);
    // Copied into strings that the icon's callback captures by value, as it runs after the loop is
    // over.
    const std::string msg(model::Vocabulary::econGoals[goal]);
    infoIcon(d, g, halfW + 0.4 * FULLWID, y, 80, [name, msg] { QV.alert(name, msg); });
  }
}

void economies(engine::Display& d, const common::PanelGroup& g) {
  const double y = halfH + 100;
  text(d, g, "View all economies:", halfW - 0.11 * FULLWID, y, 52, GREY8, 1);
  const bool every = lobal.flag("viewEveryRound");
  // Writing the flag back leaves a plain boolean under the key even when it was absent before.
  lobal.set("viewEveryRound", every);
  // The transparent fill leaves the text inside the ring readable; a tap on the other choice only
  // moves the ring along x.
  auto ring = d.makeRect(g, every ? halfW : halfW + 0.18 * FULLWID, y, 360, 100);
  ring->setFillTint(0, 0, 0, 0);
  ring->setEdgeTint(0.8, 0, 0);
  ring->setEdgeThickness(12);
  std::weak_ptr<engine::Shape> wr = ring;
  for (bool choice : {true, false}) {
    const double x = choice ? halfW : halfW + 0.18 * FULLWID;
    auto t = text(d, g, choice ? "Every round" : "Only at the end", x, y, 48);
    t->addTapListener([wr, x, choice](const engine::TapEvent&) {
      lobal.set("viewEveryRound", choice);
      if (auto r = wr.lock()) r->setX(x);
      return true;
    });
  }
}

void catastrophes(engine::Display& d, const common::PanelGroup& g) {
  const double left = halfW - 0.25 * FULLWID, right = halfW + 0.25 * FULLWID;
  text(d, g, "When do catastrophes start?", left, halfH + 200, 48);
  std::vector<std::string> labels;
  std::vector<double> offsets;
  int chosen = -1;
  const double stored = temp.whenCatTre.is_number() ? temp.whenCatTre.get<double>() : 5;
  for (size_t i = 0; i < CATSTARTS.size(); ++i) {
    const int n = CATSTARTS[i];
    labels.push_back(str(n));
    // Offsets follow the number itself, with 3 in the middle: 0 sits at -3, 2 at -1 and 6 at +3.
    // The place at -2 stays empty because 1 is not offered.
    offsets.push_back(n - 3);
    // The button "0" stands for a stored 100, so 100 is what matches it here; the callback below
    // makes the same change in the other direction.
    if ((n == 0 ? 100 : n) == stored) chosen = static_cast<int>(i);
  }
  // A stored start without a button leaves the marker over "3".
  if (chosen < 0) chosen = 2;
  choiceRow(d, g, left, halfH + 300, 0.05 * FULLWID, 90, 90, labels, offsets, chosen,
            [](size_t i) { temp.whenCatTre = CATSTARTS[i] == 0 ? 100 : CATSTARTS[i]; });

  // Centred over its buttons, but never closer than 20 to the screen's edge.
  common::keepInside(
      text(d, g, "When started, probability of a catastrophe:", right, halfH + 200, 48), 20);
  labels.clear();
  offsets.clear();
  chosen = -1;
  for (size_t i = 0; i < CATPROBS.size(); ++i) {
    labels.push_back(str(CATPROBS[i]));
    // Five evenly spaced buttons from -2 to +2, so the row is centred on its heading's position.
    offsets.push_back(static_cast<double>(i + 1) - 3);
    // Exact comparison is enough, since build has replaced any probability that is not in
    // CATPROBS.
    if (temp.catasProb == CATPROBS[i]) chosen = static_cast<int>(i);
  }
  choiceRow(d, g, right, halfH + 300, 0.08 * FULLWID, 135, 90, labels, offsets, chosen,
            [](size_t i) { temp.catasProb = CATPROBS[i]; });
}

void players(engine::Display& d, const common::PanelGroup& g) {
  const double y = halfH - 0.28 * FULLHGT;
  text(d, g, "How many players?", halfW, y, 52, GREY8, 1);
  auto sheet = d.makeSheet("common/pics/widget-checkbox.png", engine::Dir::resource, {100, 100, 2});
  auto radios = std::make_shared<std::vector<engine::ImageRef>>();
  // A fraction is cut off, and a count outside 1..5 leaves every radio unmarked.
  const int stored =
      static_cast<int>(temp.numPlayers.is_number() ? temp.numPlayers.get<double>() : 1);
  for (int i = 0; i < 5; ++i) {
    // The numbers run downwards from left to right: 5 stands at halfW + 100 and 1 at halfW + 500.
    const int n = 5 - i;
    const double x = halfW + 50 + 100 * i + 50;
    text(d, g, str(n), x, y - 60, 42);
    auto r = d.makeSheetImage(g, sheet, n == stored ? 2 : 1, 100, 100);
    r->setPosition(x, y);
    r->fields["players"] = n;
    radios->push_back(r);
    std::weak_ptr<engine::Image> wr = r;
    r->addTapListener([wr, radios, n](const engine::TapEvent&) {
      QV.pressButton(wr.lock());
      // Every radio is set again, so exactly the tapped one shows frame 2. The count itself waits
      // in temp for the confirm icon.
      for (auto& other : *radios)
        other->setFrame(other.get() == wr.lock().get() ? 2 : 1);
      temp.numPlayers = n;
      return true;
    });
  }
}

void testRow(engine::Display& d, const common::PanelGroup& g) {
  const double y = common::TOPEDGE + 50;
  text(d, g, "[for testing] Catastrophe effect: ", halfW, y, 52, WHITE, 1);
  // The tap gets its button, so the callback holds no reference to it (no cycle).
  roundButton(d, g, halfW + 100, y, 150, 100, 20, str(BB.CATASPCT), 48, palette("btn"), WHITE,
              [](const engine::ButtonRef& b) {
                QV.pressButton(b);
                engine::Display* dp = QV.display();
                if (!dp) return;
                common::TextInputParams p;
                p.text = str(BB.CATASPCT);
                p.header = "What percent effect?";
                auto input = std::make_shared<common::TextInput>();
                std::weak_ptr<common::TextInput> weak = input;
                std::weak_ptr<engine::Button> wb = b;
                // Capturing input keeps the dialog object alive after this tap has returned; the
                // reset at the end lets go of it once an answer has come.
                p.rfcn = [weak, wb, input](const std::string& t, bool) mutable {
                  if (auto in = weak.lock()) common::clearSlot(in->group);
                  // Not a number, or not a finite one, gives 10.
                  char* end = nullptr;
                  // strtod reads the leading number and ignores what follows: "12%" gives 12,
                  // while "abc", an empty text and "1e999" give 10. Negative numbers are kept.
                  double v = std::strtod(t.c_str(), &end);
                  if (t.empty() || end == t.c_str() || !std::isfinite(v)) v = 10;
                  // Takes effect at once, in the running game and in lobal, without the confirm
                  // icon.
                  BB.CATASPCT = v;
                  lobal.set("catasPct", v);
                  if (auto b = wb.lock()) b->setLabel(str(v));
                  input.reset();
                };
                *input = common::textInput(*dp, p);
              });
  infoIcon(d, g, halfW + 230, y, 75, [] {
    QV.alertBig("Catastrophe percent",
                "\nCatastrophes have an effect that is (on average) a percent of the economic "
                "measures for the previous round.\n\nEffects of catastrophes, like every other "
                "measure in this game, are a random sample from a normal distribution around the "
                "average value.\n\nCatastrophes are applied at the beginning of the round.");
  });
}

void build(engine::Display& d) {
  common::clearSlot(overlay);
  auto g = d.makeGroup();
  overlay = g;
  g->fields["view"] = "settings";
  // Insertion order is drawing order: first the mask, then the panel, then the controls.
  g->insert(QV.maskTouch(0.15));
  auto panel = d.makeRoundRect(g, halfW, halfH, FULLWID, FULLHGT, 50);
  common::PressLook look;
  look.fill = {0.2, 0.2, 0.2, 1};
  look.pressedFill = {0.3, 0.3, 0.3, 1};
  common::makePressable(d, panel, look);
  // Does nothing but answer true, so a tap on the bare panel between the controls has no effect
  // here.
  panel->addTapListener([](const engine::TapEvent&) { return true; });

  // Catastrophe settings brought into range before anything is shown or held.
  if (!lobal.has("whenCatTre") || !lobal["whenCatTre"].is_number()) lobal.set("whenCatTre", 5);
  const Json* prob = lobal.find("catasProb");
  bool known = false;
  for (double p : CATPROBS)
    known = known || (prob && prob->is_number() && prob->get<double>() == p);
  // An absent probability, one that is not a number, or one without a button, such as 0.6, becomes
  // 0.5.
  if (!known) lobal.set("catasProb", 0.5);
  temp.numPlayers = lobal.find("numPlayers") ? *lobal.find("numPlayers") : Json(1);
  // No control in this panel changes useCards, so confirm writes back the value found at opening,
  // or false when there was none.
  temp.useCards = lobal.find("useCards") ? *lobal.find("useCards") : Json(false);
  temp.whenCatTre = lobal["whenCatTre"];
  temp.catasProb = lobal["catasProb"];

  goals(d, g);
  economies(d, g);
  catastrophes(d, g);

  const double row = CORNERS[3][1] - 110;
  text(d, g, "Sound: ", halfW - 0.25 * FULLWID, row, 48, WHITE, 1);
  onOff(d, g, halfW - 0.22 * FULLWID, row, "sound");
  text(d, g, "Detailed spend: ", halfW + 0.3 * FULLWID, row, 48, WHITE, 1);
  onOff(d, g, halfW + 0.32 * FULLWID, row, "allPriorities");
  infoIcon(d, g, halfW + 0.368 * FULLWID, row, 75, [] {
    QV.alert("Detailed spend", "\nThis option allows players to set the percent of all budget "
                               "items in increments of 5%. It takes longer, but gives the player "
                               "greater control.");
  });

  auto model =
      roundButton(d, g, halfW, halfH + (common::ASPRAT < 0.6 ? 0.4 : 0.35) * FULLHGT, 450, 90, 12,
                  "Economic Model", 52, {0.2, 0.3, 0.8, 1}, GREY8, [](const engine::ButtonRef& b) {
                    // The button callback delivers a button while the port expects a tap event, so
                    // one is made up with the button as target, through which the `action` field
                    // can be read.
                    engine::TapEvent ev;
                    ev.target = b;
                    settingsPort().prioritiesModel(&ev);
                  });
  model->fields["action"] = true; // the editor opens editable

  infoIcon(d, g, CORNERS[3][0] + 75, CORNERS[3][1] - 75, 142.5,
           [] { QV.alertBig("Credits", common::creditsMessage); });
  auto ok = d.makeImage(g, "pics/correctCircle.png", engine::Dir::resource, 150, 150);
  ok->setPosition(CORNERS[2][0] - 95, CORNERS[2][1] - 95);
  g->refs["confirm"] = ok;
  std::weak_ptr<engine::Image> wok = ok;
  ok->addTapListener([wok](const engine::TapEvent&) {
    // The press effect has to come before confirm, which clears the group that holds this icon.
    QV.pressButton(wok.lock());
    confirm();
    return true;
  });

  std::string version = "Version " + common::VERSION;
  // The developer code is asked for only when lobal has a "realuser" entry, and an empty code adds
  // nothing to the line.
  if (lobal.has("realuser")) {
    const std::string code = settingsPort().developerCode();
    if (!code.empty()) version += " " + code;
  }
  text(d, g, version, halfW, common::HEIGHT + common::HEXTRA - 24, 32, GREY8, 0.5,
       common::altFontR);

  if (lobal.flag("remote")) players(d, g);
  if (isSimulator2) testRow(d, g);

  auto& scenes = d.scenes();
  // Inserted into the current scene's view once fully built. With no current scene, overlay still
  // holds the group.
  if (auto scene = scenes.current().empty() ? nullptr : scenes.scene(scenes.current()))
    scene->view()->insert(g);
}

} // namespace

// A read-only view of the live values: it changes with each tap and is refilled at the next
// opening.
const SettingsTemp& settemp() { return temp; }
namespace {
common::PortSlot<SettingsPort> port("the settings overlay");
} // namespace

void setSettingsPort(SettingsPort* p) { port.set(p); }
SettingsPort& settingsPort() { return port.get(); }

common::PanelGroup settingsGroup() { return common::stands(overlay) ? overlay : nullptr; }

// Drops the handle without clearing the group from the display, and leaves the port as it was set.
void resetSettings() {
  overlay = nullptr;
  temp = SettingsTemp{};
  isSimulator2 = false;
}

} // namespace board

// A missing event or one with an empty phase opens the panel too, so code can call this directly.
// Opening it again while it stands discards the pending choices.
bool APPshowSettings(const common::HookEvent* event) {
  if (event && !event->phase.empty() && event->phase != "ended") return true;
  engine::Display* d = QV.display();
  if (!d) return true;
  if (event && event->target) QV.pressButton(event->target);
  board::build(*d);
  return true;
}
