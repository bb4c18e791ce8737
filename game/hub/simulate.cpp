// The country choice scene: five country slots, the decade buttons, the batch run and the
// strategy test switch. Its decade closes are the coordinator's choice rules; the scene's own
// listeners change only what it shows.
#include "game/hub/simulate.h"

#include "common/core/app_vars.h"
#include "common/core/device.h"
#include "common/core/metrics.h"
#include "common/core/settings.h"
#include "common/ui/dialogs/text_input.h"
#include "common/ui/panels/controls.h"
#include "common/ui/qv.h"
#include "common/ui/qv_panels.h"
#include "engine/display/display.h"
#include "game/board/button_size.h"
#include "game/board/home.h"
#include "game/hub/scene_look.h"
#include "game/menu/settings.h"
#include "game/model/blackboard.h"
#include "game/model/cycle/calculations.h"
#include "game/model/cycle/turns.h"
#include "game/model/events.h"
#include "game/model/extras/batch.h"
#include "game/model/model_ui.h"

using model::BB;
using model::TESTSTRAT;

using common::device;
using namespace common::layout;
using common::lobal;

namespace board {

namespace {

// Offers the five countries as coloured slots; a tap makes that country the current player and
// opens its hub. create builds slots, icons and buttons, and show takes over the decade buttons
// and has setState redraw the marks from BB. Bus listeners keep the marks in step between visits.
// "Next Year" clears the done sets, raises the decade and lets restartShown decide which buttons
// remain. These names are matched against the model's country names, and their order is that of
// the slots from left to right.
const char* const SLOTS[] = {"Alhambra", "Laucatan", "Sinhasa", "Bucillo", "Xingha"};

class Simulate : public engine::Scene, public DecadeControls {
public:
  // show and the listeners use most of what is built here without a null test, so it has to exist
  // before either runs.
  void create(const engine::SceneEvent&) override {
    engine::Display& d = display();
    const auto& g = view();
    common::gameApp = "Velbora";
    auto bg = d.makeRect(g, halfW, halfH, 1.2 * FULLWID, 1.2 * FULLHGT);
    bg->setFillTint(0.2, 0.2, 0.2);
    buildSlots();
    buildIcons();
    const double y = halfH + 0.43 * FULLHGT, h = 0.8 * B;
    // Elsewhere the button is not made at all, which is why later code tests simulateBtn_ before
    // using it.
    if (device.isSimulator || BB.rhv == true)
      simulateBtn_ =
          greyButton(d, g, halfW, y, 0.2 * FULLWID, h, "Simulate", [](const engine::ButtonRef& b) {
            QV.pressButton(b);
            model::calculations::simulate();
          });
    stateBtn_ = greyButton(d, g, halfW - 0.2 * FULLWID, y, 0.23 * FULLWID, h, "Show Current State",
                           [](const engine::ButtonRef& b) {
                             QV.pressButton(b);
                             BB.currentPlayer = model::NOCOUNTRY;
                             // Without a model UI the tap does no more than unset the current
                             // player.
                             if (BB.ui) {
                               BB.ui->setTradeBal();
                               BB.ui->showEconomies();
                             }
                           });
    // Both decade buttons start hidden; restartShown or the DecadeControls calls bring them out.
    stateBtn_->setShown(false);
    nextBtn_ = greyButton(d, g, halfW + 0.2 * FULLWID, y, 0.2 * FULLWID, h, "Next Year",
                          [this](const engine::ButtonRef& b) { nextDecade(b); });
    nextBtn_->setShown(false);
    if (lobal.number("experience") < 100) lobal.set("experience", lobal.integer("experience") + 1);

    // The title sits midway between the screen's top edge and the top of the upper slots. With
    // FULLHGT 1080 and halfH 540, slotH is 333.3, the top is 0 and the title's y is 103.3.
    const double slotH = (FULLHGT - 80) / 3;
    const double top = halfH - FULLHGT / 2;
    auto title = d.makeText(g, {.text = "Which Country?",
                                .x = halfW,
                                .y = (top + halfH - slotH) / 2,
                                .font = common::labelFontR,
                                .fontSize = 72,
                                .align = engine::Align::center});
    title->setFillTint(0.8, 0.8, 0.8);

    const double left = halfW - FULLWID / 2;
    auto label = d.makeText(g, {.text = "Test Strategy",
                                .x = left + 20 + 137,
                                .y = halfH + 60,
                                .font = common::labelFontR,
                                .fontSize = 42,
                                .align = engine::Align::center});
    label->setFillTint(0.8, 0.8, 0.8);
    // The offset of 137 is half the switch's width of 274. A flip writes TESTSTRAT at once, with
    // no step to confirm it.
    testSwitch_ = QV.switchControl({.xloc = left + 20 + 137,
                                    .yloc = halfH + 140,
                                    .width = 274,
                                    .state = TESTSTRAT,
                                    .callBack = [](bool on) {
                                      TESTSTRAT = on;
                                      QV.console("TESTSTRAT: " + str(on));
                                    }});
    if (testSwitch_) {
      g->insert(testSwitch_);
      // The switch is made on devices too but shown only in the simulator.
      testSwitch_->setShown(device.isSimulator);
    }
    listen();
  }

  // All the refreshing happens in the "will" phase, so the marks are up to date before the scene
  // is on screen.
  void show(const engine::SceneEvent& e) override {
    if (e.phase != "will") return;
    takeDecadeButtons();
    // This can only hide the icon; restartShown or a hideSettings event shows it again.
    if (model::gameStarted) settingsIcon_->setShown(false);
    common::gameApp = "Menu";
    setState();
    // TESTSTRAT lives outside the scene and may have changed since the last visit, so the switch
    // is set from it again.
    if (testSwitch_) testSwitch_->setState(TESTSTRAT);
  }

private:
  // The parts of one slot. slots_ holds them in the order of SLOTS, so one index serves both.
  struct Slot {
    engine::ButtonRef button;
    engine::TextRef name, note;
    engine::ImageRef tick, bust;
  };

  void buildSlots() {
    engine::Display& d = display();
    const auto& g = view();
    // Slots are w wide but step by half of w, so neighbours in different rows overlap sideways
    // like bricks. With WIDTH 1880, w is 553.3, the first centre is 386.7 and the last 1493.3,
    // which puts the outer edges at 110 and 1770, the same margin on both sides.
    const double w = (common::WIDTH - 220) / 2 * 2.0 / 3, h = (FULLHGT - 80) / 3;
    for (size_t i = 0; i < 5; ++i) {
      // Slots 0, 2 and 4 form the upper row, 1 and 3 the lower; the rows meet at halfH.
      const bool upper = i % 2 == 0;
      const double x = 110 + (0.5 + 0.5 * static_cast<double>(i)) * w;
      const double y = upper ? halfH - h / 2 : halfH + h / 2;
      const int c = BB.countryIndex(SLOTS[i]);
      // A name the model doesn't know gets a default colour instead of an index outside pcolors.
      model::RGB col = model::isCountry(c) ? BB.pcolors[static_cast<size_t>(c)] : model::RGB{};
      engine::ButtonOptions o;
      o.id = SLOTS[i];
      o.x = x;
      o.y = y;
      o.width = w;
      o.height = h;
      o.fill = {{col[0], col[1], col[2], 1}, {0.5, 0.5, 0.95, 0.6}};
      const std::string country = SLOTS[i];
      o.whenReleased = [this, country](const engine::ButtonEvent& e) {
        selectGame(country, e.target);
        return true;
      };
      Slot& s = slots_[i];
      s.button = engine::Button::create(d, g, o);
      const bool dark = QV.isDark(std::vector<double>{col[0], col[1], col[2]});
      // The name sits lower in its slot when the screen has more extra height than extra width.
      const double nameY = y + (common::HEXTRA > common::WEXTRA ? 0.32 : 0.26) * h;
      s.name = d.makeText(g, {.text = country,
                              .x = x,
                              .y = nameY,
                              .font = common::labelFontB,
                              .fontSize = 52,
                              .align = engine::Align::center});
      s.note = d.makeText(g, {.text = "[simulated]",
                              .x = x,
                              .y = nameY + 48,
                              .font = common::labelFontB,
                              .fontSize = 44,
                              .align = engine::Align::center});
      for (const auto& t : {s.name, s.note})
        dark ? t->setFillTint(1, 1, 1) : t->setFillTint(0, 0, 0);
      s.tick = d.makeImage(g, "pics/correctCircle.png", engine::Dir::resource, 180, 180);
      s.tick->setPosition(x, y - 24);
      s.bust = d.makeImage(g, "pics/incorrectCircle.png", engine::Dir::resource, 180, 180);
      s.bust->setPosition(x, y - 24);
      s.bust->setShown(false);
    }
  }

  // Puts an icon in a corner and reports its taps as handled, whatever the callback does. The
  // inset of 0.4 * B is half the icon's side.
  engine::ImageRef icon(const std::string& file, int corner,
                        std::function<void(const engine::TapEvent&)> tap) {
    auto img = display().makeImage(view(), file, engine::Dir::resource, 0.8 * B, 0.8 * B);
    const engine::Point at = insideCorner(corner, 0.4 * B);
    img->setPosition(at.x, at.y);
    img->addTapListener([tap = std::move(tap)](const engine::TapEvent& e) {
      tap(e);
      return true;
    });
    return img;
  }

  void buildIcons() {
    icon("common/pics/about_icon2.png", 1,
         [](const engine::TapEvent& e) { common::showCredits(&e); });
    icon("common/pics/help_icon.png", 4, [](const engine::TapEvent& e) { QV.showHelp(&e); });
    // The settings icon is made after this one in the same corner and so lies over it; the restart
    // icon comes into view when the settings icon is hidden.
    restartIcon_ = icon("common/pics/restart.png", 3, [this](const engine::TapEvent&) {
      QV.pressButton(settingsIcon_);
      // The tap itself resets nothing here: the scene hears its own broadcast and answers with
      // restartShown, like other listeners to the event.
      display().runtime().bus().broadcast(model::events::resetGame());
    });
    settingsIcon_ = icon("common/pics/settings_icon.png", 3, [](const engine::TapEvent& e) {
      common::HookEvent h = common::HookEvent::of(e);
      APPshowSettings(&h);
    });
  }

  void listen() {
    engine::EventBus& bus = display().runtime().bus();
    // The ticks are read anew from doneSets rather than from the event, so one event brings all
    // the slots up to date. The first finished country also takes the "Simulate" button away.
    listeners_.add(bus, model::eventNames::countryDone, [this](const engine::Event&) {
      if (simulateBtn_) simulateBtn_->setShown(false);
      for (size_t i = 0; i < 5; ++i) {
        const int c = BB.countryIndex(SLOTS[i]);
        if (model::isCountry(c))
          slots_[i].tick->setShown(BB.doneSets[static_cast<size_t>(c)].calculate);
      }
      return false;
    });
    listeners_.add(bus, model::eventNames::resetGame, [this](const engine::Event&) {
      restartShown();
      return false;
    });
    listeners_.add(bus, model::eventNames::hideSettings, [this](const engine::Event& e) {
      QV.console("hiding settings");
      // The icon comes back only for an "action" that is the boolean false. A missing field,
      // another type or true hides it.
      const auto it = e.fields.find("action");
      const bool show = it != e.fields.end() && it->is_boolean() && !it->get<bool>();
      settingsIcon_->setShown(show);
      return false;
    });
    // This only turns the mark on; setState turns it off again. A target that matches no slot
    // changes nothing.
    listeners_.add(bus, model::eventNames::bustedCountry, [this](const engine::Event& e) {
      for (size_t i = 0; i < 5; ++i)
        if (e.text("target") == SLOTS[i]) slots_[i].bust->setShown(true);
      return false;
    });
  }

  // The ticks, busted icons and notes, and the simulated countries.
  void setState() {
    const int64_t numPlayers = lobal.numPlayers();
    BB.isSimulated.fill(false);
    for (int c = 0; c < NUMCOUNTRIES; ++c) {
      const size_t ci = static_cast<size_t>(c);
      bool busted = false;
      for (const auto& b : BB.busted)
        busted = busted || b.country == c;
      // Countries count from 0. With two players, countries 0 and 1 are played and those from 2 up
      // are simulated.
      const bool simulated = c + 1 > numPlayers;
      BB.isSimulated[ci] = simulated;
      for (size_t i = 0; i < 5; ++i)
        if (BB.countryName(c) == SLOTS[i]) {
          slots_[i].bust->setShown(busted);
          slots_[i].tick->setShown(BB.doneSets[ci].calculate);
        }
      // The note goes by country number, while the marks above go by name, so this line relies on
      // SLOTS following the model's country order.
      slots_[ci].note->setShown(simulated);
    }
  }

  // What the scene shows after a reset, and after "Next Year".
  void restartShown() {
    // The decade is read here, so a caller that changes it must do so before the call, as
    // nextDecade does.
    const int64_t decade = lobal.decade();
    setState();
    settingsIcon_->setShown(decade <= 1);
    if (simulateBtn_) simulateBtn_->setShown(decade <= 1);
    // "Next Year" shows only after decade 1 and while startNext is false.
    nextBtn_->setShown(!(decade == 1 || model::turns::startNext()));
    stateBtn_->setShown(decade != 1);
  }

  // The player is set at once and the hub opens 150 ms later, so the hub already finds its country
  // when it shows.
  void selectGame(const std::string& country, const engine::ObjectRef& target) {
    if (target) QV.pressButton(target);
    BB.currentPlayer = BB.countryIndex(country);
    timers_.later(display().runtime(), 150,
                  [this] { display().scenes().showScene("country_menu"); });
  }

  // Starts the next round. The done sets, the decade and the start flag must all change before
  // restartShown reads them: going from decade 1 to 2, the ticks, the settings icon and "Simulate"
  // go, the state button appears, and "Next Year" stays hidden because the flag is set.
  void nextDecade(const engine::ButtonRef& b) {
    QV.pressButton(b);
    // This object is built only for the console line below; the round itself depends on the clear
    // calls in the loop.
    nlohmann::json done = nlohmann::json::object();
    for (int c = 0; c < NUMCOUNTRIES; ++c) {
      BB.doneSets[static_cast<size_t>(c)].clear();
      done[BB.countryName(c)] = nlohmann::json::object();
    }
    lobal.set("decade", lobal.decade() + 1);
    model::turns::setStartNext(true);
    nextBtn_->setShown(false);
    restartShown();
    QV.console("in next: " + done.dump());
    // When the game is played with cards, the round continues on the home scene at the login step
    // instead of here.
    if (lobal.flag("useCards")) {
      BB.step = model::Step::login;
      timers_.later(display().runtime(), 200, [this] { display().scenes().showScene("home"); });
    }
    BB.turnsOver = false;
  }

  // While this scene is the decade screen shown last, the closes follow its rules and the
  // model's button calls reach its buttons.
  void takeDecadeButtons() {
    model::turns::useRules(model::turns::Rules::choice);
    // shared_from_this needs the scene to be owned by a shared_ptr, which makeSimulateScene
    // provides.
    homePort().takeDecadeControls(std::static_pointer_cast<Simulate>(shared_from_this()));
  }

  // These overrides are called from outside through DecadeControls and don't test nextBtn_ or
  // stateBtn_, so create must have run before takeDecadeButtons hands the scene over.
  void setNextButtonLabel(const std::string& label) override { nextBtn_->setLabel(label); }
  void hideNextButton() override { nextBtn_->setShown(false); }
  void showNextButton() override { nextBtn_->setShown(true); }
  void showStateButton() override { stateBtn_->setShown(true); }
  void hideSummaryControls() override {
    settingsIcon_->setShown(false);
    if (simulateBtn_) simulateBtn_->setShown(false);
    nextBtn_->setShown(false);
  }

  std::array<Slot, 5> slots_;
  engine::ImageRef restartIcon_, settingsIcon_;
  engine::ButtonRef simulateBtn_, stateBtn_, nextBtn_;
  std::shared_ptr<common::SwitchGroup> testSwitch_;
  // Declared last and therefore destroyed first, so no timer or listener can run once the buttons
  // and slots are going.
  SceneListeners listeners_;
  SceneTimers timers_;
};

} // namespace

std::shared_ptr<engine::Scene> makeSimulateScene() { return std::make_shared<Simulate>(); }

} // namespace board
