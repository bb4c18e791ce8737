// The views library's shared overlay slot, the calculation overlay and the helpers of every view.
#include "game/views/views.h"

#include <cmath>

#include "common/core/metrics.h"
#include "common/ui/panels/button_looks.h"
#include "common/ui/panels/panel_util.h"
#include "common/ui/qv.h"
#include "engine/display/display.h"
#include "game/model/blackboard.h"
#include "game/views/economy_view.h"
#include "game/views/overlays.h"

using model::BB;

namespace views {

common::PanelGroup pmodel;

void insertInScene(const engine::GroupRef& group) {
  engine::Display* d = QV.display();
  if (!d || !group) return;
  auto& scenes = d->scenes();
  // The stage takes the group both when no scene is current and when the current name yields no
  // scene.
  if (auto scene = scenes.current().empty() ? nullptr : scenes.scene(scenes.current()))
    scene->view()->insert(group);
  else
    d->stage()->insert(group);
}

common::PanelGroup newPmodel() {
  // The old overlay goes before the display is checked, so the slot ends up empty even when this
  // returns null.
  removePmodel();
  engine::Display* d = QV.display();
  if (!d) return nullptr;
  auto group = d->makeGroup();
  insertInScene(group);
  pmodel = group;
  return group;
}

void removePmodel() { common::clearSlot(pmodel); }

void openCalcOverlay() {
  auto group = newPmodel();
  if (!group) return;
  // This mark lets removeCalcOverlay tell its own group from an editor or picker in the same slot.
  group->fields["calculation"] = true;
  common::PanelGroup mask = QV.maskTouch(1.0);
  // As a child of the group, the mask goes away together with the overlay.
  group->insert(mask);
  BB.APPmask = mask;
}

void calcSpinner(bool on) { QV.spinner(on); }

void removeCalcOverlay() {
  // An editor or picker that took the slot meanwhile keeps it.
  if (pmodel && pmodel->flag("calculation")) {
    // Must run before removePmodel, which empties the slot this test compares with. An APPmask
    // that belongs to another group is left alone.
    if (auto m = common::asDisplay(BB.APPmask); m && m->parent() == pmodel) BB.APPmask = nullptr;
    removePmodel();
  }
  // Runs even when the slot holds something else, so the spinner never outlives the calculation.
  QV.spinner(false);
}

// Call it before adding the overlay's own content: the cover lands on top of whatever the group
// already holds.
void addBlocker(engine::Display& d, const engine::GroupRef& group) {
  auto cover = d.makeRect(group, common::WIDTH / 2, common::HEIGHT / 2, common::FULLWID * 1.2,
                          common::FULLHGT * 1.2);
  cover->setAlpha(0);
  // The cover is fully transparent, so it has to ask for touches explicitly.
  cover->setTakesHiddenTouches(true);
  cover->addTouchListener([](const engine::TouchEvent&) { return true; });
  cover->addTapListener([](const engine::TapEvent&) { return true; });
}

engine::TextRef viewLabel(engine::Display& d, const engine::GroupRef& g, const std::string& text,
                          double x, double y, const std::string& font, double size,
                          engine::Align align, double width) {
  auto t = d.makeText(g, {.text = text,
                          .x = x,
                          .y = y,
                          .width = width,
                          .font = font,
                          .fontSize = size,
                          .align = align});
  // The pivot moves to the aligned edge: right-aligned text at x 500 ends at 500, left-aligned
  // text starts there. Centred text keeps the default pivot.
  if (align == engine::Align::right) t->setPivotX(1);
  if (align == engine::Align::left) t->setPivotX(0);
  return t;
}

engine::Color appColour(std::string_view name) {
  const model::RGB* c = model::lookup(BB.appColors, name);
  return c ? engine::Color{(*c)[0], (*c)[1], (*c)[2], 1} : engine::Color{1, 1, 1, 1};
}

engine::ButtonOptions doneButtonOptions(double x, double y, const engine::Color& fill) {
  return common::roundedButton(x, y, 300, 150, "Done", common::labelFontB, 68, {fill, fill});
}

std::string numText(double value) {
  if (std::isnan(value)) return "";
  double r = QV.decimalPlaces(value, 1);
  // -0.04 rounds to -0, which equals 0 in the test and is replaced by plain 0.
  if (r == 0) r = 0; // -0 prints as "0"
  return str(r);
}

void resetViews() {
  // Slots of an earlier display are only forgotten: their objects went with that display.
  pmodel = nullptr;
  graphSet = nullptr;
  tbGroup = nullptr;
  econGroup = nullptr;
  model::ECONONLY = false;
}

} // namespace views
