// The model's screen calls in the running app: each goes to the hook a screen set, else to the
// app's own default, else to one console line.
#pragma once

#include <functional>
#include <string>

#include "engine/display/display_object.h"
#include "game/model/model_ui.h"

namespace app {

class ModelBridge : public model::ModelUi {
public:
  // What the app itself does for a call no screen has taken over.
  struct Defaults {
    std::function<void(const std::string&)> showScene;
    std::function<void(const std::string&)> logglyLog;
  };
  explicit ModelBridge(Defaults defaults);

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

  // The calculation overlay's group while it is open.
  const engine::GroupRef& calcOverlay() const { return calcGroup_; }

private:
  Defaults defaults_;
  engine::GroupRef calcGroup_;
  engine::ObjectRef calcMask_;
};

} // namespace app
