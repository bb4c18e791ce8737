// The catastrophe card overlay: background, title, texts beside the card, picture and exit.
#include "game/views/card_overlay.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "common/core/app_vars.h"
#include "common/core/metrics.h"
#include "common/core/settings.h"
#include "common/ui/qv.h"
#include "engine/display/display.h"
#include "engine/runtime/ascii.h"
#include "game/views/editor_look.h"

using namespace common::layout;

namespace views {
namespace {

// Builds the full-screen card overlay as one group and hands it to the caller, who inserts it and
// later removes it. showCard lays out background, title and texts around the card, and two checks
// on the record steer it: allDigits decides between picture and grey placeholder, lowersPopulation
// whether the right-hand text appears. Taps on the card and on the exit icon both end in the
// caller's return function.
bool allDigits(const std::string& s) {
  return !s.empty() &&
         std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

// Whether one of the card's effects lowers the population: only then is the text on lost tax
// income true (a card can also raise it).
bool lowersPopulation(const std::string& subtopic) {
  // Effects are separated by semicolons, and both words must stand in the same one: "Population
  // decrease;Tax up" gives true, "Population increase;Investment decrease" gives false. An empty
  // text or a trailing semicolon yields one empty item, which matches nothing.
  size_t start = 0;
  while (start <= subtopic.size()) {
    size_t end = subtopic.find(';', start);
    if (end == std::string::npos) end = subtopic.size();
    const std::string item = engine::asciiLower(subtopic.substr(start, end - start));
    if (item.find("population") != std::string::npos &&
        (item.find("decrease") != std::string::npos || item.find("reduce") != std::string::npos))
      return true;
    start = end + 1;
  }
  return false;
}

common::Json recordJson(const model::CardRecord& c) {
  return {{"topic", c.topic},   {"subtopic", c.subtopic}, {"priority", c.priority},
          {"qrcode", c.qrcode}, {"cardnum", c.cardnum},   {"helper", c.helper}};
}

} // namespace

common::PanelGroup showCard(const model::CardRecord& card, CardReturn ret) {
  engine::Display* dp = QV.display();
  if (!dp) return nullptr;
  engine::Display& d = *dp;
  auto group = std::make_shared<engine::Group>(d.context());
  // With the group at the screen centre, every position below is an offset from there; the title's
  // 50 - 0.5 * FULLHGT is 50 units below the top edge.
  group->setPosition(common::halfW, common::halfH);
  const double cardH = 0.85 * FULLHGT;
  const double cardW = CARDRAT * cardH;

  auto bg = d.makeRoundRect(group, 0, 0, FULLWID, FULLHGT, 50);
  bg->setFillTint(0, 0, 0);
  takeEveryTouch(bg);

  auto title = d.makeText(group, {.text = "CATASTROPHE!",
                                  .y = 50 - 0.5 * FULLHGT,
                                  .font = labelFontR,
                                  .fontSize = 60,
                                  .align = engine::Align::center});
  title->setFillTint(0.8, 0.8, 0.8);

  // One offset serves both sides, -s for the left text and s for the right. With FULLWID 1000 it
  // is 300 when ASPRAT is below 0.6, otherwise 350.
  const double s = common::ASPRAT < 0.6 ? 0.3 * FULLWID : 0.35 * FULLWID;
  auto left = d.makeText(
      group, {.text = "Catastrophes affect all countries equally except for differences in "
                      "mitigating effects (lower left). \n\nEach catastrophe lasts only one "
                      "round.\n\nEffects are larger on more robust economies.",
              .x = -s,
              .width = 0.24 * FULLWID,
              .font = labelFontR,
              .fontSize = 42});
  group->refs["left"] = left;

  engine::DisplayRef face;
  // The number goes into the file name as text, so "07" asks for cards/Velbora_07.jpg with its
  // zero kept. An empty number also takes the grey branch.
  if (allDigits(card.cardnum)) {
    face = d.makeImage(group, "cards/Velbora_" + card.cardnum + ".jpg", engine::Dir::resource,
                       cardW, cardH);
  } else {
    QV.console("card: no picture for card number \"" + card.cardnum + "\"");
    auto grey = d.makeRect(group, 0, 0, cardW, cardH);
    grey->setFillTint(0.5, 0.5, 0.5);
    face = grey;
  }
  group->refs["card"] = face;
  QV.console("card: " + common::encodeJson(recordJson(card)));

  if (lowersPopulation(card.subtopic)) {
    auto right = d.makeText(group, {.text = "Decreased population reduces tax income (thus "
                                            "reducing investments) and consumer spend.",
                                    .x = s,
                                    .width = 0.21 * FULLWID,
                                    .font = labelFontR,
                                    .fontSize = 42});
    group->refs["right"] = right;
  }

  auto exit = d.makeImage(group, "common/pics/exit.png", engine::Dir::resource, 150, 150);
  // CORNERS is in screen coordinates, so halfH is taken off to get an offset within the centred
  // group.
  exit->setPosition(cardW / 2 + 90, common::CORNERS[1][1] + 95 - common::halfH);
  group->refs["exit"] = exit;
  // The lambda holds its own copy of ret, which outlives this call. The tap is reported as handled
  // even when ret is empty or returns false.
  auto call = [ret](const engine::TapEvent& e) {
    if (ret) ret(e);
    return true;
  };
  face->addTapListener(call);
  exit->addTapListener(call);
  return group;
}

} // namespace views
