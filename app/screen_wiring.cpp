// The hooks between the start screen, settings, help, tour, views and request layer.
#include "app/screen_wiring.h"

#include "common/ui/comm/comm.h"
#include "common/ui/comm/developer.h"
#include "common/ui/keys/app_hooks.h"
#include "common/ui/qv.h"
#include "common/ui/walkthrough.h"
#include "game/board/home.h"
#include "game/menu/custom_help.h"
#include "game/menu/menu.h"
#include "game/menu/settings.h"
#include "game/menu/wt_scenes.h"
#include "game/views/card_overlay.h"
#include "game/views/economy_view.h"
#include "game/views/editor.h"
#include "game/views/trade_screen.h"

namespace app {

void wireScreens() {
  QV.appSettingsHook = [](const engine::TapEvent* e) {
    common::HookEvent he;
    if (e) he = common::HookEvent::of(*e);
    APPshowSettings(e ? &he : nullptr);
  };
  board::settingsHooks().prioritiesModel = [](const engine::TapEvent* e) {
    views::prioritiesModel(e);
  };
  board::settingsHooks().developerCode = [] { return comm::developerTag(); };

  // The board's economic model is read only: its event carries no `action`.
  board::Hooks& home = board::hooks();
  home.prioritiesModel = [] {
    engine::TapEvent e;
    views::prioritiesModel(&e);
  };
  home.showContextHelp = [](const std::string& context) { board::showContextHelpFor(context); };
  home.viewState = [](int country) { views::viewCountry(country); };
  views::viewHooks().showContextHelp = [](const std::string& context) {
    board::showContextHelpFor(context);
  };
  home.showCard = [](const model::CardRecord& card, std::function<void()> close) {
    return views::showCard(card, [close](const engine::TapEvent&) {
      if (close) close();
      return true;
    });
  };

  auto tour = [](const std::string& scene) { common::startWalkthrough(scene); };
  board::registerWTscenes();
  board::helpHooks().startWalkthrough = tour;
  if (comm::loaded()) {
    board::helpHooks().feedbackText = comm::config().help.feedbackText;
    board::helpHooks().feedbackUrl = comm::config().help.surveyUrl;
  }

  board::MenuHooks& menu = board::menuHooks();
  menu.startWalkthrough = tour;
  menu.showSettings = [] { APPshowSettings(nullptr); };
  menu.showHelp = [] { board::showHelp(); };
  menu.post = [](const nlohmann::json& packet, const std::string& page) {
    if (!comm::loaded()) {
      QV.console("request layer not available: " + page);
      return;
    }
    comm::QVhttpPOST(comm::packetOf(packet), page);
  };
}

} // namespace app
