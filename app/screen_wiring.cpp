// The ports between the start screen, settings, help, tour, board, views and request layer.
#include "app/screen_wiring.h"

#include "app/model_bridge.h"
#include "common/ui/comm/comm.h"
#include "common/ui/comm/developer.h"
#include "common/ui/keys/app_hooks.h"
#include "common/ui/qv.h"
#include "common/ui/walkthrough.h"
#include "game/menu/wt_scenes.h"
#include "game/views/card_overlay.h"
#include "game/views/economy_view.h"
#include "game/views/editor.h"

namespace app {

// Turns each port call of a screen into a call on the library that answers it, keeping no state
// but the bridge reference. wireScreens hands the address of one ScreenLinks to five ports, so
// that object must stay alive until unwireScreens has set them back to null.
ScreenLinks::ScreenLinks(ModelBridge& bridge) : bridge_(bridge) {}

void ScreenLinks::viewState(int country) { views::viewCountry(country); }

// The board's economic model is read only: its event carries no `action`.
void ScreenLinks::prioritiesModel() {
  engine::TapEvent e;
  views::prioritiesModel(&e);
}

void ScreenLinks::showContextHelp(const std::string& context) {
  board::showContextHelpFor(context);
}

engine::GroupRef ScreenLinks::showCard(const model::CardRecord& card, std::function<void()> close) {
  // The view's callback takes a tap and returns a bool, so this adapts the plain one. An empty
  // `close` is skipped, since calling an empty std::function throws.
  return views::showCard(card, [close = std::move(close)](const engine::TapEvent&) {
    if (close) close();
    return true;
  });
}

void ScreenLinks::postRecord(const std::string& page, const nlohmann::json& fields) {
  comm::QVhttpPOST(comm::packetOf(fields), page);
}

void ScreenLinks::takeDecadeControls(std::weak_ptr<board::DecadeControls> screen) {
  bridge_.takeDecadeControls(std::move(screen));
}

void ScreenLinks::post(const nlohmann::json& packet, const std::string& page) {
  // Without the request layer the packet is dropped with a console line, not kept for a later try.
  if (!comm::loaded()) {
    QV.console("request layer not available: " + page);
    return;
  }
  comm::QVhttpPOST(comm::packetOf(packet), page);
}

void ScreenLinks::showSettings() { APPshowSettings(nullptr); }
void ScreenLinks::showHelp() { board::showHelp(); }
void ScreenLinks::startWalkthrough(const std::string& returnScene) {
  common::startWalkthrough(returnScene);
}

void ScreenLinks::prioritiesModel(const engine::TapEvent* event) { views::prioritiesModel(event); }
std::string ScreenLinks::developerCode() { return comm::developerTag(); }

std::string ScreenLinks::feedbackText() {
  // The configuration is read only once the layer is loaded; until then the help gets an empty
  // text.
  return comm::loaded() ? comm::config().help.feedbackText : "";
}
std::string ScreenLinks::feedbackUrl() {
  return comm::loaded() ? comm::config().help.surveyUrl : "";
}

void wireScreens(ScreenLinks& links) {
  // Captures nothing, so the hook does not depend on how long `links` lives. `he` lasts for this
  // call only, and a null event is passed on as null.
  QV.appSettingsHook = [](const engine::TapEvent* e) {
    common::HookEvent he;
    if (e) he = common::HookEvent::of(*e);
    APPshowSettings(e ? &he : nullptr);
  };
  board::setHomePort(&links);
  board::setMenuPort(&links);
  board::setSettingsPort(&links);
  board::setHelpPort(&links);
  views::setViewPort(&links);
  board::registerWTscenes();
}

// Game's destructor calls this before its `links_` member is destroyed, so the ports never hold a
// dangling pointer.
void unwireScreens() {
  board::setHomePort(nullptr);
  board::setMenuPort(nullptr);
  board::setSettingsPort(nullptr);
  board::setHelpPort(nullptr);
  views::setViewPort(nullptr);
}

} // namespace app
