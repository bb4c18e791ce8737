// The back key's order: overlays first, then the scene to return to, or the end of the app.
#include "common/ui/keys/back_key.h"

#include <algorithm>

#include "common/ui/qv.h"
#include "common/ui/qv_panels.h"
#include "engine/display/display.h"

namespace common {
// Turns the release of the back key into one of three actions: close the open overlays, end the
// app, or show another scene. Each overlay is reached through a slot, a pair of functions bound to
// a global reference, so onKey can test and empty them without knowing their types. The scene
// names are optional globals that an app may set beforehand; onKey fills in two of them when they
// are unset.
std::optional<std::string> BACKSCENE;
std::optional<std::string> APPbackScene;
std::optional<std::vector<std::string>> QVblankScenes;
engine::ObjectRef QVmessageGroup, QVhelpGroup, QValertGroup, cleanup;
engine::ObjectRef APPdetailsGroup, APPsettingsGroup, APPeditGroup;
} // namespace common

void common::resetBackKeyGlobals() {
  BACKSCENE.reset();
  APPbackScene.reset();
  QVblankScenes.reset();
}

namespace common {

// Both functions capture the variable itself, not its present value, so it must outlive the slot.
// An object already removed counts as closed; a reference that is no display object counts as open
// and is merely set to null.
OverlaySlot objectSlot(engine::ObjectRef& ref) {
  return {[&ref] {
            auto obj = std::dynamic_pointer_cast<engine::DisplayObject>(ref);
            return ref != nullptr && !(obj && obj->removed());
          },
          [&ref] {
            if (auto obj = std::dynamic_pointer_cast<engine::DisplayObject>(ref)) obj->discard();
            ref = nullptr;
          }};
}

// Walks up the parents to the stage, so an object in a detached group, or the stage itself, gives
// false.
bool shownOn(engine::Display& display, const engine::ObjectRef& obj) {
  auto o = std::dynamic_pointer_cast<engine::DisplayObject>(obj);
  if (!o || o->removed()) return false;
  for (auto p = o->parent(); p; p = p->parent())
    if (p == display.stage()) return true;
  return false;
}

std::vector<OverlaySlot> backKeySlots() {
  return {objectSlot(QVpauseGroup),    objectSlot(QVmessageGroup),   objectSlot(QVhelpGroup),
          objectSlot(APPdetailsGroup), objectSlot(APPsettingsGroup), objectSlot(APPeditGroup),
          objectSlot(QValertGroup),    objectSlot(cleanup),          slotOf(QVYNgroup),
          objectSlot(QV.pauseGroup),   objectSlot(QV.messageGroup),  objectSlot(QV.helpGroup),
          objectSlot(QV.alertGroup)};
}

BackKey::BackKey(engine::Display& display, std::vector<OverlaySlot> slots, bool simulator)
    : endApp([&display] { display.runtime().quit(); }), display_(display), slots_(std::move(slots)),
      simulator_(simulator) {}

BackKey::~BackKey() {
  // The bus handler captures this, so it has to be taken off before the object goes.
  if (listener_) display_.runtime().bus().stopListening(listener_);
}

void BackKey::install(bool apple) {
  // A nonzero id means already registered; a second call would otherwise handle each key twice.
  if (apple || listener_) return;
  listener_ = display_.runtime().bus().listenFor(
      engine::keyEventName, [this](const engine::Event& e) { return onKey(e); });
}

bool BackKey::onKey(const engine::Event& event) {
  const std::string key = event.text("keyName");
  if (event.text("phase") != "up") return false;
  // The left arrow stands in for the back key on the desktop, except while typing.
  const bool left = simulator_ && key == "left" && !display_.textFocus();
  if (key != "back" && !left) return false;

  // Filled in only when unset, so a scene chosen by the app before the first back key is kept.
  if (!BACKSCENE) BACKSCENE = "menu";
  if (!QVblankScenes) QVblankScenes = std::vector<std::string>{};

  engine::Scenes& scenes = display_.scenes();
  const std::string current = scenes.current();
  std::shared_ptr<engine::Scene> scene = current.empty() ? nullptr : scenes.scene(current);

  const bool anyOpen = std::any_of(slots_.begin(), slots_.end(),
                                   [](const OverlaySlot& s) { return s.held && s.held(); });
  if (anyOpen) {
    QV.console("removing all");
    // held is asked again for each slot, since clearing one may already have removed the object
    // another refers to.
    for (auto& s : slots_)
      if (s.held && s.held() && s.clear) s.clear();
    // A scene that a text field had lifted comes back down.
    if (scene && scene->view()) scene->view()->setY(0);
    if (std::find(QVblankScenes->begin(), QVblankScenes->end(), current) != QVblankScenes->end())
      scenes.showScene("menu");
  } else if (current == *BACKSCENE || current == "home") {
    // Reached only with no overlay open, so on the first screen one press closes the windows and
    // the next ends the app.
    if (endApp) endApp();
  } else {
    scenes.showScene(APPbackScene ? *APPbackScene : *BACKSCENE);
  }
  return true;
}

} // namespace common
