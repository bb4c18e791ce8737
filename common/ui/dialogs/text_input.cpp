// The text input with its cap, its submit debounce and its form lift; alias, comments, credits.
#include "common/ui/dialogs/text_input.h"

#include <cmath>

#include "common/core/app_vars.h"
#include "common/core/device.h"
#include "common/core/diagnostics/app_flags.h"
#include "common/core/metrics.h"
#include "common/core/settings.h"
#include "common/ui/qv.h"
#include "engine/text/utf8.h"

namespace common {
// Builds native text fields, bare or inside a modal form, and turns their events into calls on the
// caller's routine. textInput lays out the frames and the field and gives the field a listener
// that passes its events to fieldListener, which caps the text and handles submits. getAlias
// builds on textInput and adds a tick that shares one accept routine with the field's submit.
// commentsListener serves a panel built elsewhere and finds its icons through the panel's refs,
// while showCredits replaces the pause window with a description panel. The debounce flag and the
// last-made field are shared by all fields made here.
std::weak_ptr<engine::TextField> inputField;
std::optional<double> INPUTFSIZE;

namespace {

// One flag for every field: a second submit within 200 ms does nothing more.
bool submitDebounce = false;

// With tmax 5 a typed "abcdef" is set back to "abcde"; a negative tmax means no cap, and 0 keeps
// the field empty. Phases not named here, such as "ended", change nothing.
bool fieldListener(engine::Display& d, const engine::TextFieldEvent& e, const TextInputParams& p) {
  const auto& field = e.target;
  if (e.phase == "began") {
    submitDebounce = false;
  } else if (e.phase == "editing") {
    // The cap counts code points, so a character is never cut in half.
    if (p.tmax && *p.tmax >= 0 && field &&
        engine::codePointCount(e.text) > static_cast<size_t>(*p.tmax))
      field->setText(engine::utf8Prefix(e.text, static_cast<size_t>(*p.tmax)));
  } else if (e.phase == "submitted") {
    engine::giveKeyboard(d, nullptr);
    if (!submitDebounce) {
      // Runs before the clearing below, so rfcn receives the full text. An event without a target
      // falls back to the text it carries.
      if (p.rfcn) p.rfcn(field ? field->text() : e.text, true);
      if (p.clear) {
        QV.console("clearing");
        if (field) field->setText("");
      }
      // Raised only once rfcn has returned; it drops after 200 ms, or sooner when a field reports
      // "began".
      submitDebounce = true;
      d.runtime().callLater(200, [](const engine::TimerEvent&) { submitDebounce = false; });
    }
  }
  return true;
}

} // namespace

// A header selects the modal form and centres everything on forceX or half of WIDTH, so xloc
// counts only without one. yloc is held to 0.3 of FULLHGT: with FULLHGT 2000, a request for 900
// becomes 600.
TextInput textInput(engine::Display& d, const TextInputParams& params) {
  TextInputParams p = params;
  const double yloc = std::min(p.yloc.value_or(0.17 * FULLHGT - HEXTRA), 0.3 * FULLHGT);
  const double width = p.width.value_or(200);
  const double fsize = p.fsize.value_or(device.isSimulator ? 52 : 80);
  const double height = p.height.value_or(0.48 * FULLHGT);
  double x = p.xloc.value_or(halfW);

  TextInput out;
  out.group = d.makeGroup();
  if (p.header) {
    x = p.forceX.value_or(WIDTH / 2);
    if (auto mask = QV.maskTouch(Colour{0, 0, 0, 0.2})) d.insert(out.group, mask);
    auto box = d.makeRoundRect(out.group, x, yloc, 0.75 * WIDTH, height, 50);
    box->setFillTint(0.1, 0.1, 0.1);
    // Held weakly because the group owns the box and the box owns this listener; a strong
    // reference would keep the group alive in a cycle.
    std::weak_ptr<engine::Group> group = out.group;
    box->addTapListener([group](const engine::TapEvent& e) {
      auto g = group.lock();
      if (!g || !e.target) return true;
      const double b = e.target->designBounds().yMax;
      const double limit = HEIGHT > WIDTH ? 0.5 * FULLHGT : 0.4 * FULLHGT;
      QV.console("input target y: " + str(std::round(b)) + ":" + str(std::round(limit)));
      // Lifts the whole form by the overshoot alone: in portrait with FULLHGT 2000 the limit is
      // 1000, so a box ending at 1080 moves up by 80.
      if (b > limit) g->translate(0, -(b - limit));
      return true;
    });
    auto question = d.makeText(out.group, {.text = *p.header,
                                           .x = x,
                                           .y = yloc - 100,
                                           .width = 0.65 * WIDTH,
                                           .font = labelFontR,
                                           .fontSize = 52,
                                           .align = engine::Align::center});
    question->setFillTint(1, 1, 1);
  }
  QV.console("yloc: " + str(std::round(yloc)));
  // With yloc 300 and height 500 the box spans 50 to 550, the question is placed at 200 and the
  // field at 450.
  const double mid = yloc + 0.3 * height;

  auto outer = d.makeRoundRect(out.group, x, mid, width + 20, fsize + 20, 4);
  outer->setFillTint(0.2, 0.2, 0.2);
  auto inner = d.makeRoundRect(out.group, x, mid, width, fsize, 4);
  inner->setFillTint(0, 0, 0, 0);
  inner->setEdgeTint(0.5, 0.5, 0.5);
  inner->setEdgeThickness(3);

  engine::TextFieldOptions fo;
  fo.x = x;
  fo.y = mid;
  fo.width = width - 4;
  fo.height = fsize;
  fo.text = p.text;
  engine::Display* disp = &d;
  // p is copied into the listener because params may end with this call. The display is held as a
  // bare pointer and must outlive the field.
  fo.listener = [disp, p](const engine::TextFieldEvent& e) { return fieldListener(*disp, e, p); };
  out.field = engine::TextField::create(d, out.group, fo);
  out.field->fields["yloc"] = yloc;
  if (p.newtext) out.field->fields["newtext"] = *p.newtext;
  if (p.tmax) out.field->fields["tmax"] = *p.tmax;
  out.field->fields["clear"] = p.clear;
  inputField = out.field;
  if (!p.nokbset) engine::giveKeyboard(d, out.field);
  return out;
}

// Submit and tick both end in accept, which stores the alias, updates the labels that still exist
// and removes the form. The labels are held weakly, so this entry does not keep them alive.
bool getAlias(engine::Display& d, const engine::TapEvent& event) {
  const auto& target = event.target;
  const std::string avatar = target ? target->text("avatar", "avatar") : "avatar";
  const std::string header =
      target ? target->text("header", "Your " + avatar + " name") : "Your " + avatar + " name";
  std::weak_ptr<engine::Text> value, avalue;
  if (target) {
    if (auto it = target->refs.find("value"); it != target->refs.end())
      value = std::dynamic_pointer_cast<engine::Text>(it->second);
    if (auto it = target->refs.find("avalue"); it != target->refs.end())
      avalue = std::dynamic_pointer_cast<engine::Text>(it->second);
  }
  // Filled in once the input exists; accept removes both.
  auto state = std::make_shared<std::pair<PanelGroup, PanelObject>>();
  auto accept = [state, value, avalue](const std::string& text) {
    lobal.set("alias", text);
    if (state->second) state->second->discard();
    for (const auto& label : {value.lock(), avalue.lock()})
      if (label) label->setText(text);
    if (state->first) state->first->discard();
    // Emptying the pair also breaks a cycle: state owns the tick, whose tap listener owns accept,
    // which owns state.
    state->first = nullptr;
    state->second = nullptr;
  };
  TextInputParams p;
  p.text = lobal.text("alias");
  p.forceX = WIDTH / 2;
  p.yloc = 0.25 * HEIGHT;
  p.width = 0.4 * WIDTH;
  if (INPUTFSIZE) p.fsize = *INPUTFSIZE;
  p.header = header;
  p.rfcn = [accept](const std::string& text, bool) { accept(text); };
  TextInput input = textInput(d, p);
  state->first = input.group;
  // Made without a parent, so removing the input's group does not remove it; accept discards it
  // separately.
  auto tick =
      d.makeImage(nullptr, "common/pics/correctCircle.png", engine::Dir::resource, 141, 141);
  tick->setPosition(halfW + 0.35 * WIDTH - 70.5, 90.5);
  std::weak_ptr<engine::TextField> field = input.field;
  tick->addTapListener([accept, field](const engine::TapEvent& e) {
    QV.pressButton(e.target);
    auto f = field.lock();
    // Goes straight to accept, past fieldListener and its debounce. If the field is already gone,
    // the alias becomes empty.
    accept(f ? f->text() : "");
    return true;
  });
  state->second = tick;
  return true;
}

bool commentsListener(const engine::TextFieldEvent& event) {
  auto box = event.target;
  auto panel = box ? box->parent() : nullptr;
  if (!panel) return true;
  // Gives null both for a missing ref and for one that is no display object, so each icon is
  // optional below.
  auto ref = [&](const char* name) -> PanelObject {
    auto it = panel->refs.find(name);
    return it == panel->refs.end() ? nullptr
                                   : std::dynamic_pointer_cast<engine::DisplayObject>(it->second);
  };
  PanelObject quit = ref("quit"), send = ref("send");
  const bool portrait = ASPRAT > 1;
  if (event.phase == "began") {
    // With FULLHGT 2000 the panel rises by 520; in portrait quit moves down 260 inside it, so on
    // screen the icon rises by only 260.
    panel->setY(-0.26 * FULLHGT);
    if (quit && portrait) {
      quit->translate(0, 0.13 * FULLHGT);
      if (send) send->setY(quit->y());
    } else if (quit && send) {
      send->setY(quit->y());
    }
  } else if (event.phase == "editing") {
    panel->fields["comment"] = event.text;
  } else if (event.phase == "ended" || event.phase == "submitted") {
    panel->setY(0);
    if (!portrait) {
      // Without a stored origy the icon's present y is used, which leaves it where it is.
      if (send) send->setY(send->fields.value("origy", send->y()));
    } else if (quit) {
      // Half the way back: both icons end beside the panel's top edge.
      quit->translate(0, -0.065 * FULLHGT);
      if (send) send->setY(quit->y());
    }
    if (QV.display()) engine::giveKeyboard(*QV.display(), nullptr);
  }
  return true;
}

bool showCredits(const engine::TapEvent* event, PanelCallback callBack) {
  (void)event;
  QV.ifButClick();
  QV.remove(QV.pauseGroup);
  // The slot is emptied before the new panel opens, so it no longer refers to the removed window.
  QV.pauseGroup = nullptr;
  if (hideInputs) hideInputs();
  const std::string header = !INFOHEADER.empty() ? INFOHEADER : "Sources and Further Reading\n";
  DescriptionParams p;
  p.text = header + creditsMessage;
  p.xloc = WIDTH / 2;
  p.yloc = HEIGHT / 2;
  p.width = 0.95 * FULLWID;
  p.height = 0.9 * HEIGHT;
  p.fsize = 36;
  p.color = {0.3, 0.3, 0.3};
  p.help = true;
  p.callBack = std::move(callBack);
  QV.descriptionMessage(p);
  return true;
}

} // namespace common

// A debounce timer still waiting is not cancelled; it captures nothing and only sets the flag to
// false again.
void common::resetTextInputGlobals() {
  inputField.reset();
  INPUTFSIZE.reset();
  submitDebounce = false;
}
