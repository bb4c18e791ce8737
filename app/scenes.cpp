// The one table of the game's scenes: one line per screen, each naming its library's factory.
#include "app/scenes.h"

#include "game/board/home.h"
#include "game/hub/simulate.h"
#include "game/menu/menu.h"
#include "game/views/economy_view.h"
#include "game/views/grid_menus.h"
#include "game/views/role_scenes.h"
#include "game/views/trade_screen.h"

namespace app {

const std::vector<SceneEntry>& sceneTable() {
  static const std::vector<SceneEntry> table = {
      // One line per scene: {"name", library::makeNameScene},
      {"balance", views::makeBalanceScene},
      {"country_menu", board::makeCountryMenuScene},
      {"home", board::makeHomeScene},
      {"menu", board::makeMenuScene},
      {"product_menu", views::makeTradeScreenScene},
      {"fiscal", views::makeFiscalScene},
      {"fedres", views::makeFedresScene},
      {"legislation", views::makeLegislationScene},
      {"power", views::makePowerScene},
      {"unions", views::makeUnionsScene},
      {"corporates", views::makeCorporatesScene},
      {"policy_menu", views::makePolicyMenuScene},
      {"global_menu", views::makeGlobalMenuScene},
      {"product_menu_all", views::makeProductMenuAllScene},
      {"simulate", board::makeSimulateScene},
  };
  return table;
}

void registerScenes(engine::Scenes& scenes) {
  // A name registered before start-up (a test's stand-in) keeps its scene.
  for (const SceneEntry& e : sceneTable())
    if (!scenes.registered(e.name)) scenes.registerScene(e.name, e.make);
}

} // namespace app
