// Unlock codes: the keypad, its checks and the computer-played switch.
#include "game/hub/unlock.h"

#include <map>

#include "common/core/metrics.h"
#include "common/core/settings.h"
#include "common/ui/keys/app_hooks.h"
#include "common/ui/panels/button_looks.h"
#include "common/ui/panels/controls.h"
#include "common/ui/panels/panel_util.h"
#include "common/ui/qv.h"
#include "common/ui/qv_panels.h"
#include "engine/display/display.h"
#include "engine/runtime/runtime.h"
#include "engine/widgets/button.h"

using namespace common::layout;

namespace board::unlock {

namespace {

// Keeps a four-digit code per scope, and a flag for scopes the computer plays, and shows the
// keypad that sets or checks them. APPunlock opens the keypad, press adds digits, and check, 600
// ms after the fourth, stores a new code, accepts the right one or rejects the entry. The switch
// hands the scope to the computer, at once or, where a code exists, after that code is typed. All
// state sits in M, where codes and flags outlast a closed keypad until resetUnlock.
const char* const BACKICON = "common/pics/back_arrow_icon2.png";

// codes and computer last from one keypad to the next. The rest belongs to the open keypad and is
// emptied by close, except the keypad number, which goes up instead.
struct Module {
  std::map<std::string, std::vector<int>> codes;
  std::map<std::string, bool> computer;
  std::string scope; // of the open keypad
  std::vector<int> entry;
  bool handingOver = false; // the switch went on for a scope with a code: the code decides
  uint64_t keypad = 0;      // which keypad a pending check belongs to
  engine::GroupRef group;
  engine::TextRef title, line;
  std::vector<engine::ButtonRef> digits;
  std::shared_ptr<common::SwitchGroup> toggle;
};
Module M;

// Uses find, because the index operator would add an entry for each scope asked about. An unknown
// scope counts as not played by the computer.
bool plays(const std::string& scope) {
  auto it = M.computer.find(scope);
  return it != M.computer.end() && it->second;
}

// Raising the number makes checks still waiting on a timer stale, so one from this keypad cannot
// act on the next one's entry.
void close() {
  common::clearSlot(M.group);
  M.title = M.line = nullptr;
  M.digits.clear();
  M.toggle = nullptr;
  M.scope.clear();
  M.entry.clear();
  M.handingOver = false;
  ++M.keypad;
}

void showEntry() {
  std::string s;
  for (size_t i = 0; i < M.entry.size(); ++i)
    s += "* ";
  if (M.line) M.line->setText(s);
}

void invalid() {
  M.entry.clear();
  showEntry();
  QV.alert("Invalid code", "The unlock code you entered is invalid. Try again.");
}

void setDimmed(bool on) {
  if (M.title) M.title->setShown(!on);
  for (auto& b : M.digits)
    b->setAlpha(on ? 0.2 : 1);
}

// The entry of four digits or more, 600 ms after a press.
void check() {
  // Each press from the fourth on schedules its own check. If five digits are typed quickly, the
  // first check sees five and rejects them, and the second finds the entry emptied and stops here.
  if (M.entry.size() < 4) return;
  if (M.entry.size() > 4) return invalid();
  auto code = M.codes.find(M.scope);
  // During a hand-over only the stored code passes. A wrong entry ends the hand-over and turns the
  // switch back off.
  if (M.handingOver) {
    if (code == M.codes.end() || M.entry != code->second) {
      M.handingOver = false;
      if (M.toggle) M.toggle->setState(false);
      return invalid();
    }
    // The code goes when the computer takes over. If the computer is switched off later, the scope
    // has no code and the next four digits create one.
    M.codes.erase(code);
    M.computer[M.scope] = true;
    return close();
  }
  // With no code stored, the entry itself becomes the code and the keypad closes.
  if (code == M.codes.end()) {
    M.codes[M.scope] = M.entry;
    return close();
  }
  if (M.entry != code->second) return invalid();
  close();
}

void press(int digit) {
  // A scope the computer plays takes no digits; the line says why, and the entry stays as it was.
  if (plays(M.scope)) {
    if (M.line) M.line->setText("computer is playing this role");
    return;
  }
  M.entry.push_back(digit);
  showEntry();
  if (M.entry.size() < 4) return;
  if (engine::Runtime* rt = QV.runtime()) {
    const uint64_t keypad = M.keypad;
    rt->callLater(600, [keypad](const engine::TimerEvent&) {
      if (keypad == M.keypad) check();
    });
  }
}

// Switching off takes effect at once and keeps the keypad open. Switching on does so only for a
// scope without a code; otherwise check decides.
void switched(bool on) {
  if (!on) {
    M.handingOver = false;
    M.computer[M.scope] = false;
    setDimmed(false);
    return;
  }
  if (M.codes.count(M.scope)) {
    // The code's owner hands the role over by typing the code.
    M.handingOver = true;
    // Digits typed before the switch went on don't count towards the code.
    M.entry.clear();
    showEntry();
    return;
  }
  M.computer[M.scope] = true;
  setDimmed(true);
  close();
}

} // namespace

void APPunlock(const std::string& scope) {
  // The keypad is for "multiple" mode; an unset mode reads as "single" and nothing opens.
  if (common::lobal.text("playermode", "single") != "multiple") return;
  engine::Display* d = QV.display();
  if (!d) return;
  auto current = d->scenes().scene(d->scenes().current());
  if (!current) return;
  // This must come before the scope is set, since close empties it.
  close();
  M.scope = scope;
  const engine::GroupRef& view = current->view();
  M.group = d->makeGroup(view);
  const bool computer = plays(scope);

  auto backdrop = d->makeRect(M.group, WIDTH / 2, HEIGHT / 2, WIDTH, HEIGHT);
  backdrop->setFillTint(0.25, 0.25, 0.25);
  // Taps and touches stop here, or the sliders beneath would take them.
  backdrop->addTapListener([](const engine::TapEvent&) { return true; });
  backdrop->addTouchListener([](const engine::TouchEvent&) { return true; });

  const bool hasIt = M.codes.count(scope) > 0;
  M.title = d->makeText(M.group, {.text = hasIt ? "Enter unlock code for " + scope
                                                : "Create an unlock code (4 numbers) for " + scope,
                                  .x = WIDTH / 2,
                                  .y = 80,
                                  .font = labelFontB,
                                  .fontSize = 60,
                                  .align = engine::Align::center});
  M.title->setShown(!computer);
  M.line = d->makeText(M.group, {.text = "",
                                 .x = WIDTH / 2,
                                 .y = 220,
                                 .font = labelFontB,
                                 .fontSize = 48,
                                 .align = engine::Align::center});
  // Digits 1 to 9 stand in a grid around the screen's centre, 200 apart. For i = 5, digit 6, the
  // column offset is 1 and the row offset 0, so it sits 200 to the right of the centre and level
  // with it.
  for (int i = 0; i < 9; ++i) {
    engine::ButtonOptions o = common::roundedButton(
        WIDTH / 2 + 200.0 * (i % 3 - 1), HEIGHT / 2 + 200.0 * (i / 3 - 1), 150, 150,
        std::to_string(i + 1), labelFontB, 68, {{0.8, 0.8, 0.8, 1}, {0.3, 0.3, 0.3, 0.5}});
    o.stroke = {{0.5, 0.5, 0.5, 1}, {0.5, 0.5, 0.5, 1}};
    o.edgeThickness = 2;
    o.whenPressed = [digit = i + 1](const engine::ButtonEvent&) {
      press(digit);
      return true;
    };
    auto b = engine::Button::create(*d, M.group, o);
    b->setAlpha(computer ? 0.5 : 1);
    M.digits.push_back(b);
  }
  auto label = d->makeText(M.group, {.text = "Computer plays this role",
                                     .x = 5 * WIDTH / 6,
                                     .y = HEIGHT / 2 - 74,
                                     .font = common::labelFontR,
                                     .fontSize = 42,
                                     .align = engine::Align::center});
  M.toggle = QV.switchControl({.xloc = 5 * WIDTH / 6,
                               .yloc = HEIGHT / 2,
                               .width = 200,
                               .height = 100,
                               .state = computer,
                               .callBack = switched});
  // As a child of the group, the switch goes away with the rest of the keypad.
  if (M.toggle) M.group->insert(M.toggle);

  // The way out stays above the keypad, so a player without the code can leave.
  for (const auto& child : view->children())
    if (auto img = std::dynamic_pointer_cast<engine::Image>(child); img && img->file() == BACKICON)
      img->bringToTop();
}

void cleanupUnlock() {
  // The scope is empty while no keypad is open, so there is nothing to close.
  if (M.scope.empty()) return;
  close();
}

// Compares only as far as first reaches: {1, 2} matches {1, 2, 3} but not the other way round, and
// an empty first matches anything.
bool QVequivArray(const std::vector<int>& first, const std::vector<int>& second) {
  for (size_t i = 0; i < first.size(); ++i)
    if (i >= second.size() || first[i] != second[i]) return false;
  return true;
}

// Fills the two hooks in common, through which code there can open and close the keypad without
// including this module.
void installUnlock() {
  common::APPunlock = [](const std::string& scope) { APPunlock(scope); };
  common::cleanupUnlock = [] { cleanupUnlock(); };
}

void resetUnlock() {
  // The keypad is taken down while M still holds its group; after the assignment there would be no
  // handle left to remove it by.
  close();
  M = Module{};
}

bool hasCode(const std::string& scope) { return M.codes.count(scope) > 0; }
bool computerPlays(const std::string& scope) { return plays(scope); }
bool keypadOpen() { return M.group != nullptr; }

} // namespace board::unlock
