// The library's crash-report consent screen.
#include "common/dialogs/allow_log.h"

#include <algorithm>

#include "common/dialogs/ask_log.h"
#include "common/i18n.h"
#include "common/metrics.h"
#include "common/qv.h"
#include "engine/display/display.h"

namespace allowLog {

namespace {

// Builds the crash-report question in the app's language, with localised() choosing each wording
// and the shared consent helpers making the page, texts and buttons. The buttons are placed
// upwards from the bottom edge, and keepClear() then fits the second text between the question and
// the upper button. It has to run last, because it measures both texts as laid out.
const double GAP = 10;

// A long scope text (several lines on a wide-margin screen, or a long translation) would run
// under the buttons: it moves up as far as the question allows, then gets smaller.
void keepClear(engine::Text& t, double top, double bottom) {
  // Shrinks only while the text is taller than the whole gap. From 72 the sizes are 68, 64 and so
  // on to 40, the smallest.
  for (double size = t.style().fontSize; t.height() > bottom - top && size > 40; size -= 4)
    t.setFontSize(size - 4);
  const double half = 0.5 * t.height();
  // y is the text's centre. With top 0, bottom 100, height 60 and y 80, the lower edge is 110, so
  // y becomes max(30, 70) = 70.
  if (t.y() + half > bottom) t.setY(std::max(top + half, bottom - half));
}

std::string localised(const std::string& key, const std::string& english) {
  return common::i18n.defined() ? L(key) : english;
}
} // namespace

common::PanelGroup askLog(engine::Display& d) {
  auto page = common::consentPage(d);
  const bool narrow = ASPRAT < 0.6;
  auto question = common::consentText(
      d, page,
      localised("ask_allow1", "This app would like to send the developer notice of any severe "
                              "errors -- a crash or freeze."),
      -0.3 * FULLHGT, labelFontR, 72);
  auto scope = common::consentText(
      d, page,
      localised("ask_allow2", "No personal information or any unique device-specific "
                              "identification will be shared, only technical information about "
                              "the severe bug."),
      narrow ? -50.0 : 30.0, labelFontB, 72);

  const double lower = 0.5 * FULLHGT - (narrow ? 140 : 230);
  const double labelSize = LANG == "fa" ? 90 : 52;
  common::consentButton(
      d, page,
      {localised("ALLOW", "ALLOW"), lower - 200, 0.5 * WIDTH, {0, 0.6, 0, 1}, true, labelSize});
  common::consentButton(d, page,
                        {localised("DO NOT ALLOW", "DO NOT ALLOW"),
                         lower,
                         0.5 * WIDTH,
                         {0.8, 0, 0, 1},
                         false,
                         labelSize});
  // 70.5 is half the 141 button height set in consentButton(), so the limit is the upper button's
  // top edge less GAP.
  keepClear(*scope, question->y() + 0.5 * question->height() + GAP, lower - 200 - 70.5 - GAP);
  return page;
}

} // namespace allowLog
