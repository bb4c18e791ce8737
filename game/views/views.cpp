// The views library's shared overlay slot and its reset.
#include "game/views/views.h"

#include "common/panels/panel_util.h"
#include "common/qv.h"
#include "engine/display/display.h"

namespace views {

common::PanelGroup pmodel;

common::PanelGroup newPmodel() {
  removePmodel();
  engine::Display* d = QV.display();
  if (!d) return nullptr;
  auto group = d->newGroup();
  auto& scenes = d->scenes();
  if (auto scene = scenes.current().empty() ? nullptr : scenes.scene(scenes.current()))
    scene->view()->insert(group);
  pmodel = group;
  return group;
}

void removePmodel() { common::clearSlot(pmodel); }

void resetViews() {
  // A slot of an earlier display is only forgotten: its objects went with that display.
  pmodel = nullptr;
}

} // namespace views
