// The one table of the game's scenes: one line per screen, each naming its library's factory.
#include "app/scenes.h"

#include "game/board/home.h"
#include "game/board/menu.h"
#include "game/views/economy_view.h"

namespace app {

const std::vector<SceneEntry>& sceneTable() {
  static const std::vector<SceneEntry> table = {
      // One line per scene: {"name", library::makeNameScene},
      {"balance", views::makeBalanceScene},
      {"home", board::makeHomeScene},
      {"menu", board::makeMenuScene},
  };
  return table;
}

void registerScenes(engine::Scenes& scenes) {
  // A name registered before start-up (a test's stand-in) keeps its scene.
  for (const SceneEntry& e : sceneTable())
    if (!scenes.registered(e.name)) scenes.registerScene(e.name, e.make);
}

} // namespace app
