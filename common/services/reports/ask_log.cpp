// The crash-report consent page.
#include "common/services/reports/ask_log.h"

#include <algorithm>

#include "common/core/metrics.h"
#include "common/core/settings.h"
#include "common/ui/panels/button_looks.h"
#include "common/ui/qv.h"
#include "engine/widgets/button.h"

namespace common {
// Builds the consent page and the pieces it shares with other consent screens: the cover, wrapped
// texts, answer buttons and a layout pass that keeps texts apart. askLog puts everything into one
// group centred on the content area, then calls stackClear once the title and texts exist, since
// it needs their heights. A button's release removes the page, stores the answer in the settings
// and saves them.
std::optional<std::string> displayName;
} // namespace common

void common::resetAskLogGlobals() { displayName.reset(); }

namespace common {

void stackClear(const std::vector<std::shared_ptr<engine::Text>>& texts, double top,
                double bottom) {
  const double GAP = 10;
  auto total = [&] {
    // One gap above each text and one below the last, hence size + 1.
    double h = GAP * (static_cast<double>(texts.size()) + 1);
    for (const auto& t : texts)
      h += t->height();
    return h;
  };
  // Each pass takes 4 off every font still above 40 and measures again. A text at 72 stops at 40,
  // one at 62 stops at 38. When nothing can shrink any more the loop ends, even if the texts are
  // still too tall.
  for (bool shrank = true; total() > bottom - top && shrank;) {
    shrank = false;
    for (const auto& t : texts)
      if (t->style().fontSize > 40) {
        t->setFontSize(t->style().fontSize - 4);
        shrank = true;
      }
  }
  double below = 0; // the heights still to place under the current text
  for (const auto& t : texts)
    below += t->height() + GAP;
  double floor = top + GAP;
  for (const auto& t : texts) {
    const double h = t->height();
    below -= h + GAP;
    // The lowest centre that still leaves room for the texts after this one. Two texts 100 high
    // between 0 and 300: the first may go down to 130, the second to 240.
    const double lowest = bottom - GAP - below - 0.5 * h;
    // The upper limit wins over the lower one, so texts that cannot all fit run past `bottom`
    // instead of overlapping each other.
    const double y = std::max(floor + 0.5 * h, std::min(t->y(), lowest));
    t->setY(y);
    floor = y + 0.5 * h + GAP;
  }
}

PanelGroup consentPage(engine::Display& d) {
  auto page = d.makeGroup();
  // Children are placed relative to this centre: the top edge is -0.5 * FULLHGT, the bottom edge
  // 0.5 * FULLHGT.
  page->setPosition(halfW, halfH);
  auto back = d.makeRoundRect(page, 0, 0, FULLWID, FULLHGT, 10);
  back->setFillTint(1, 1, 1);
  back->addTapListener([](const engine::TapEvent& e) { return QV.dummy(e); });
  // Touches are separate events from taps, so the cover needs a listener for each.
  back->addTouchListener([](const engine::TouchEvent&) { return true; });
  return page;
}

std::shared_ptr<engine::Text> consentText(engine::Display& d, const PanelGroup& page,
                                          const std::string& text, double y,
                                          const std::string& font, double size) {
  auto t = d.makeText(page, {.text = text,
                             .x = 0,
                             .y = y,
                             .width = 0.8 * FULLWID,
                             .font = font,
                             .fontSize = size,
                             .align = engine::Align::center});
  t->setFillTint(0, 0, 0);
  return t;
}

void consentButton(engine::Display& d, const PanelGroup& page, const ConsentButton& b) {
  engine::ButtonOptions o = common::roundedButton(0, b.y, b.width, 141, b.label, labelFontR,
                                                  b.fontSize, common::fadesWhenPressed(b.fill));
  o.cornerRadius = 20;
  o.edgeThickness = 1;
  // The button belongs to the page, so a strong pointer in its handler could keep the page alive
  // through its own child.
  std::weak_ptr<engine::Group> weak = page;
  // `allow` is copied because `b` may be a temporary that is gone by the time of the tap. The
  // answer is stored even if the page no longer exists.
  o.whenReleased = [weak, allow = b.allow](const engine::ButtonEvent&) {
    if (auto p = weak.lock()) p->discard();
    lobal.set("allowLog", allow);
    lobal.set("checkAllow", true);
    saveDefaults();
    return true;
  };
  engine::Button::create(d, page, o);
}

PanelGroup askLog(engine::Display& d) {
  auto page = consentPage(d);

  const std::string icon = "Icon.png";
  if (std::filesystem::exists(d.runtime().folders().path(icon, engine::Dir::resource))) {
    auto img = d.makeImage(page, icon, engine::Dir::resource, 200, 200);
    // The centre is 140 from the left and top edges, so the 200 wide icon keeps a margin of 40.
    img->setPosition(-0.5 * FULLWID + 140, -0.5 * FULLHGT + 140);
  }
  auto title = d.makeText(page, {.text = displayName.value_or("This app"),
                                 .x = 0,
                                 .y = -0.5 * FULLHGT + 150,
                                 .font = labelFontR,
                                 .fontSize = 80,
                                 .align = engine::Align::center});
  title->setFillTint(0, 0, 0);
  if (!displayName) displayName = QV.appName;

  auto intro =
      consentText(d, page,
                  "'" + *displayName + "'" +
                      " would like to send the developer notice of any severe errors -- a crash or "
                      "freeze.",
                  -0.3 * FULLHGT, labelFontR, 72);
  auto scope =
      consentText(d, page,
                  "No personal information or any unique device-specific identification will be "
                  "shared, only technical information about the severe bug.\n\nThis permission is "
                  "optional, will not affect the performance of the app.",
                  ASPRAT < 0.6 ? -50.0 : 30.0, labelFontB, 62);

  consentButton(d, page, {"ALLOW", 0.5 * FULLHGT - 282, 0.5 * WIDTH, {0, 0.6, 0, 1}, true});
  consentButton(d, page,
                {"DO NOT ALLOW", 0.5 * FULLHGT - 112.8, 0.5 * WIDTH, {0.8, 0, 0, 1}, false});
  // The texts may use the space from the title's lower edge to the upper edge of ALLOW, whose
  // centre is at 0.5 * FULLHGT - 282 and whose half height is 70.5.
  stackClear({intro, scope}, title->y() + 0.5 * title->height(), 0.5 * FULLHGT - 282 - 70.5);
  return page;
}

} // namespace common
