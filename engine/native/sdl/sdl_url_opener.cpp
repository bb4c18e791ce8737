// The system browser through SDL, which starts the desktop's opener directly (no shell).
#include <SDL.h>

#include "engine/native/browser.h"

namespace engine {

namespace {
class SdlUrlOpener final : public UrlOpener {
public:
  bool open(const std::string& url) override { return SDL_OpenURL(url.c_str()) == 0; }
};
} // namespace

std::unique_ptr<UrlOpener> makeSdlUrlOpener() { return std::make_unique<SdlUrlOpener>(); }

} // namespace engine
