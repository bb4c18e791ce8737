// The modal layers of QV: touch mask, message windows, description panel, alert queue and
// banner, button feedback, switch, sliders, yes/no dialog, help overlay and menu bar.
// The display table (common/ui/qv.h) derives from QVPanels, so these are operations of the
// screens' QV; display objects travel as runtime references, so few display headers come in.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/runtime/object.h"

namespace engine {
class Display;
class DisplayObject;
class Group;
class Text;
class Line;
struct TapEvent;
struct TouchEvent;
} // namespace engine

namespace common {

using PanelGroup = std::shared_ptr<engine::Group>;
using PanelObject = std::shared_ptr<engine::DisplayObject>;
using PanelCallback = std::function<void()>;
using Colour = std::vector<double>; // {r, g, b} or {r, g, b, a} in 0..1
using TapRoutine = std::function<void(const engine::TapEvent*)>;

// Whether a reference points at a display object still on the screen (neither empty nor
// removed).
bool stands(const engine::ObjectRef& obj);

struct DescriptionParams {
  std::string text{};
  std::optional<double> xloc{}, yloc{}, width{}, height{};
  Colour color = {0.96, 0.94, 0.88, 1};
  std::optional<Colour> fcolor{};
  double fsize = 42;
  double border = 0;
  std::optional<std::string> font{}; // altFontB when absent
  PanelCallback callBack{};
  bool urgent = false;
  bool help = false;
  // A caller's group: the panel then takes no slot of the toolkit and is stored here.
  engine::ObjectRef group{};
  bool noquit = false;
};

struct ScrollTextParams {
  std::string text{};
  double yloc = 0, width = 0, height = 0;
  Colour color = {0, 0, 0, 1};
  double fontSize = 48;
  std::optional<double> left{};
  Colour fcolor = {1, 1, 1};
  std::optional<Colour> hcolor{};
  bool head = false;
};

class ScrollArea;
struct ScrollTextResult {
  std::shared_ptr<ScrollArea> view;      // carries getText and setText
  std::shared_ptr<engine::Text> heading; // only with `head`
};

struct MinMessageParams {
  std::optional<double> xloc{}, yloc{}, width{}, height{};
  std::string text{};
  std::optional<std::string> align{};
  PanelCallback callBack{};
};

class SwitchGroup;
struct SwitchParams {
  std::optional<double> xloc{}, yloc{};
  double width = 50;
  std::optional<double> height{};
  bool state = false;
  std::optional<double> status{};
  bool disabled = false;
  std::function<void(bool)> callBack{};
};

class SliderGroup;
// callBack(position, ended)
using SliderCallback = std::function<void(double, bool)>;
struct SliderParams {
  std::optional<double> width{}, xloc{}, yloc{};
  double start = 0.5;
  Colour lcolor = {1, 1, 1}; // a single number n means {n, n, n}
  Colour bcolor = {1, 1, 1};
  double balpha = 1;
  std::optional<double> bsize{};
  SliderCallback callBack{};
};

struct MenuBarParams {
  TapRoutine returnRtn{};
  // true chooses the app's settings overlay; a routine is used as given.
  bool settings = false;
  TapRoutine settingsRoutine{};
};

struct AlertEntry {
  uint64_t id = 0;
  std::string head{}, msg{}, but{};
  PanelCallback callBack{};
  std::weak_ptr<engine::Group> panel{}; // the panel showing it, once shown
  bool shown = false;
};

class QVPanels {
public:
  QVPanels() = default;
  ~QVPanels() = default;
  QVPanels(const QVPanels&) = delete;
  QVPanels& operator=(const QVPanels&) = delete;

  // The display the panels are built on; the composition root (and each test) calls it.
  // Attaching again forgets every panel, mask, queue entry and banner of the earlier display.
  void attachDisplay(engine::Display& display);
  // Forgets the display (it is going away) and everything built on it.
  void detachDisplay();
  engine::Display* display() const { return display_; }

  // (The slots messageGroup, pauseGroup, alertGroup, helpGroup, pickerGroup and menuBar are
  // fields of the display table.)
  // A tap strictly inside it passes every touch mask.
  engine::ObjectRef capButton;
  // Base name of the exit icon ("exit" when empty).
  std::string exitImg;

  // ---- touch mask and message windows
  PanelGroup maskTouch(double alpha = 0.15, const std::string& msg = "", bool nodummy = false);
  PanelGroup maskTouch(const Colour& colour, const std::string& msg = "", bool nodummy = false);
  bool dummy(const engine::TapEvent& event) const;
  bool isWithinObj(const engine::ObjectRef& obj, double x, double y) const;
  PanelGroup mask(const std::optional<Colour>& colors = std::nullopt,
                  std::optional<double> xloc = std::nullopt,
                  std::optional<double> yloc = std::nullopt);
  PanelGroup mask(double opacity, std::optional<double> xloc = std::nullopt,
                  std::optional<double> yloc = std::nullopt);
  void message(const std::string& msg, PanelCallback callBack = {});
  void minMessage(const MinMessageParams& params);
  bool removeMessageWindow(const engine::TapEvent* event = nullptr);
  bool removePauseWindow(const engine::TapEvent* event = nullptr);

  // ---- description panel and scrolling text
  PanelGroup descriptionMessage(DescriptionParams& params);
  PanelGroup descriptionMessage(DescriptionParams&& params) { return descriptionMessage(params); }
  ScrollTextResult scrollText(const ScrollTextParams& params);
  // Row renderer of a table view: fills `row` (a row's group of width x height) with its text.
  void scrollRender(const PanelGroup& row, double width, double height,
                    const nlohmann::json& params);

  // ---- alerts and banner
  void alert(const std::string& head, const std::string& msg, const std::string& but = "",
             PanelCallback callBack = {}, bool rerun = false);
  PanelGroup alertBig(const std::string& head, const std::string& msg, const std::string& but = "",
                      PanelCallback callBack = {}, bool noquit = false, bool rerun = false);
  void removeAlert();
  PanelGroup microAlert(const std::string& msg, PanelCallback rtnfcn = {},
                        const std::string& align = "left");
  const std::vector<AlertEntry>& alertQueue() const { return queue_; }
  const PanelGroup& banner() const { return banner_; }

  // ---- button feedback, spinner, sounds, speech, effects
  bool pressButton(const engine::ObjectRef& targ, bool noflash = false);
  bool ifButClick(const TapRoutine& rtfcn = {});
  void spinner(bool onoff, const std::string& pmsg = "");
  bool spinnerOn() const { return spinnerOn_; }
  // The platform's activity indicator, wired by the app when the engine offers one.
  std::function<void(bool)> activityIndicator;
  void play(const std::string& sound, std::optional<int64_t> dur = std::nullopt);
  bool voiceText(const std::string& txt, const std::string& voice = "",
                 const nlohmann::json& params = nlohmann::json::object());
  void voiceTextStop(bool waitForword = false);
  void shake(const PanelObject& obj, int iter = 30);
  void shudder(const PanelObject& obj, int time = 7);
  void pulse(const PanelObject& pbtn, bool turnoff = false);
  std::shared_ptr<engine::Line> drawCircle(double xloc, double yloc, double radius);
  std::shared_ptr<engine::Line> drawRect(double xloc, double yloc, double wid, double hgt);
  PanelGroup makeDots(int numdots, double yloc, int idx, std::optional<double> xloc = std::nullopt,
                      bool isdark = false);
  bool hasCollidedRect(const PanelObject& a, const PanelObject& b) const;
  bool hasCollidedCloseR(const PanelObject& a, const PanelObject& b) const;
  bool hasCollidedCircle(const PanelObject& a, const PanelObject& b) const;
  std::pair<bool, double> hasCollidedCloseC(const PanelObject& a, const PanelObject& b) const;
  // Plays a feedback sound by its global's name ("QVstick", "QVclick", "QVtick"...); wired by
  // the app to the engine's sounds. Sounds are counted either way.
  std::function<void(const std::string&, std::optional<int64_t>)> soundPlayer;
  int soundsPlayed() const { return soundsPlayed_; }
  const std::string& lastSound() const { return lastSound_; }

  // ---- switch, sliders, yes/no dialog (`switch` is a C++ keyword)
  std::shared_ptr<SwitchGroup> switchControl(const SwitchParams& params);
  std::shared_ptr<SliderGroup> slider(const SliderParams& params);
  std::shared_ptr<SliderGroup> sliderVertical(const SliderParams& params);
  PanelGroup askYesNo(const std::string& question, std::function<void(bool)> rtnfcn,
                      const std::string& yestxt = "Yes", const std::string& notxt = "No");

  // ---- help overlay and menu bar
  PanelGroup showHelp(const engine::TapEvent* event = nullptr);
  bool removeHelpWindow(const engine::TapEvent* event = nullptr);
  PanelGroup addMenuBar(const MenuBarParams& params = {});
  bool hideMenuBar(const PanelGroup& menu = nullptr);
  // Replaces hideMenuBar for every caller from then on (a screen that keeps its menu bar).
  std::function<bool(const PanelGroup& menu)> hideMenuBarHook;
  bool bringBackMenu(const PanelGroup& menu, bool noinsert = false);
  const PanelGroup& menuMask() const { return menuMask_; }
  const PanelGroup& lastMenuBar() const { return menuBar_; }
  std::map<std::string, std::string> getHints(const std::string& app = "",
                                              const std::string& topic = "");
  std::string shortenString(const std::string& text, size_t n, bool notonperiod = false) const;
  // Routines of other modules that the menu bar calls, wired by their owners: the pause menu,
  // the app's settings overlay and the comment box.
  TapRoutine pauseGameHook, appSettingsHook, commentHook;

  // Puts a group into the view of the current scene, when there is one.
  void addToScene(const PanelGroup& group);

  // The panel callback slot (shared by every panel; the exits call what it holds).
  const PanelCallback& panelCallback() const { return QVcallBack_; }
  void clearPanelCallback() { QVcallBack_ = nullptr; }

protected:
  // Forgets which platform stand-ins have already said they are missing (a new runtime).
  void forgetNotes() { speechNoted_ = busyNoted_ = false; }

private:
  PanelGroup newMask(const Colour& rgb, double alpha, const std::string& msg, bool nodummy);
  void showAlertPanel(const std::string& head, const std::string& msg, bool big, bool noquit,
                      uint64_t entryId);
  void dropStaleAlerts();
  uint64_t queueAlert(const std::string& head, const std::string& msg, const std::string& but,
                      PanelCallback cb, bool rerun);
  void alertExit(uint64_t entryId);
  void closeBanner();
  void runWindowCallBack();
  engine::Display& disp() const;
  void log(const std::string& line) const;

  engine::Display* display_ = nullptr;
  PanelCallback QVcallBack_;
  std::vector<AlertEntry> queue_;
  uint64_t nextEntry_ = 1;
  PanelGroup banner_;
  PanelCallback bannerReturn_;
  bool spinnerOn_ = false;
  bool speechNoted_ = false, busyNoted_ = false;
  PanelGroup menuBar_, menuMask_;
  int soundsPlayed_ = 0;
  std::string lastSound_;
};

} // namespace common

// ---- globals of the panels (each unset in this app unless said otherwise)

namespace common {
// The one touch mask on screen, or empty.
extern common::PanelGroup touchCover;
// The open yes/no dialog, or empty.
extern common::PanelGroup QVYNgroup;
// An app's own pause window; removePauseWindow and the back key remove it too.
extern engine::ObjectRef QVpauseGroup;
// The last description panel's exit icon.
extern common::PanelObject msgQuit;
// Called by the exits when the panel callback slot is empty.
extern common::PanelCallback callBack;
// A screen's hooks to hide and re-show its native text fields.
extern common::PanelCallback hideInputs, showInputs;
// Alert background (the entry module sets the board colour); grey 0.75 when unset.
extern std::optional<common::Colour> ALERTBG;
// Banner centre and large-alert size overrides.
extern std::optional<std::pair<double, double>> MICROALERT, ALERTSIZE;
// Button feedback: "" is off; "tick", "click", anything else (the app's "on") the stick sound.
extern std::string BUTCLICK;
// The palette colour bg1 of the game-state table, when it and its palette exist (set by the
// game, which the toolkit cannot include).
extern std::function<std::optional<common::Colour>()> alertBannerPalette;
// Help overlay: replaces its header when set.
extern std::optional<std::string> HELPHEADER;
// Menu bar routines and switches.
extern common::TapRoutine customHelp, customPause, settingsFunction;
extern bool ADDCOMMENT;
extern std::string QVnavigationIcon, QVsettingsIcon;
// The menu bar's icons.
extern common::PanelObject settingsBtn, againBtn, helpBtn;
// Quiz hints by app, then by topic: field name to entries.
extern nlohmann::json hints;
extern std::string APPtopic;

// Puts the panels' globals above back to their start-of-run values (the touch mask, the
// dialogs' slots, the switches, the menu bar's icons and routines).
void resetPanelGlobals();
namespace detail {
void resetHelpMenuGlobals(); // the help overlay's and menu bar's part of resetPanelGlobals
}
} // namespace common
