// What the model shows beyond itself: the screens fill this in, tests record it. The model never
// includes a screen; it calls these, and does nothing visible when no implementation is set.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace model {

class ModelUi {
public:
  // Every call does nothing by default: an implementation overrides what it shows.
  virtual ~ModelUi() = default;
  // Go to a scene by name.
  virtual void showScene(const std::string& /*name*/) {}
  // Close the utility table's pause window, if one is open.
  virtual void removePauseGroup() {}
  // A line for the remote log; with remote logging off it becomes a console line.
  virtual void logglyLog(const std::string& /*line*/) {}
  // The alert queue's large panel, and the self-closing banner.
  virtual void alertBig(const std::string& /*head*/, const std::string& /*msg*/) {}
  virtual void microAlert(const std::string& /*text*/) {}
  // The calculation overlay: a group with a touch mask of alpha 1 (kept in APPmask by the
  // implementation) and the spinner; removing it turns the spinner off too.
  virtual void openCalcOverlay() {}
  virtual void spinner(bool /*on*/) {}
  virtual void removeCalcOverlay() {}
  // The trade-balance overlay and the economies overlay over it.
  virtual void setTradeBal() {}
  virtual void showEconomies() {}
  // The board's next-decade button and the country choice scene's state button.
  virtual void setNextButtonLabel(const std::string& /*label*/) {}
  virtual void hideNextButton() {}
  virtual void showStateButton() {}
  virtual void showNextButton() {}
  // The country choice scene's summary hides its settings icon, "Simulate" and "Next Year".
  virtual void hideSummaryControls() {}
  // The alert queue's plain panel.
  virtual void alert(const std::string& /*head*/, const std::string& /*msg*/) {}
};

// What the screens set for the calls they handle, each when its screen loads: one member per
// call of ModelUi, same name and signature. The app's implementation of ModelUi forwards a call
// to its member when set.
struct ModelUiHooks {
  std::function<void(const std::string& name)> showScene;
  std::function<void()> removePauseGroup;
  std::function<void(const std::string& line)> logglyLog;
  std::function<void(const std::string& head, const std::string& msg)> alertBig;
  std::function<void(const std::string& text)> microAlert;
  std::function<void()> openCalcOverlay;
  std::function<void(bool on)> spinner;
  std::function<void()> removeCalcOverlay;
  std::function<void()> setTradeBal;
  std::function<void()> showEconomies;
  std::function<void(const std::string& label)> setNextButtonLabel;
  std::function<void()> hideNextButton;
  std::function<void()> showStateButton;
  std::function<void()> showNextButton;
  std::function<void()> hideSummaryControls;
  std::function<void(const std::string& head, const std::string& msg)> alert;
};

// The one set of hooks of the run; tests clear it with resetUiHooks().
ModelUiHooks& uiHooks();
void resetUiHooks();

// Keeps every call as one line of text, in order, for tests and headless traces.
class RecordingModelUi : public ModelUi {
public:
  std::vector<std::string> calls;
  void showScene(const std::string& name) override { calls.push_back("showScene " + name); }
  void removePauseGroup() override { calls.push_back("removePauseGroup"); }
  void logglyLog(const std::string& line) override { calls.push_back("logglyLog " + line); }
  void alertBig(const std::string& head, const std::string& msg) override {
    calls.push_back("alertBig " + head + "|" + msg);
  }
  void microAlert(const std::string& text) override { calls.push_back("microAlert " + text); }
  void openCalcOverlay() override { calls.push_back("openCalcOverlay"); }
  void spinner(bool on) override { calls.push_back(on ? "spinner on" : "spinner off"); }
  void removeCalcOverlay() override { calls.push_back("removeCalcOverlay"); }
  void setTradeBal() override { calls.push_back("setTradeBal"); }
  void showEconomies() override { calls.push_back("showEconomies"); }
  void setNextButtonLabel(const std::string& label) override {
    calls.push_back("setNextButtonLabel " + label);
  }
  void hideNextButton() override { calls.push_back("hideNextButton"); }
  void showStateButton() override { calls.push_back("showStateButton"); }
  void showNextButton() override { calls.push_back("showNextButton"); }
  void hideSummaryControls() override { calls.push_back("hideSummaryControls"); }
  void alert(const std::string& head, const std::string& msg) override {
    calls.push_back("alert " + head + "|" + msg);
  }
};

} // namespace model
