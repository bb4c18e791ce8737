// What the model shows beyond itself: one implementation in the app calls the screens, tests
// record the calls, the headless runner ignores them. The model never includes a screen; it
// calls these through BB.ui, and shows nothing while no implementation is handed in.
#pragma once

#include <string>
#include <vector>

namespace model {

class ModelUi {
public:
  virtual ~ModelUi() = default;
  // Go to a scene by name.
  virtual void showScene(const std::string& name) = 0;
  // Close the utility table's pause window, if one is open.
  virtual void removePauseGroup() = 0;
  // A line for the remote log; with remote logging off it becomes a console line.
  virtual void logglyLog(const std::string& line) = 0;
  // The alert queue's large panel, and the self-closing banner.
  virtual void alertBig(const std::string& head, const std::string& msg) = 0;
  virtual void microAlert(const std::string& text) = 0;
  // The calculation overlay: a group with a touch mask of alpha 1 (kept in APPmask by the
  // implementation) and the spinner; removing it turns the spinner off too.
  virtual void openCalcOverlay() = 0;
  virtual void spinner(bool on) = 0;
  virtual void removeCalcOverlay() = 0;
  // The trade-balance overlay and the economies overlay over it.
  virtual void setTradeBal() = 0;
  virtual void showEconomies() = 0;
  // The decade screen shown last: the board's next-decade button, or the country choice
  // scene's buttons and summary controls ("Simulate", "Next Year", the settings icon).
  virtual void setNextButtonLabel(const std::string& label) = 0;
  virtual void hideNextButton() = 0;
  virtual void showStateButton() = 0;
  virtual void showNextButton() = 0;
  virtual void hideSummaryControls() = 0;
  // The alert queue's plain panel.
  virtual void alert(const std::string& head, const std::string& msg) = 0;
};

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
