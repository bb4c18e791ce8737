// Browser address check.
#include "engine/native/browser.h"

#include "engine/net/url_policy.h"

namespace engine {

bool Browser::openURL(const std::string& url) {
  if (!isBrowsableUrl(url)) {
    writeConsole(log_, "openURL refused: " + url);
    return false;
  }
  if (!opener_->open(url)) {
    writeConsole(log_, "openURL failed: " + url);
    return false;
  }
  return true;
}

} // namespace engine
