// The help overlay and its exit, the slide-in menu bar, quiz hints and text shortening.
#include <algorithm>
#include <cctype>
#include <set>

#include "common/core/app_vars.h"
#include "common/core/metrics.h"
#include "common/core/settings.h"
#include "common/ui/panels/panel_util.h"
#include "common/ui/qv.h"
#include "common/ui/qv_panels.h"
#include "engine/display/display.h"

namespace common {
// Builds the help overlay and the side menu bar, slides the bar out and back, picks quiz hints and
// shortens text. A tap on the bar's help icon runs showHelp unless customHelp replaces it;
// showHelp slides the bar away and finds its text by the context field of the tapped icon.
// bringBackMenu pairs the returning bar with a touch cover kept in menuMask_, and a tap on that
// cover calls hideMenuBar. The globals below are mostly read while a bar or an overlay is being
// built, so they have to be set before addMenuBar or showHelp runs.
std::optional<std::string> HELPHEADER;
common::TapRoutine customHelp, customPause, settingsFunction;
bool ADDCOMMENT = false;
std::string QVnavigationIcon = "back_arrow";
std::string QVsettingsIcon = "settings";
common::PanelObject settingsBtn, againBtn, helpBtn;
nlohmann::json hints = nlohmann::json::object();
std::string APPtopic;
} // namespace common

// Repeats the initial values given above, so a changed default has to be changed in both places.
// The icon references are dropped, not discarded: icons on screen stay in their group.
void common::detail::resetHelpMenuGlobals() {
  HELPHEADER.reset();
  customHelp = customPause = settingsFunction = nullptr;
  ADDCOMMENT = false;
  QVnavigationIcon = "back_arrow";
  QVsettingsIcon = "settings";
  settingsBtn = againBtn = helpBtn = nullptr;
  hints = nlohmann::json::object();
  APPtopic.clear();
}

namespace common {

namespace {
// Shown for a help context that has no text of its own.
const char* const NO_HELP_TEXT = "There is no help page for this screen yet.";

std::string helpTextFor(const std::string& context) {
  auto it = helpOverlayTexts.find(context);
  return it != helpOverlayTexts.end() ? it->second : NO_HELP_TEXT;
}
} // namespace

PanelGroup QVPanels::showHelp(const engine::TapEvent* event) {
  auto& d = disp();
  ifButClick();
  hideMenuBar(menuBar_);
  if (hideInputs) hideInputs();
  // "Start" stands when there is no event, no target or an empty context field. The menu's help
  // icon carries gameApp as its context, so a tap on it looks up the text stored under the app's
  // name.
  std::string context = "Start";
  if (event && event->target && !event->target->text("context").empty())
    context = event->target->text("context");
  log("hcontext: " + context);
  clearSlot(QV.helpGroup);
  static const std::set<std::string> blankHeaderScenes = {"menu", "partners", "home",
                                                          "connect_gpgs", "dialog_gpgs"};
  std::string header =
      blankHeaderScenes.count(d.scenes().current()) ? "   " : "How to play " + gameApp + "\n";
  // The optional is tested, not its content, so a HELPHEADER set to an empty string still replaces
  // the default header.
  if (HELPHEADER) header = *HELPHEADER;
  DescriptionParams p;
  p.help = true;
  p.xloc = halfW;
  p.yloc = HEIGHT / 2;
  p.width = 0.8 * FULLWID;
  p.height = 0.9 * HEIGHT + 2 * HEXTRA;
  p.text = header + helpTextFor(context);
  p.color = {0.3, 0.3, 0.3};
  p.fsize = 42;
  p.font = altFontB;
  auto group = descriptionMessage(p);
  if (!lobal.flag("noTabBtns", true)) {
    // The radius 72.5 is half the height 145, which makes the ends half circles. The centre is 110
    // + 42.3 - 2 = 150.3 and the width 211.5, so the pill reaches further to the right of the icon
    // at x 110 than to the left.
    auto pill = d.makeRoundRect(group, 110 + 0.3 * 141 - 2, 449, 1.5 * 141, 145, 72.5);
    pill->setFillTint(0.3, 0.3, 0.3);
    pill->setEdgeThickness(2);
    auto icon =
        d.makeImage(group, "common/pics/howToPlay_rev.png", engine::Dir::resource, 141, 141);
    icon->setPosition(110, 450);
  }
  return group;
}

// Closes the overlay and undoes the hideInputs call of showHelp. The slots are emptied before the
// callback runs, so a window that the callback opens is not removed again here.
bool QVPanels::removeHelpWindow(const engine::TapEvent* event) {
  if (event && event->target) pressButton(event->target);
  if (showInputs) showInputs();
  clearSlot(QV.helpGroup);
  clearSlot(QV.alertGroup);
  runWindowCallBack();
  return true;
}

// ---- menu bar

namespace {
// The landscape-right inset rule; this platform reports no orientation, so no inset counts.
double menuInset() { return 0; }
} // namespace

// Builds the bar and remembers it, but puts it into no scene; that is left to the caller or to
// bringBackMenu. The help, back and settings routines are copied into the listeners, so changing
// their globals later does not affect a bar already built.
PanelGroup QVPanels::addMenuBar(const MenuBarParams& params) {
  auto& d = disp();
  TapRoutine help =
      customHelp ? customHelp : TapRoutine([this](const engine::TapEvent* e) { showHelp(e); });
  // The caller's routine comes first, then customPause, then pauseGameHook. All three may be
  // empty, which is why the listener tests nav before calling it.
  TapRoutine nav = params.returnRtn ? params.returnRtn : customPause ? customPause : pauseGameHook;
  TapRoutine settings;
  // The settings flag wins over a routine. settingsFunction only replaces a routine the caller
  // passed, so setting it alone gives no settings icon.
  if (params.settings)
    settings = appSettingsHook;
  else if (params.settingsRoutine)
    settings = settingsFunction ? settingsFunction : params.settingsRoutine;

  auto group = std::make_shared<engine::Group>(d.context());
  auto column = d.makeRect(group, 110, HEIGHT / 2, 220, 1.3 * FULLHGT);
  column->setFillTint(1, 1, 1);
  // The resting place of the bar; bringBackMenu slides to the same x, so the two expressions must
  // stay equal. With WEXTRA 40 and no inset it is -54.
  group->setX(-WEXTRA - 14 + (WEXTRA < HEXTRA ? 0 : menuInset()));
  auto logo = d.makeImage(group, "common/pics/logo.png", engine::Dir::resource, 161, 161);
  logo->setPosition(110, 90);
  if (gameApp != "Partners") {
    auto helpIcon =
        d.makeImage(nullptr, "common/pics/help_icon.png", engine::Dir::resource, 141, 141);
    helpIcon->setPosition(110, 450);
    helpIcon->fields["context"] = gameApp;
    // Passes the real event on, because showHelp reads the context from its target. The back and
    // settings icons hand over an empty event instead.
    helpIcon->addTapListener([help](const engine::TapEvent& e) {
      if (help) help(&e);
      return true;
    });
    engine::ImageRef navIcon, setIcon;
    // An empty icon name leaves the back icon out, and againBtn then becomes null.
    if (!QVnavigationIcon.empty()) {
      navIcon = d.makeImage(nullptr, "common/pics/" + QVnavigationIcon + "_icon2.png",
                            engine::Dir::resource, 141, 141);
      navIcon->setPosition(110, 280);
      navIcon->addTapListener([this, nav](const engine::TapEvent& e) {
        pressButton(e.target);
        const engine::TapEvent empty{};
        if (nav) nav(&empty);
        return true;
      });
    }
    if (settings) {
      setIcon = d.makeImage(nullptr, "common/pics/" + QVsettingsIcon + "_icon2.png",
                            engine::Dir::resource, 141, 141);
      setIcon->setPosition(110, 620);
      setIcon->addTapListener([this, settings](const engine::TapEvent& e) {
        pressButton(e.target);
        const engine::TapEvent empty{};
        settings(&empty);
        return true;
      });
      group->insert(setIcon);
    }
    if (navIcon) group->insert(navIcon);
    group->insert(helpIcon);
    settingsBtn = setIcon;
    againBtn = navIcon;
    helpBtn = helpIcon;
  }
  if (ADDCOMMENT) {
    auto comments =
        d.makeImage(group, "common/pics/comments_icon.png", engine::Dir::resource, 141, 141);
    comments->setPosition(110, HEIGHT - 90);
    // commentHook is looked up at the tap, so it may be wired after the bar is built.
    comments->addTapListener([this](const engine::TapEvent& e) {
      if (commentHook) commentHook(&e);
      return true;
    });
  }
  menuBar_ = group;
  QV.menuBar = {group};
  return group;
}

// A hook takes over completely: neither the menu mask nor the bar is touched here then. Otherwise
// the mask goes even when menu is null or removed. The bar is only moved off screen and not
// discarded, so bringBackMenu can slide the same group in again.
bool QVPanels::hideMenuBar(const PanelGroup& menu) {
  if (hideMenuBarHook) return hideMenuBarHook(menu);
  clearSlot(menuMask_);
  if (stands(menu)) {
    // A hide during a slide-in starts from where the menu is.
    disp().runtime().transitions().cancelTarget(menu.get());
    engine::TransitionParams slide;
    slide.to = {{engine::Prop::x, -(MENUWID * 8 + WEXTRA)}};
    slide.time = 500;
    disp().runtime().startAnimation(menu, std::move(slide));
  }
  return true;
}

bool QVPanels::bringBackMenu(const PanelGroup& menu, bool noinsert) {
  auto& d = disp();
  if (!menu || menu->removed()) return true;
  const double m = WEXTRA < HEXTRA ? 0 : menuInset();
  // Stops a slide-out that is still running, which would otherwise work against the new slide on
  // the same x.
  d.runtime().transitions().cancelTarget(menu.get());
  engine::TransitionParams slide;
  slide.to = {{engine::Prop::x, -WEXTRA - 14 + m}};
  slide.time = 300;
  d.runtime().startAnimation(menu, std::move(slide));
  // The cover is almost invisible. Passing true for nodummy leaves out the standard tap listener,
  // since the cover gets its own below.
  auto cover = maskTouch(0.01, "", true);
  menuMask_ = cover;
  // A weak reference, so the cover's listener does not keep the menu alive. If the menu is gone,
  // lock gives null and hideMenuBar still removes the cover.
  std::weak_ptr<engine::Group> weak = menu;
  cover->addTapListener([this, weak](const engine::TapEvent&) {
    hideMenuBar(weak.lock());
    return true;
  });
  auto& scenes = d.scenes();
  if (auto scene = scenes.current().empty() ? nullptr : scenes.scene(scenes.current())) {
    // The cover goes in before the menu so that the menu lies above it and its icons can be
    // tapped. With noinsert the menu's place is left to the caller.
    scene->view()->insert(cover);
    if (!noinsert) scene->view()->insert(menu);
  }
  return true;
}

// ---- hints and texts

std::map<std::string, std::string> QVPanels::getHints(const std::string& appName,
                                                      const std::string& topicName) {
  const std::string a = appName.empty() ? gameApp : appName;
  const std::string t = topicName.empty() ? APPtopic : topicName;
  log("app,top: " + a + ":" + t);
  std::map<std::string, std::string> out;
  // Tests with contains first, because operator[] on a non-const json object would add the missing
  // key to hints.
  if (!hints.is_object() || !hints.contains(a) || !hints[a].is_object()) return out;
  const nlohmann::json& table = hints[a];
  const nlohmann::json* rec = table.contains(t)         ? &table[t]
                              : table.contains("other") ? &table["other"]
                                                        : nullptr;
  if (!rec || !rec->is_object()) return out;
  // A copy, so that the empty descText added below does not end up in the shared hints table.
  nlohmann::json record = *rec;
  if (!record.contains("descText") || !record["descText"].is_array())
    record["descText"] = nlohmann::json::array();
  const int64_t n = static_cast<int64_t>(record["descText"].size());
  // One index, counted from 1, is used for all fields so that entries at the same position stay
  // together. With i = 2 a list of two gives its second entry, while a list of one is left out of
  // the result. Without descText entries the first of each list is taken.
  const int64_t i = n > 0 ? QV.random(n) : 1;
  for (auto it = record.begin(); it != record.end(); ++it) {
    const auto& list = it.value();
    if (list.is_array() && i <= static_cast<int64_t>(list.size()))
      out[it.key()] = str(list[static_cast<size_t>(i - 1)]);
  }
  return out;
}

// Returns text of at most n bytes unchanged. Longer text can come back longer than n, since the
// cut may use 10 more bytes and " ..." is added.
std::string QVPanels::shortenString(const std::string& text, size_t n, bool notonperiod) const {
  if (text.size() <= n) return text;
  std::string cut = text.substr(0, n + 10);
  auto lastOf = [&](auto pred) -> std::optional<size_t> {
    // Tests i before lowering it, so the unsigned index ends cleanly at 0 and an empty cut finds
    // nothing.
    for (size_t i = cut.size(); i-- > 0;)
      if (pred(static_cast<unsigned char>(cut[i]))) return i;
    return std::nullopt;
  };
  std::optional<size_t> at;
  // The last period wins, then the last space, then other punctuation. For "Hello there. How are
  // you today" and n = 10 the cut is "Hello there. How are", giving "Hello there. ..."; with
  // notonperiod it ends after "How " instead.
  if (!notonperiod) at = lastOf([](unsigned char c) { return c == '.'; });
  if (!at) at = lastOf([](unsigned char c) { return std::isspace(c) != 0; });
  if (!at) at = lastOf([](unsigned char c) { return std::ispunct(c) != 0; });
  if (at) cut = cut.substr(0, *at + 1);
  return cut + " ...";
}

} // namespace common
