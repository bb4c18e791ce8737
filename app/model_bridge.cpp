// The model's screen calls, each to the screen or toolkit call that shows it.
#include "app/model_bridge.h"

#include "common/core/diagnostics/remote_log.h"
#include "common/ui/qv.h"
#include "common/ui/qv_panels.h"
#include "engine/display/display.h"
#include "engine/runtime/runtime.h"
#include "game/views/overlays.h"
#include "game/views/views.h"

using model::BB;

namespace app {

// Passes the model's screen calls on to the display's scenes, QV, the views functions or the
// current decade screen, which takeDecadeControls supplies. The remote log is kept as a reference
// to its owning pointer, so a controller set or cleared later is noticed; that pointer, the
// runtime and the display must outlive the bridge.
ModelBridge::ModelBridge(engine::Runtime& rt, engine::Display& display,
                         const std::unique_ptr<common::LoggingController>& remoteLog)
    : rt_(rt), display_(display), remoteLog_(remoteLog) {}

void ModelBridge::showScene(const std::string& name) { display_.scenes().showScene(name); }

void ModelBridge::removePauseGroup() {
  // The group must be removed before the pointer is cleared, as the pointer is what names it.
  QV.remove(QV.pauseGroup);
  QV.pauseGroup = nullptr;
}

void ModelBridge::logglyLog(const std::string& line) {
  if (remoteLog_) common::logglyLog(*remoteLog_, rt_.system().isSimulator(), line);
}

void ModelBridge::alertBig(const std::string& head, const std::string& msg) {
  QV.alertBig(head, msg);
}
void ModelBridge::microAlert(const std::string& text) { QV.microAlert(text); }
void ModelBridge::openCalcOverlay() { views::openCalcOverlay(); }
void ModelBridge::spinner(bool on) { views::calcSpinner(on); }
void ModelBridge::removeCalcOverlay() { views::removeCalcOverlay(); }
void ModelBridge::setTradeBal() { views::setTradeBal(); }
void ModelBridge::showEconomies() { views::showEconomies(); }
void ModelBridge::alert(const std::string& head, const std::string& msg) { QV.alert(head, msg); }

// Held weakly, so the bridge never keeps a closed screen alive; a later screen replaces the
// earlier one.
void ModelBridge::takeDecadeControls(std::weak_ptr<board::DecadeControls> screen) {
  decade_ = std::move(screen);
}

// Does nothing when no screen was handed over or it is gone, as do the four calls below; the lock
// keeps the screen alive during the call.
void ModelBridge::setNextButtonLabel(const std::string& label) {
  if (auto s = decade_.lock()) s->setNextButtonLabel(label);
}
void ModelBridge::hideNextButton() {
  if (auto s = decade_.lock()) s->hideNextButton();
}
void ModelBridge::showStateButton() {
  if (auto s = decade_.lock()) s->showStateButton();
}
void ModelBridge::showNextButton() {
  if (auto s = decade_.lock()) s->showNextButton();
}
void ModelBridge::hideSummaryControls() {
  if (auto s = decade_.lock()) s->hideSummaryControls();
}

} // namespace app
