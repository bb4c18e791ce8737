// The model's screen calls: hooks first, then the app's defaults, the calculation overlay among
// them, then a console line for a call nothing handles.
#include "app/model_bridge.h"

#include "common/ui/qv.h"
#include "common/ui/qv_panels.h"
#include "engine/display/display.h"
#include "game/model/blackboard.h"

namespace app {

namespace {
void notHandled(const std::string& call) { QV.console("not handled: " + call); }
} // namespace

ModelBridge::ModelBridge(Defaults defaults) : defaults_(std::move(defaults)) {}

void ModelBridge::showScene(const std::string& name) {
  if (auto& h = model::uiHooks().showScene) return h(name);
  if (defaults_.showScene) return defaults_.showScene(name);
  notHandled("showScene " + name);
}

void ModelBridge::removePauseGroup() {
  if (auto& h = model::uiHooks().removePauseGroup) return h();
  QV.remove(QV.pauseGroup);
  QV.pauseGroup = nullptr;
}

void ModelBridge::logglyLog(const std::string& line) {
  if (auto& h = model::uiHooks().logglyLog) return h(line);
  if (defaults_.logglyLog) return defaults_.logglyLog(line);
  notHandled("logglyLog " + line);
}

void ModelBridge::alertBig(const std::string& head, const std::string& msg) {
  if (auto& h = model::uiHooks().alertBig) return h(head, msg);
  QV.alertBig(head, msg);
}

void ModelBridge::microAlert(const std::string& text) {
  if (auto& h = model::uiHooks().microAlert) return h(text);
  QV.microAlert(text);
}

// A group over everything with a full-strength touch mask, so nothing beneath takes a tap while
// a country is computed.
void ModelBridge::openCalcOverlay() {
  if (auto& h = model::uiHooks().openCalcOverlay) return h();
  engine::Display* d = QV.display();
  if (!d) return notHandled("openCalcOverlay");
  QV.remove(calcGroup_);
  calcGroup_ = d->makeGroup();
  common::PanelGroup mask = QV.maskTouch(1.0);
  calcGroup_->insert(mask);
  BB.APPmask = calcMask_ = mask;
}

void ModelBridge::spinner(bool on) {
  if (auto& h = model::uiHooks().spinner) return h(on);
  QV.spinner(on);
}

void ModelBridge::removeCalcOverlay() {
  if (auto& h = model::uiHooks().removeCalcOverlay) return h();
  if (!calcGroup_) return;
  // A later overlay may hold the slot by now; it keeps it.
  if (BB.APPmask == calcMask_) BB.APPmask = nullptr;
  calcMask_ = nullptr;
  QV.remove(calcGroup_);
  calcGroup_ = nullptr;
  QV.spinner(false);
}

void ModelBridge::setTradeBal() {
  if (auto& h = model::uiHooks().setTradeBal) return h();
  notHandled("setTradeBal");
}

void ModelBridge::showEconomies() {
  if (auto& h = model::uiHooks().showEconomies) return h();
  notHandled("showEconomies");
}

void ModelBridge::setNextButtonLabel(const std::string& label) {
  if (auto& h = model::uiHooks().setNextButtonLabel) return h(label);
  notHandled("setNextButtonLabel " + label);
}

void ModelBridge::hideNextButton() {
  if (auto& h = model::uiHooks().hideNextButton) return h();
  notHandled("hideNextButton");
}

void ModelBridge::showStateButton() {
  if (auto& h = model::uiHooks().showStateButton) return h();
  notHandled("showStateButton");
}

void ModelBridge::showNextButton() {
  if (auto& h = model::uiHooks().showNextButton) return h();
  notHandled("showNextButton");
}

void ModelBridge::hideSummaryControls() {
  if (auto& h = model::uiHooks().hideSummaryControls) return h();
  notHandled("hideSummaryControls");
}

void ModelBridge::alert(const std::string& head, const std::string& msg) {
  if (auto& h = model::uiHooks().alert) return h(head, msg);
  QV.alert(head, msg);
}

} // namespace app
