// Browser address check.
#include "engine/native/browser.h"

#include "engine/net/url_policy.h"
#include "engine/runtime/log.h"

namespace engine {

bool Browser::openURL(const std::string& url) {
  // Checked before the opener is called, so a refused address never reaches the system. The two
  // warnings tell refusal from failure.
  if (!isBrowsableUrl(url)) {
    log::logger("engine").warn("openURL refused: " + url);
    return false;
  }
  if (!opener_->open(url)) {
    log::logger("engine").warn("openURL failed: " + url);
    return false;
  }
  return true;
}

} // namespace engine
