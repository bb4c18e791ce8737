// The library's crash-report consent screen.
#include "common/services/reports/allow_log.h"

#include "common/core/metrics.h"
#include "common/services/i18n.h"
#include "common/services/reports/ask_log.h"
#include "common/ui/qv.h"
#include "engine/display/display.h"

using common::FULLHGT;

namespace allowLog {

namespace {

// Builds the consent page from shared helpers: consentPage makes the cover, consentText the
// question and its scope, consentButton the two answers. stackClear comes last, because it moves
// and shrinks texts by their finished heights. Each string is the translation once localisation is
// defined, else the English given beside its key. Places are measured from the page's centre, so a
// negative y lies above it.
std::string localised(const std::string& key, const std::string& english) {
  return common::i18n.defined() ? L(key) : english;
}
} // namespace

common::PanelGroup askLog(engine::Display& d) {
  auto page = common::consentPage(d);
  const bool narrow = common::ASPRAT < 0.6;
  auto question = common::consentText(
      d, page,
      localised("ask_allow1", "This app would like to send the developer notice of any severe "
                              "errors -- a crash or freeze."),
      -0.3 * FULLHGT, common::labelFontR, 72);
  auto scope = common::consentText(
      d, page,
      localised("ask_allow2", "No personal information or any unique device-specific "
                              "identification will be shared, only technical information about "
                              "the severe bug."),
      narrow ? -50.0 : 30.0, common::labelFontB, 72);

  // Centre of the lower button. The upper one sits 200 higher, which leaves 59 between two buttons
  // 141 high.
  const double lower = 0.5 * FULLHGT - (narrow ? 140 : 230);
  const double labelSize = common::LANG == "fa" ? 90 : 52;
  common::consentButton(d, page,
                        {localised("ALLOW", "ALLOW"),
                         lower - 200,
                         0.5 * common::WIDTH,
                         {0, 0.6, 0, 1},
                         true,
                         labelSize});
  common::consentButton(d, page,
                        {localised("DO NOT ALLOW", "DO NOT ALLOW"),
                         lower,
                         0.5 * common::WIDTH,
                         {0.8, 0, 0, 1},
                         false,
                         labelSize});
  // 70.5 is half a button's height, so the texts must end above the top edge of ALLOW: with
  // FULLHGT 2000 on a narrow screen, lower is 860 and the limit 589.5.
  common::stackClear({question, scope}, -0.5 * FULLHGT, lower - 200 - 70.5);
  return page;
}

} // namespace allowLog
