// The one table of the game's scenes, by name.
#pragma once

#include <memory>
#include <vector>

#include "engine/display/scene.h"

namespace app {

struct SceneEntry {
  const char* name;
  std::shared_ptr<engine::Scene> (*make)();
};

// Every scene the game can go to; each screen library adds its own lines.
const std::vector<SceneEntry>& sceneTable();

// Registers every scene of the table whose name is not registered yet.
void registerScenes(engine::Scenes& scenes);

} // namespace app
