// The model's screen calls in the running app: the one implementation of model::ModelUi, which
// calls the screens that show each one.
#pragma once

#include <memory>
#include <string>

#include "game/board/home.h"
#include "game/model/model_ui.h"

namespace common {
class LoggingController;
}
namespace engine {
class Display;
class Runtime;
} // namespace engine

namespace app {

class ModelBridge final : public model::ModelUi {
public:
  // `remoteLog` is the app's remote-log controller, empty until the services are wired.
  ModelBridge(engine::Runtime& rt, engine::Display& display,
              const std::unique_ptr<common::LoggingController>& remoteLog);

  void showScene(const std::string& name) override;
  void removePauseGroup() override;
  void logglyLog(const std::string& line) override;
  void alertBig(const std::string& head, const std::string& msg) override;
  void microAlert(const std::string& text) override;
  void openCalcOverlay() override;
  void spinner(bool on) override;
  void removeCalcOverlay() override;
  void setTradeBal() override;
  void showEconomies() override;
  void setNextButtonLabel(const std::string& label) override;
  void hideNextButton() override;
  void showStateButton() override;
  void showNextButton() override;
  void hideSummaryControls() override;
  void alert(const std::string& head, const std::string& msg) override;

  // The decade screen the button calls go to from now on.
  void takeDecadeControls(std::weak_ptr<board::DecadeControls> screen);

private:
  engine::Runtime& rt_;
  engine::Display& display_;
  const std::unique_ptr<common::LoggingController>& remoteLog_;
  // Before the first decade screen is shown, and once it is gone, the calls show nothing.
  std::weak_ptr<board::DecadeControls> decade_;
};

} // namespace app
