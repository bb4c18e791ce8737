// The product trade screen "product_menu": one country's surplus product by product, every
// country's surplus as bars, and its trade balance in millions.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/display/scene.h"

namespace views {

std::shared_ptr<engine::Scene> makeTradeScreenScene();

// Screens of other parts of the game that the views open; unset, a tap writes "not built yet: "
// and the name.
struct ViewHooks {
  // The context help of a screen ("balance" for the trade screen).
  std::function<void(const std::string& context)> showContextHelp;
};
ViewHooks& viewHooks();
void resetViewHooks();

} // namespace views
