// The developer-device check, developer mode by its code, and the on-screen debug line.
#include "common/ui/comm/developer.h"

#include <algorithm>

#include "common/core/metrics.h"
#include "common/core/settings.h"
#include "common/ui/comm/comm.h"
#include "common/ui/qv.h"
#include "engine/display/display.h"
#include "engine/runtime/runtime.h"

namespace comm {

namespace {

// What turning developer mode on stores; its wording carries no meaning.
const char* const DEVELOPER_MARKER = "chief-scientist";

// The static lives inside the function, so it is built on first use. An empty optional means "not
// worked out yet", which differs from a stored false.
std::optional<bool>& cachedIsrhv() {
  static std::optional<bool> v;
  return v;
}

} // namespace

bool isrhv() {
  std::optional<bool>& v = cachedIsrhv();
  // A call made before QV has a runtime stores false too, and that answer stays until
  // resetDeveloper, as it does after a change of the configured list.
  if (!v) {
    engine::Runtime* rt = QV.runtime();
    const std::string id = rt ? rt->system().deviceId : "";
    const auto& list = config().developer.devices;
    v = !id.empty() && std::find(list.begin(), list.end(), id) != list.end();
  }
  return *v;
}

void resetDeveloper() { cachedIsrhv().reset(); }

bool developerMode() { return common::lobal.has("realuser"); }

const std::string& developerTag() { return config().developer.modeCode; }

bool isDeveloperModeCode(const std::string& text) {
  const std::string& code = developerTag();
  // Without the emptiness test, blank input would trim to the same empty text as a missing code
  // and match it. Only the input is trimmed, not the code.
  return !code.empty() && QV.trim(text) == code;
}

void turnOnDeveloperMode() {
  common::lobal.set("realuser", DEVELOPER_MARKER);
  saveDefaults();
}

void debmessaging(engine::Display& display, const DebugLineOptions& options) {
  if (!(developerMode() || isrhv() || options.isrhv)) return;
  engine::TextOptions t;
  t.text = "messages";
  t.font = common::altFontR;
  t.fontSize = 32;
  auto text = display.makeText(nullptr, t);
  // One level feeds all three channels, so the default 1.0 gives white.
  const double grey = options.QVdebugFColor.value_or(1.0);
  text->setFillTint(grey, grey, grey);
  // By default the line is centred, 40 units above HEIGHT + HEXTRA.
  const auto pos = options.DEBLOC.value_or(
      std::pair<double, double>{common::halfW, common::HEIGHT + common::HEXTRA - 40});
  text->setPosition(pos.first, pos.second);
  QV.QVconsoleMessages = text;
  say("putting debug at: " + str(QV.decimalPlaces(pos.first, 0)) + ":" +
      str(QV.decimalPlaces(pos.second, 0)));
}

} // namespace comm
