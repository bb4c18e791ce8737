// The start screen: its controls, the decades rule, the first-visit tour and the lobby.
#include "game/menu/menu.h"
#include "common/ui/panels/button_looks.h"
#include "game/menu/menu_look.h"

#include <cctype>
#include <cmath>
#include <regex>

#include "common/core/app_vars.h"
#include "common/core/diagnostics/app_flags.h"
#include "common/core/metrics.h"
#include "common/core/port.h"
#include "common/core/settings.h"
#include "common/ui/dialogs/choosers.h"
#include "common/ui/dialogs/text_input.h"
#include "common/ui/panels/panel_util.h"
#include "common/ui/qv.h"
#include "common/ui/qv_panels.h"
#include "engine/display/display.h"
#include "engine/widgets/button.h"
#include "game/model/blackboard.h"
#include "game/model/events.h"

using model::BB;

using namespace common::layout;
using common::lobal;

namespace board {
namespace {

using Json = nlohmann::json;

// Runs the start screen, where the player picks the victory condition and the number of decades
// and starts, joins or hosts a game. The choices go into the stored settings (lobal) and the
// blackboard (BB), and the ways into a game meet in startGame, which switches to the "home" scene.
// Whether a game is local, joined or hosted is carried by the "remote" setting and BB.hostedGame,
// so each path sets or clears them before startGame reads them. The server's list of games arrives
// as an event on the runtime's bus and is passed to the live scene. Settings, help, the tour and
// posting go through the menu port.
engine::EventBus* gamesBus = nullptr;
engine::ListenerId gamesListener = 0;

class MenuScene;
// The scene the bus listener delivers to. Held weakly, so this module does not keep a discarded
// scene alive and a late reply finds nothing.
std::weak_ptr<MenuScene> liveMenu;

const engine::Color GREY8{0.8, 0.8, 0.8, 1};

// roundButton with the label size fixed at 48, the size of this screen's buttons.
engine::ButtonRef button(engine::Display& d, const engine::GroupRef& g, double x, double y,
                         double w, double h, double corner, const std::string& label,
                         const engine::Color& fill, const engine::Color& labelColour,
                         std::function<void(const engine::ButtonRef&)> tap) {
  return roundButton(d, g, x, y, w, h, corner, label, 48, fill, labelColour, std::move(tap));
}

engine::TextRef label(engine::Display& d, const engine::GroupRef& g, const std::string& s, double x,
                      double y, double size, const engine::Color& c,
                      engine::Align align = engine::Align::center, double width = 0) {
  auto t = d.makeText(g, {.text = s,
                          .x = x,
                          .y = y,
                          .width = width,
                          .font = common::labelFontR,
                          .fontSize = size,
                          .align = align});
  t->setFillTint(c);
  return t;
}

// The scene's controls write straight to lobal and BB, so leaving the screen needs no save step.
// The members below are handles to objects that are changed after creation, plus the last list of
// games received.
class MenuScene : public engine::Scene {
public:
  void create(const engine::SceneEvent&) override {
    engine::Display& d = display();
    const auto& g = view();
    auto bg = d.makeRect(g, halfW, halfH, 1.2 * FULLWID, 1.2 * FULLHGT);
    bg->setFillTint(0, 0, 0);
    label(d, g, common::appName, halfW, halfH - 0.35 * FULLHGT, 70, GREY8, engine::Align::center,
          0.6 * FULLWID);
    playButton(d, g);
    victory(d, g);
    decades(d, g);

    settingsIcon_ =
        d.makeImage(g, "common/pics/settings_icon.png", engine::Dir::resource, 113, 113);
    // Half of the icon's 113 is 56.5, so its edges touch the corner exactly; the help icon does
    // the same at the opposite side.
    settingsIcon_->setPosition(CORNERS[3][0] + 56.5, CORNERS[3][1] - 56.5);
    settingsIcon_->addTapListener([](const engine::TapEvent&) {
      menuPort().showSettings();
      return true;
    });
    auto help = d.makeImage(g, "common/pics/help_icon.png", engine::Dir::resource, 113, 113);
    help->setPosition(CORNERS[2][0] - 56.5, CORNERS[2][1] - 56.5);
    help->addTapListener([](const engine::TapEvent& e) {
      if (e.target) QV.pressButton(e.target);
      menuPort().showHelp();
      return true;
    });
    // hostBtn_, startBtn_ and players_ are set nowhere else. host, nameGame and showPlayers use
    // them unchecked and must stay reachable through the lobby's controls alone.
    if (common::ALLOWREMOTE) lobby(d, g);
  }

  // The "will" phase clears what an earlier game left, so that a return from a remote or finished
  // game starts as a local new one. The other phase handles the tour and the visit counter.
  void show(const engine::SceneEvent& e) override {
    if (e.phase == "will") {
      QV.spinner(false);
      BB.hostedGame.clear();
      lobal.set("remote", false);
      BB.newGame = true;
      if (!lobal.has("experience")) lobal.set("experience", 0);
      BB.gameOver = false;
      return;
    }
    // Tested before the counter goes up: the first visit has 0, starts the tour and leaves 1, so
    // later visits skip it. The counter stops rising at 100.
    if (lobal.number("experience") < 1) menuPort().startWalkthrough("menu");
    if (lobal.number("experience") < 100) lobal.set("experience", lobal.integer("experience") + 1);
    settingsIcon_->setShown(true);
    settingsIcon_->bringToTop();
  }

  // The "myGames" reply: the list of games the server holds for this player.
  void gotGames(const engine::Event& e) {
    // The old list goes first, so a second reply replaces it instead of lying on top of it.
    common::clearSlot(list_);
    names_.clear();
    records_.clear();
    const auto it = e.fields.find("result");
    // Stays null when the reply has no result object or no "mygames" array; the loop is then
    // skipped and the list is built from no names. The key is tested before it is read because the
    // const operator[] of the JSON library requires it to exist.
    const Json* games = nullptr;
    if (it != e.fields.end() && it->is_object() && it->contains("mygames") &&
        (*it)["mygames"].is_array())
      games = &(*it)["mygames"];
    if (games)
      for (const auto& rec : *games) {
        // The name is element 1, so a record needs two elements and a string there. Checking first
        // lets one bad record be skipped; otherwise get would throw and lose the whole list.
        if (!rec.is_array() || rec.size() < 2 || !rec[1].is_string()) {
          QV.console("myGames: a game record without a name, skipped");
          continue;
        }
        const std::string name = rec[1].get<std::string>();
        names_.push_back(name);
        records_[name] = rec; // a later record of the same name replaces an earlier one
      }
    common::PickListParams p;
    p.width = 500;
    p.fill = engine::Color{0.3, 0.6, 0.8, 1};
    p.xloc = halfW - 0.3 * FULLWID;
    p.yloc = halfH - 200 + 100;
    std::weak_ptr<MenuScene> self = std::static_pointer_cast<MenuScene>(shared_from_this());
    auto pl = common::pickList(
        display(), names_, std::nullopt,
        [self](const std::string& name, int) {
          // The scene is held weakly, so a pick made after it has gone does nothing.
          if (auto s = self.lock()) s->join(name);
        },
        p);
    list_ = pl.group;
    if (list_) view()->insert(list_);
  }

  const std::vector<std::string>& gameNames() const { return names_; }

private:
  void playButton(engine::Display& d, const engine::GroupRef& g) {
    auto play = button(d, g, halfW, halfH - 50, 423, 141, 20, "", {0.2, 0.3, 0.7, 1}, {1, 1, 1, 1},
                       [this](const engine::ButtonRef& b) {
                         QV.pressButton(b);
                         // Clears both marks of a remote game, in case the player touched the
                         // lobby first; startGame would otherwise announce a hosted game.
                         lobal.set("remote", false);
                         BB.hostedGame.clear();
                         display().runtime().callLater(
                             10, [this](const engine::TimerEvent&) { startGame(); });
                       });
    play->fields["name"] = "play";
    // The white play triangle (-70, -40), (30, 0), (-70, 40), in strips: lines draw no fill.
    for (double x = -70; x <= 30; x += 4) {
      // Half the height of the strip at x: 40 at x = -70, 24 at x = -30 and 0 at the tip, x = 30.
      // The strips are 4 apart and 5 thick, so they overlap and leave no gaps.
      const double h = 40 * (30 - x) / 100;
      auto l = d.makeLine(g, {{halfW + x, halfH - 50 - h}, {halfW + x, halfH - 50 + h}});
      l->setEdgeTint(1, 1, 1);
      l->setEdgeThickness(5);
    }
  }

  // Places the row just below the middle when ASPRAT is under 0.4, and further down otherwise.
  double victoryRow() const { return halfH + (common::ASPRAT < 0.4 ? 0.05 : 0.17) * FULLHGT; }

  void victory(engine::Display& d, const engine::GroupRef& g) {
    const auto& metrics = model::Vocabulary::winMetrics;
    const std::string stored = lobal.text("winMetric");
    // A missing or unknown stored value is replaced before the columns are built, so the loop can
    // find the matching one and move the marker to it.
    if (std::find(metrics.begin(), metrics.end(), stored) == metrics.end())
      lobal.set("winMetric", "tradeBalance");
    const double row = victoryRow();
    label(d, g, "Victory Condition", halfW, row - 40, 54, GREY8);
    const double col = FULLWID / 6;
    marker_ = d.makeRect(g, halfW, row + 120, 0.96 * col, 240);
    marker_->setFillTint(0, 0, 0, 0);
    marker_->setEdgeTint(1, 0, 0);
    marker_->setEdgeThickness(10);
    for (size_t i = 0; i < metrics.size(); ++i) {
      // Index 2 falls on the centre; index 0 lies two columns to the left and index 4 two to the
      // right. A different number of metrics needs a different offset to stay centred.
      const double x = halfW + (static_cast<double>(i) - 2) * col;
      const std::string key(metrics[i]);
      // The lookup result is dereferenced directly, so a metric added to winMetrics needs a title
      // in victoryNames too.
      const std::string title(*model::lookup(model::Vocabulary::victoryNames, metrics[i]));
      label(d, g, title, x, row + 120, 48, GREY8, engine::Align::left, FULLWID / 8);
      auto area = d.makeRect(g, x, row + 120, FULLWID / 8, 240);
      area->setFillTint(0, 0, 0, 0.01);
      area->fields["winMetric"] = key;
      // The shape owns its listener; a strong reference inside it would make the shape keep itself
      // alive.
      std::weak_ptr<engine::Shape> weak = area;
      area->addTapListener([this, weak, key, x](const engine::TapEvent&) {
        QV.pressButton(weak.lock());
        marker_->setX(x);
        lobal.set("winMetric", key);
        return true;
      });
      if (key == lobal.text("winMetric")) marker_->setX(x);
    }
  }

  void decades(engine::Display& d, const engine::GroupRef& g) {
    // The shared edge of caption and button. With remote play it moves left of the centre, because
    // the avatar controls take the right half of the same line.
    const double right = halfW + (common::ALLOWREMOTE ? -0.12 : 0.09) * FULLWID;
    const double y = common::BOTEDGE - 50;
    auto l = label(d, g, "Max number of decades: ", right, y, 48, GREY8);
    l->setPivotX(1);
    // The button is 141 wide and placed by its centre, so 10 + 70.5 leaves a gap of 10 after the
    // caption, whose right edge is at `right`.
    decadesBtn_ =
        button(d, g, right + 10 + 70.5, y, 141, 100, 20, str(BB.MAXCYCLES), {0.3, 0.6, 0.8, 1},
               {0.1, 0.1, 0.1, 1}, [this](const engine::ButtonRef& b) { askDecades(b); });
  }

  void askDecades(const engine::ButtonRef& b) {
    QV.pressButton(b);
    common::TextInputParams p;
    p.text = str(BB.MAXCYCLES);
    p.header = "How many cycles?";
    p.width = 0.1 * common::WIDTH;
    p.yloc = 0.1 * HEIGHT;
    auto input = std::make_shared<common::TextInput>();
    // The callback has to exist before the dialog it closes, so it refers to the still empty
    // object, which is filled further down. The weak reference keeps the dialog from owning itself
    // through its callback; input_ is what holds it.
    std::weak_ptr<common::TextInput> weak = input;
    p.rfcn = [this, weak](const std::string& text, bool) {
      if (auto in = weak.lock()) common::clearSlot(in->group);
      // The raw text is never shown back: the button, BB.MAXCYCLES and the stored "simYears" all
      // take the same converted value, so they agree even after unusable input.
      const int n = decadesFrom(text);
      decadesBtn_->setLabel(str(n));
      BB.MAXCYCLES = n;
      lobal.set("simYears", n);
    };
    *input = common::textInput(display(), p);
    input_ = input;
  }

  // Shared by the play button, a joined game and a hosted one. A non-empty BB.hostedGame marks
  // this device as the host, and just then is the new game posted to the server.
  void startGame() {
    BB.newGame = true;
    BB.step = model::Step::Setup;
    if (!BB.hostedGame.empty()) {
      const Json packet = {{"playerGame", BB.hostedGame},
                           {"isok", common::madwiz},
                           {"action", "newGame"},
                           {"playerList", common::encodeJson(BB.hostedGamePlayers)}};
      display().runtime().callLater(
          10, [packet](const engine::TimerEvent&) { menuPort().post(packet, "velbora2"); });
    }
    display().scenes().showScene("home");
  }

  // Clears hostedGame so that a joining device does not post a new game of its own. A name without
  // a record leaves BB.remoteGame null.
  void join(const std::string& name) {
    auto it = records_.find(name);
    BB.remoteGame = it == records_.end() ? Json() : it->second;
    BB.hostedGame.clear();
    lobal.set("remote", true);
    startGame();
  }

  void lobby(engine::Display& d, const engine::GroupRef& g) {
    const engine::Color blue{0.3, 0.6, 0.8, 1}, dark{0.1, 0.1, 0.1, 1};
    const double y = halfH - 0.33 * FULLHGT;
    button(d, g, halfW - 0.3 * FULLWID, y, 564, 113, 14.1, "Join a Remote Game", blue, dark,
           [this](const engine::ButtonRef& b) {
             QV.pressButton(b);
             BB.hostedGame.clear();
             lobal.set("remote", true);
             // The answer does not come back here: it arrives as the myGames event, and gotGames
             // then shows the list.
             display().runtime().callLater(10, [](const engine::TimerEvent&) {
               menuPort().post({{"isok", common::madwiz}, {"action", "myGames"}}, "velbora_get");
             });
           });
    hostBtn_ = button(d, g, halfW + 0.3 * FULLWID, y, 564, 113, 14.1, "Host a Remote Game", blue,
                      dark, [this](const engine::ButtonRef& b) { host(b); });
    players_ = d.makeGroup(g);
    showPlayers({lobal.text("alias", "?")});
    label(d, g, "Play only on this device", halfW, halfH + 50, 42, GREY8);
    const double bottom = common::BOTEDGE - 50;
    const double avatarLeft = halfW + 0.12 * FULLWID;
    auto avl = label(d, g, "Your avtar:", avatarLeft - 30, bottom, 48, GREY8);
    avl->setPivotX(1);
    auto avatar = button(d, g, avatarLeft + 282, bottom, 564, 100, 14.1, "", blue, dark,
                         [this](const engine::ButtonRef& b) {
                           engine::TapEvent e;
                           e.target = b;
                           common::getAlias(display(), e);
                         });
    auto alias = label(d, g, lobal.text("alias", "?"), avatarLeft + 282, bottom, 52, {0, 0, 0, 1});
    // Ties the alias text to its button, so code that is given the button can reach the text.
    avatar->refs["value"] = alias;
    startBtn_ = button(d, g, halfW + 0.3 * FULLWID, HEIGHT + common::HEXTRA - 300, 564, 113, 14.1,
                       "Start Multi-Player Game", {0.2, 0.3, 0.7, 1}, {1, 1, 1, 1},
                       [this](const engine::ButtonRef& b) {
                         QV.pressButton(b);
                         startGame();
                       });
    // Hidden until nameGame has a name, since startGame needs BB.hostedGame to announce the game.
    startBtn_->setShown(false);
  }

  // Empties the group before filling it, so the names always replace the earlier ones. They run
  // downwards in steps of 80.
  void showPlayers(const std::vector<std::string>& names) {
    while (players_->childCount() > 0)
      players_->child(0)->discard();
    double y = halfH - 0.3 * FULLHGT + 80;
    for (const auto& n : names) {
      label(display(), players_, n, halfW + 0.3 * FULLWID, y, 52, {0.3, 0.5, 1, 1});
      y += 80;
    }
  }

  // First of two dialogs: the names typed here fix the player list and count, then nameGame asks
  // for the game's name. The field starts with the player's own alias and a comma, ready for the
  // others.
  void host(const engine::ButtonRef& b) {
    QV.pressButton(b);
    common::TextInputParams p;
    const std::string alias = lobal.text("alias", "?");
    p.text = alias + ", ";
    p.header = "Enter the avatar names of the other players\n(tell them to start their "
               "applications first)";
    p.width = 0.7 * FULLWID;
    p.yloc = 0.25 * HEIGHT;
    p.fsize = BB.INPUTFSIZE;
    auto input = std::make_shared<common::TextInput>();
    std::weak_ptr<common::TextInput> weak = input;
    p.rfcn = [this, weak, alias](const std::string& text, bool) {
      if (auto in = weak.lock()) common::clearSlot(in->group);
      const auto names = hostNames(text, alias);
      BB.hostedGamePlayers = names;
      // More names than countries would leave the coordinator waiting for a player without one.
      lobal.set("numPlayers", std::min<size_t>(names.size(), NUMCOUNTRIES));
      showPlayers(names);
      nameGame(alias);
    };
    *input = common::textInput(display(), p);
    input_ = input;
  }

  // Second step of hosting. Suggests the alias followed by the stored "numStarted", or by 0 when
  // there is none. The answer marks the game as remote and reveals the start button; nothing is
  // posted until that is tapped.
  void nameGame(const std::string& alias) {
    common::TextInputParams p;
    p.text = alias + str(lobal.find("numStarted") ? *lobal.find("numStarted") : Json(0));
    p.header = "Name of your game";
    p.width = 0.3 * FULLWID;
    p.yloc = 0.25 * HEIGHT;
    p.fsize = BB.INPUTFSIZE;
    auto input = std::make_shared<common::TextInput>();
    std::weak_ptr<common::TextInput> weak = input;
    p.rfcn = [this, weak](const std::string& name, bool) {
      if (auto in = weak.lock()) common::clearSlot(in->group);
      lobal.set("hostedGame", name);
      BB.hostedGame = name;
      lobal.set("remote", true);
      hostBtn_->setLabel(name);
      startBtn_->setShown(true);
    };
    *input = common::textInput(display(), p);
    input_ = input;
  }

  engine::ImageRef settingsIcon_;
  engine::ShapeRef marker_;
  engine::ButtonRef decadesBtn_, hostBtn_, startBtn_;
  engine::GroupRef players_, list_;
  std::shared_ptr<common::TextInput> input_;
  std::vector<std::string> names_;
  std::map<std::string, Json> records_;
};

// Narrower than strtod, which would also take "inf", "nan" and hexadecimal. Accepts "5.", ".5" and
// " 1e2 ", but not an empty text. It checks the form and not the size, so "1e999" passes and the
// caller must handle the overflow.
bool finiteDecimal(const std::string& s) {
  static const std::regex number(R"(^\s*[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?\s*$)");
  return std::regex_match(s, number);
}

} // namespace

engine::ButtonRef roundButton(engine::Display& d, const engine::GroupRef& g, double x, double y,
                              double w, double h, double corner, const std::string& label,
                              double size, const engine::Color& fill,
                              const engine::Color& labelColour,
                              std::function<void(const engine::ButtonRef&)> tap) {
  // The second fill is the first at 80% brightness with the same alpha: 0.3, 0.6, 0.8 becomes
  // 0.24, 0.48, 0.64.
  engine::ButtonOptions o =
      common::roundedButton(x, y, w, h, label, common::labelFontR, size,
                            {fill, {fill.r * 0.8, fill.g * 0.8, fill.b * 0.8, fill.a}});
  o.cornerRadius = corner;
  o.labelTint = {labelColour, labelColour};
  o.whenReleased = [tap](const engine::ButtonEvent& e) {
    if (tap) tap(e.target);
    return true;
  };
  return engine::Button::create(d, g, o);
}

// Rounds up and limits to 1 to 99: "2.1" gives 3, "0" gives 1 and "250" gives 99. Text that is no
// number gives 10, and "1e999", which strtod turns into infinity, gives 99.
int decadesFrom(const std::string& text) {
  if (!finiteDecimal(text)) return 10;
  const double v = std::strtod(text.c_str(), nullptr);
  if (!std::isfinite(v)) return 99;
  return static_cast<int>(std::clamp(std::ceil(v), 1.0, 99.0));
}

// The same rule for a stored setting, which may be a number or text. Null, a boolean or any other
// kind gives 10. The finite check must precede the cast, as converting NaN to int is undefined;
// here such a number gives 10.
int decadesFrom(const Json* stored) {
  if (!stored) return 10;
  if (stored->is_number()) {
    const double v = stored->get<double>();
    if (!std::isfinite(v)) return 10;
    return static_cast<int>(std::clamp(std::ceil(v), 1.0, 99.0));
  }
  if (stored->is_string()) return decadesFrom(stored->get<std::string>());
  return 10;
}

// Splits at commas and makes sure the host is among the players. With the alias "Ann", "Ann, Bob"
// gives Ann and Bob, while "Bob,Cy" gives Bob, Cy and Ann. White space goes from inside a name
// too: "Big Al" becomes "BigAl".
std::vector<std::string> hostNames(const std::string& typed, const std::string& alias) {
  std::vector<std::string> names;
  size_t start = 0;
  while (true) {
    const size_t end = typed.find(',', start);
    std::string piece =
        typed.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // The unsigned parameter matters: isspace is undefined for negative values, which the bytes of
    // accented letters can have as plain char.
    std::erase_if(piece, [](unsigned char c) { return std::isspace(c) || c == ','; });
    names.push_back(piece);
    // Tested after the push, so the piece behind the last comma, or a text without commas, is
    // still kept.
    if (end == std::string::npos) break;
    start = end + 1;
  }
  if (std::find(names.begin(), names.end(), alias) == names.end()) names.push_back(alias);
  return names;
}

namespace {
common::PortSlot<MenuPort> port("the start screen");
} // namespace

void setMenuPort(MenuPort* p) { port.set(p); }
MenuPort& menuPort() { return port.get(); }

// Setting the id back to 0 lets the next makeMenuScene register again. The bus is not owned here,
// so call this while it still exists.
void resetMenu() {
  if (gamesBus && gamesListener) gamesBus->stopListening(gamesListener);
  gamesBus = nullptr;
  gamesListener = 0;
  liveMenu.reset();
}

// Points liveMenu at the new scene each time, so the one listener serves whichever scene was made
// last. Without a runtime no listener is registered, and the next call tries again.
std::shared_ptr<engine::Scene> makeMenuScene() {
  auto scene = std::make_shared<MenuScene>();
  liveMenu = scene;
  BB.step = model::Step::Setup;
  // Once per run: the scene is made again after a restart, the listener is not.
  if (!gamesListener)
    if (engine::Runtime* rt = QV.runtime()) {
      gamesBus = &rt->bus();
      gamesListener = rt->bus().listenFor(model::eventNames::myGames, [](const engine::Event& e) {
        if (auto m = liveMenu.lock()) m->gotGames(e);
        return true;
      });
    }
  return scene;
}

} // namespace board
