// What the screens ask of each other and of the request layer, implemented once: the board, the
// start screen, the settings overlay, the help and the views each get this object as their port.
// The screens include none of what it calls.
#pragma once

#include <memory>
#include <string>

#include "game/board/home.h"
#include "game/menu/custom_help.h"
#include "game/menu/menu.h"
#include "game/menu/settings.h"
#include "game/views/trade_screen.h"

namespace app {

class ModelBridge;

class ScreenLinks : public board::HomePort,
                    public board::MenuPort,
                    public board::SettingsPort,
                    public board::HelpPort,
                    public views::ViewPort {
public:
  // The board's decade screens hand their buttons to `bridge`.
  explicit ScreenLinks(ModelBridge& bridge);

  // The board's, the country choice scene's and the country menu's.
  void viewState(int country) override;
  void prioritiesModel() override;
  // The board's and the views'.
  void showContextHelp(const std::string& context) override;
  engine::GroupRef showCard(const model::CardRecord& card, std::function<void()> close) override;
  void postRecord(const std::string& page, const nlohmann::json& fields) override;
  void takeDecadeControls(std::weak_ptr<board::DecadeControls> screen) override;

  // The start screen's.
  void post(const nlohmann::json& packet, const std::string& page) override;
  void showSettings() override;
  void showHelp() override;
  // The start screen's and the help's.
  void startWalkthrough(const std::string& returnScene) override;

  // The settings overlay's.
  void prioritiesModel(const engine::TapEvent* event) override;
  std::string developerCode() override;

  // The help's.
  std::string feedbackText() override;
  std::string feedbackUrl() override;

private:
  ModelBridge& bridge_;
};

// Hands `links` to every screen as its port, defines APPshowSettings as the menu bar's settings
// routine and registers the tour's scenes.
void wireScreens(ScreenLinks& links);
// Takes the ports back (the game's end).
void unwireScreens();

} // namespace app
