// The user report box and its one report per opening.
#include "common/services/reports/log_utils.h"

#include <memory>

#include "common/core/device.h"
#include "common/core/diagnostics/app_flags.h"
#include "common/core/metrics.h"
#include "common/ui/panels/button_looks.h"
#include "common/ui/qv.h"
#include "engine/display/display.h"
#include "engine/text/text_field.h"
#include "engine/widgets/button.h"

using common::halfW;

namespace log_utils {

namespace {

// Runs the report box on one shared `box` state. sendLog replaces any earlier box, builds the mask
// with its text field and hands over the keyboard. The field's events go to sendLogEnd, which
// collects the text and, when editing ends, closes the box and passes a report to the bound `log`.
// The exit image closes the box without a report. bind must come first for the mask slot and the
// log to be used.
struct Box {
  std::string text;
  std::optional<std::string> context;
  bool sent = false;
  common::PanelGroup mask;
  // Weak, as the field belongs to the mask; the exit handler locks it before use.
  std::weak_ptr<engine::TextField> field;
};

Wiring wiring;
Box box;

engine::ObjectRef* slot() { return wiring.maskSlot ? &wiring.maskSlot() : nullptr; }

void closeBox() {
  // The slot is cleared only while it still holds this box's mask, so a mask that something else
  // put there since stays.
  if (auto* s = slot(); s && *s == box.mask) *s = nullptr;
  QV.remove(box.mask);
  box.mask = nullptr;
}

void releaseKeyboard() {
  if (engine::Display* d = QV.display()) engine::giveKeyboard(*d, nullptr);
}

} // namespace

void bind(Wiring w) { wiring = std::move(w); }

void reset() {
  // Like the other slots' resets: the references go, the display may already have.
  box = Box{};
  wiring = Wiring{};
}

common::PanelGroup reportBox() { return box.mask; }

bool sendLog(const std::optional<std::string>& msg) {
  engine::Display* dp = QV.display();
  if (!dp) return true;
  engine::Display& d = *dp;
  // Close before the state is replaced: box.mask is the only handle kept here for taking the old
  // box off the screen.
  closeBox();
  box = Box{};
  box.context = msg;

  // The top edge of the full screen in content coordinates, negative when the screen is taller
  // than the content: halfH 960 and FULLHGT 2100 give -90.
  const double top = common::halfH - 0.5 * common::FULLHGT;
  box.mask = d.makeGroup();
  auto cover = d.makeRect(box.mask, halfW, common::halfH, common::FULLWID, common::FULLHGT);
  cover->setFillTint(0, 0, 0, 0.9);
  cover->addTapListener([](const engine::TapEvent& e) { return QV.dummy(e); });
  cover->addTouchListener([](const engine::TouchEvent&) { return true; });
  if (auto* s = slot()) *s = box.mask;

  auto heading = d.makeText(box.mask, {.text = "What happened?",
                                       .x = halfW,
                                       .y = top + 60,
                                       .font = common::labelFontR,
                                       .fontSize = 52,
                                       .align = engine::Align::center});
  heading->setFillTint(1, 1, 1);

  engine::TextFieldOptions fo;
  fo.x = halfW;
  fo.y = 0.22 * common::HEIGHT;
  fo.width = 0.7 * common::WIDTH;
  fo.height = 0.25 * common::HEIGHT;
  fo.multiline = true;
  fo.listener = [](const engine::TextFieldEvent& e) { return sendLogEnd(e); };
  auto field = engine::TextField::create(d, box.mask, fo);
  box.field = field;

  if (common::device.isSimulator) {
    engine::ButtonOptions o =
        common::roundedButton(halfW, fo.y + 0.5 * fo.height + 80, 200, 100, "Send",
                              common::labelFontR, 44, common::fadesWhenPressed({0.2, 0.5, 0.9, 1}));
    o.cornerRadius = 12;
    o.whenReleased = [](const engine::ButtonEvent&) {
      // The button builds a "submitted" event by hand, so it takes the same path as the field's
      // own submit.
      engine::TextFieldEvent e;
      e.phase = "submitted";
      e.text = box.text;
      return sendLogEnd(e);
    };
    engine::Button::create(d, box.mask, o);
  }

  auto exit = d.makeImage(box.mask, "common/pics/exit.png", engine::Dir::resource, 140, 140);
  exit->setPosition(halfW + 0.5 * common::FULLWID - 20 - 70, top + 20 + 70);
  exit->addTapListener([](const engine::TapEvent& e) {
    QV.pressButton(e.target);
    // Leaving sends nothing, so the field's end of editing must not reach the listener.
    if (auto f = box.field.lock()) f->setListener(nullptr);
    releaseKeyboard();
    closeBox();
    return true;
  });

  engine::giveKeyboard(d, field);
  return true;
}

} // namespace log_utils

bool sendLogEnd(const engine::TextFieldEvent& event) {
  using log_utils::box;
  // Only "editing" events update box.text. The end phases report what was stored last and do not
  // read their own text.
  if (event.phase == "editing") {
    box.text = event.text;
    return true;
  }
  if (event.phase != "ended" && event.phase != "submitted") return true;
  log_utils::releaseKeyboard();
  log_utils::closeBox();
  // Checked after the keyboard is released: should that end the edit and call this listener again,
  // the inner call sends the report and the outer one stops here.
  if (box.sent) return true;
  // Set before `log` runs, so another end event cannot send a second report for this opening.
  box.sent = true;
  nlohmann::json report = {{"errorMessage", box.text.empty() ? "nomessage" : box.text},
                           {"QVbuild", common::VERSION}};
  if (box.context) report["context"] = *box.context;
  // Read at sending time, so lines logged while the box was open are included.
  report["consoleLog"] = QV.consoleLog;
  // Without a bound `log` the report is dropped, yet the opening still counts as sent.
  if (log_utils::wiring.log) log_utils::wiring.log(report);
  return true;
}
