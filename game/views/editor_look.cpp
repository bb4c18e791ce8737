// Palette colours, touch-taking backdrops and tax row labels of the editor and its kin.
#include "game/views/editor_look.h"

#include <cctype>

#include "common/core/metrics.h"
#include "common/ui/qv.h"
#include "game/model/blackboard.h"
#include "game/views/views.h"

namespace views {

common::PanelGroup openFrame(engine::Display& d, std::string_view colour) {
  auto group = newPmodel();
  if (!group) return nullptr;
  auto mask = QV.maskTouch(0.01);
  // Index 0 puts the mask beneath everything else in the group.
  group->insert(0, mask);
  model::BB.APPmask = mask;
  auto bg =
      d.makeRoundRect(group, common::halfW, common::halfH, common::FULLWID, common::FULLHGT, 50);
  bg->setFillTint(appColour(colour));
  takeEveryTouch(bg);
  return group;
}

void takeEveryTouch(const engine::DisplayRef& obj) {
  obj->addTouchListener([](const engine::TouchEvent&) { return true; });
  obj->addTapListener([](const engine::TapEvent&) { return true; });
}

void fitWidth(const engine::TextRef& text, double maxWidth) {
  // Width does not follow font size exactly, so the result is measured again, up to four times.
  // The 0.98 aims slightly low: size 40 at 200 wide for a limit of 150 becomes 29.4. A width of 0
  // returns early and avoids the division.
  for (int i = 0; i < 4; ++i) {
    const double w = text->textSize().x;
    if (w <= maxWidth || w <= 0) return;
    text->setFontSize(text->style().fontSize * maxWidth / w * 0.98);
  }
}

std::string upper(std::string_view text) {
  std::string s(text);
  // toupper is undefined for negative values, hence the cast to unsigned char.
  for (auto& ch : s)
    ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return s;
}

std::string taxRowLabel(model::TaxKind kind) {
  std::string s = upper(model::Vocabulary::label(kind));
  // Capitals come first, so "tax" in any case is found.
  for (size_t at; (at = s.find("TAX")) != std::string::npos;)
    s.erase(at, 3);
  return s;
}

} // namespace views
