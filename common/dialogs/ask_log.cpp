// The crash-report consent page.
#include "common/dialogs/ask_log.h"

#include "common/metrics.h"
#include "common/qv.h"
#include "common/settings.h"
#include "engine/widgets/button.h"

// Shows a full-screen page that asks whether crash reports may be sent, and stores the answer.
// askLog() lays out the backdrop, icon, texts and two buttons, while consentButton() gives each
// button the handler that removes the page and records the choice. The name in displayName
// outlives the page, so later pages use it until resetAskLogGlobals() empties it.
std::optional<std::string> displayName;

void common::resetAskLogGlobals() { displayName.reset(); }

namespace common {

void consentButton(engine::Display& d, const PanelGroup& page, const ConsentButton& b) {
  engine::ButtonOptions o;
  o.y = b.y;
  o.width = b.width;
  o.height = 141;
  o.shape = engine::ButtonShape::roundedRect;
  o.cornerRadius = 20;
  o.strokeWidth = 1;
  o.fill = {b.fill, {0.7, 0.7, 0.7, 0.4}};
  o.label = b.label;
  o.font = labelFontR;
  o.fontSize = b.fontSize;
  o.labelColor = {{1, 1, 1, 1}, {1, 1, 1, 1}};
  // The button lives inside the page, so a strong reference in its handler would make a cycle that
  // keeps the page alive after removal.
  std::weak_ptr<engine::Group> weak = page;
  // allow is copied because b is often a temporary that is gone long before the button is
  // released.
  o.onRelease = [weak, allow = b.allow](const engine::ButtonEvent&) {
    if (auto p = weak.lock()) p->removeSelf();
    lobal.set("allowLog", allow);
    lobal.set("checkAllow", true);
    // Called after both settings are set, so one save covers the answer and the mark that it was
    // given.
    saveDefaults();
    return true;
  };
  engine::Button::create(d, page, o);
}

PanelGroup askLog(engine::Display& d) {
  auto page = d.newGroup();
  // Puts the page's origin at the screen centre, so the top edge is at -0.5 * FULLHGT and the
  // bottom edge at 0.5 * FULLHGT.
  page->setPosition(halfW, halfH);
  auto back = d.newRoundedRect(page, 0, 0, FULLWID, FULLHGT, 10);
  back->setFillColor(1, 1, 1);
  // The backdrop answers taps and touches with true, keeping them from whatever lies beneath the
  // page.
  back->addTapListener([](const engine::TapEvent&) { return true; });
  back->addTouchListener([](const engine::TouchEvent&) { return true; });

  const std::string icon = "Icon.png";
  // The icon is optional: without the file the page is built with no image.
  if (std::filesystem::exists(d.runtime().folders().path(icon, engine::Dir::resource))) {
    auto img = d.newImage(page, icon, engine::Dir::resource, 200, 200);
    img->setPosition(-0.5 * FULLWID + 140, -0.5 * FULLHGT + 140);
  }
  auto title = d.newText(page, {.text = displayName.value_or("This app"),
                                .x = 0,
                                .y = -0.5 * FULLHGT + 150,
                                .font = labelFontR,
                                .fontSize = 80,
                                .align = engine::Align::center});
  title->setFillColor(0, 0, 0);
  // Must come before the intro text, which dereferences displayName.
  if (!displayName) displayName = QV.appName;

  auto intro = d.newText(page, {.text = "'" + *displayName + "'" +
                                        " would like to send the developer notice of any severe "
                                        "errors -- a crash or freeze.",
                                .x = 0,
                                .y = -0.3 * FULLHGT,
                                .width = 0.8 * FULLWID,
                                .font = labelFontR,
                                .fontSize = 72,
                                .align = engine::Align::center});
  intro->setFillColor(0, 0, 0);
  auto scope = d.newText(
      page, {.text = "No personal information or any unique device-specific identification will be "
                     "shared, only technical information about the severe bug.\n\nThis permission "
                     "is optional, will not affect the performance of the app.",
             .x = 0,
             .y = ASPRAT < 0.6 ? -50.0 : 30.0,
             .width = 0.8 * FULLWID,
             .font = labelFontB,
             .fontSize = 62,
             .align = engine::Align::center});
  scope->setFillColor(0, 0, 0);

  // The centres are 282 and 112.8 above the bottom edge, 169.2 apart; with buttons 141 high that
  // leaves a gap of 28.2.
  consentButton(d, page, {"ALLOW", 0.5 * FULLHGT - 282, 0.5 * WIDTH, {0, 0.6, 0, 1}, true});
  consentButton(d, page,
                {"DO NOT ALLOW", 0.5 * FULLHGT - 112.8, 0.5 * WIDTH, {0.8, 0, 0, 1}, false});
  return page;
}

} // namespace common
