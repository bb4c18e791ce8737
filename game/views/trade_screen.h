// The product trade screen "product_menu": one country's surplus product by product, every
// country's surplus as bars, and its trade balance in millions.
#pragma once

#include <memory>
#include <string>

#include "engine/display/scene.h"

namespace views {

std::shared_ptr<engine::Scene> makeTradeScreenScene();

// What the views ask of other parts of the game; the app implements it and hands it in with
// setViewPort when it composes the game.
class ViewPort {
public:
  virtual ~ViewPort() = default;
  // The context help of a screen ("balance" for the trade screen).
  virtual void showContextHelp(const std::string& context) = 0;
};
// Hands in the port (nullptr: none). Used before the app handed it in, it ends the program.
void setViewPort(ViewPort* port);
ViewPort& viewPort();

} // namespace views
