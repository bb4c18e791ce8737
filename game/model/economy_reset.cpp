// The economy reset of the persisted coefficients, the slider range and a small text helper.
#include <cctype>

#include "common/core/app_vars.h"
#include "common/core/diagnostics/analytics.h"
#include "common/core/qv.h"
#include "common/core/settings.h"
#include "engine/runtime/runtime.h"
#include "game/model/app_utils.h"
#include "game/model/model_ui.h"

namespace model::utils {

// Returns the persisted settings to the BALANCES values and decade 1, marks every slider for reset
// and saves; resetAll does this for a finished press and goes to the menu.
void resetEconomy() {
  for (const auto& [key, value] : common::BALANCES.items())
    common::lobal.set(key, value);
  for (auto& [name, flag] : common::resetSliders)
    flag = true;
  common::lobal.set("decade", 1);
  common::appAnalytics.sendEvent("Reset", "Start", std::string("Economics"));
  saveDefaults();
}

bool resetAll(const engine::Event& event) {
  // A touch counts only once its phase is "ended", while a "tap" counts whatever its phase.
  if (event.text("phase") != "ended" && event.name != "tap") return true;
  resetEconomy();
  if (engine::Runtime* rt = QV.runtime()) {
    rt->callLater(50, [](const engine::TimerEvent&) {
      if (BB.ui) BB.ui->removePauseGroup();
    });
  }
  if (BB.ui) BB.ui->showScene("menu");
  return true;
}

std::string titleCase(std::string str) {
  // Only a first letter from a to z changes: "new game" gives "New game".
  if (!str.empty() && str[0] >= 'a' && str[0] <= 'z')
    str[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(str[0])));
  return str;
}

} // namespace model::utils
