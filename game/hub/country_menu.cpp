// The country hub "country_menu": one country's page with its trade surplus, the ways to the
// trade screen, the economy scene and the model's tables, and its foreign-aid panel.
#include "common/core/app_vars.h"
#include "common/core/metrics.h"
#include "common/core/settings.h"
#include "common/ui/keys/app_hooks.h"
#include "common/ui/panels/panel_util.h"
#include "common/ui/qv.h"
#include "engine/display/display.h"
#include "game/board/button_size.h"
#include "game/board/home.h"
#include "game/hub/scene_look.h"
#include "game/hub/simulate.h"
#include "game/model/blackboard.h"
#include "game/model/cycle/utils_calculate.h"
#include "game/model/events.h"
#include "game/model/lookups.h"
#include "game/model/trade.h"

using model::BB;

using namespace common::layout;
using common::lobal;

namespace board {

namespace {

// Shows the current country's page and records which steps that country has finished. create
// builds the fixed parts and the listeners, and show then fills in name, colours and, after a
// delay, the foreign aid panel. All of it hangs on BB.currentPlayer: show leads away when that is
// no country, and mark drops reports about other countries. The bus listeners hand finished steps
// to mark, which turns three known words into flags and lists other words unless they are already
// there.
void mark(int country, const std::string& value) {
  if (!model::isCountry(country) || country != BB.currentPlayer) return;
  auto& done = BB.doneSets[static_cast<size_t>(country)];
  if (value == "calculate")
    done.calculate = true;
  else if (value == "priorities")
    done.priorities = true;
  else if (value == "taxes")
    done.taxes = true;
  else if (!done.has(value))
    done.scenes.push_back(value);
}

// "Foreign Aid can only be given ..." as the info icon shows it.
const char* const AIDINFO =
    "\nForeign Aid can only be given after the first catastrophe or the first econimic "
    "warning.\n\nForeign Aid is 5% of one player's budget given to another country and applied to "
    "that country's worst economic indicator, to help it avoid going bust.\n\nThe amounts are "
    "larger than realistic, but make a better game.";

class CountryMenu : public engine::Scene {
public:
  // Lays out the page and wires its taps. Texts that depend on the country start empty or general,
  // since show fills them in.
  void create(const engine::SceneEvent&) override {
    engine::Display& d = display();
    const auto& g = view();
    common::gameApp = "Velbora";
    // The counter goes up by one each time the page is built and stops at 100: 99 becomes 100, and
    // then the test fails.
    if (lobal.number("experience") < 100) lobal.set("experience", lobal.integer("experience") + 1);
    auto bg = d.makeRect(g, halfW, halfH, 1.2 * FULLWID, 1.2 * FULLHGT);
    bg->setFillTint(0.2, 0.2, 0.2);
    // The band is half of the height left over by two rows of (FULLHGT - 80) / 3. With FULLHGT
    // 1080 the rows take 666.7, 413.3 remain and t is 206.7.
    const double t = (FULLHGT - 2 * (FULLHGT - 80) / 3) / 2;
    const double top = halfH - FULLHGT / 2;
    band_ = d.makeRect(g, halfW, top + t / 2, FULLWID, t);
    title_ = text("", halfW, top + t / 2, 72);

    auto help = image("common/pics/help_icon.png", 0.8 * B, insideCorner(4, 0.4 * B));
    help->fields["context"] = "country";
    help->addTapListener([](const engine::TapEvent&) {
      homePort().showContextHelp("country");
      return true;
    });
    auto exit = image("common/pics/exit.png", 0.8 * B, insideCorner(2, 0.4 * B));
    // Leaving unsets the player together with the context and the step, so this page finds no
    // country until one is chosen again.
    exit->addTapListener([this](const engine::TapEvent& e) {
      if (e.target) QV.pressButton(e.target);
      BB.context.clear();
      BB.step = model::Step::login;
      BB.currentPlayer = model::NOCOUNTRY;
      display().scenes().showScene("home");
      return true;
    });

    const double left = halfW - 0.2 * FULLWID, right = halfW + 0.2 * FULLWID;
    text("Global Trade Balance", left, halfH - 180, 52);
    auto trade = image("pics/trade_balance.png", 1.5 * B, {left, halfH});
    trade->addTapListener([this](const engine::TapEvent& e) {
      if (e.target) QV.pressButton(e.target);
      display().scenes().showScene("product_menu");
      return true;
    });
    econHead_ = text(" Economy", right, halfH - 180, 52);
    auto econ = image("pics/economyBtn.png", 1.5 * B, {right, halfH});
    econ->fields["context"] = "country";
    econ->addTapListener([](const engine::TapEvent& e) {
      common::HookEvent h = common::HookEvent::of(e);
      // The hook may be unset, so it is tested first; the tap counts as handled either way.
      if (common::APPgoSummary) common::APPgoSummary(&h);
      return true;
    });
    greyButton(d, g, halfW, common::HEIGHT - 0.55 * B + common::HEXTRA, 0.33 * FULLWID, 0.8 * B,
               "Review Economic Model", [](const engine::ButtonRef& b) {
                 QV.pressButton(b);
                 homePort().prioritiesModel();
               });
    listen();
    // From the hub's first visit on, nothing slides the menu bar away.
    QV.hideMenuBarHook = [](const common::PanelGroup&) { return true; };
  }

  // The "will" phase sets only the app name and the context. The page is filled in the "did"
  // phase, and other phases do nothing.
  void show(const engine::SceneEvent& e) override {
    if (e.phase == "will") {
      common::gameApp = "country";
      BB.context = "country";
      return;
    }
    if (e.phase != "did") return;
    engine::Runtime& rt = display().runtime();
    // Without a country there is no page to fill: the menu opens at once, or home after 150 ms if
    // the game is over.
    if (!model::isCountry(BB.currentPlayer)) {
      if (!BB.gameOver)
        display().scenes().showScene("menu");
      else
        timers_.later(rt, 150, [this] { display().scenes().showScene("home"); });
    } else {
      // The delayed calls below read player_, because BB.currentPlayer may have changed by the
      // time they run.
      player_ = BB.currentPlayer;
      const auto& col = BB.pcolors[static_cast<size_t>(player_)];
      band_->setFillTint(col[0], col[1], col[2]);
      econHead_->setText(BB.countryName(player_) + " Economy");
      title_->setText(BB.countryName(player_));
      titleColour();
      // At 1500 ms the panel comes well after the black cover, which goes at 300 ms.
      timers_.later(rt, 1500, [this] { aidPanel(player_); });
    }
    // A cover left from an earlier visit goes first; the slot holds just one, so an old one could
    // no longer be removed once it was overwritten.
    common::clearSlot(veil_);
    veil_ = display().makeRect(view(), halfW, halfH, FULLWID, FULLHGT);
    veil_->setFillTint(0, 0, 0);
    timers_.later(rt, 300, [this] { common::clearSlot(veil_); });
    // The calculation is put off by 10 ms, so this handler returns before it starts, and it is due
    // while the cover is still up.
    if (BB.step == model::Step::calculate)
      timers_.later(rt, 10, [this] {
        model::utils::calculate(model::events::calculate(BB.countryName(player_)));
      });
  }

private:
  // Centred text in the regular label font. Without a parent it goes straight into the scene's
  // view; the aid panel passes its own group so that its texts go away with it.
  engine::TextRef text(const std::string& s, double x, double y, double size,
                       const engine::GroupRef& parent = nullptr) {
    auto t = display().makeText(parent ? parent : view(), {.text = s,
                                                           .x = x,
                                                           .y = y,
                                                           .font = common::labelFontR,
                                                           .fontSize = size,
                                                           .align = engine::Align::center});
    return t;
  }
  engine::ImageRef image(const std::string& file, double size, engine::Point at,
                         const engine::GroupRef& parent = nullptr) {
    auto img =
        display().makeImage(parent ? parent : view(), file, engine::Dir::resource, size, size);
    img->setPosition(at.x, at.y);
    return img;
  }

  // Keeps the title legible on the band: white on a dark country colour, black on a light one.
  // Without a current country the old colour stays.
  void titleColour() {
    if (!model::isCountry(BB.currentPlayer)) return;
    const auto& col = BB.pcolors[static_cast<size_t>(BB.currentPlayer)];
    if (QV.isDark(std::vector<double>{col[0], col[1], col[2]}))
      title_->setFillTint(1, 1, 1);
    else
      title_->setFillTint(0, 0, 0);
  }

  // Registers through listeners_, which removes both when the scene goes, so no event can reach a
  // scene that no longer exists.
  void listen() {
    engine::EventBus& bus = display().runtime().bus();
    listeners_.add(bus, model::eventNames::priotaxSet, [](const engine::Event& e) {
      mark(BB.countryIndex(e.text("country")), e.text("value"));
      return false;
    });
    listeners_.add(bus, model::eventNames::countryDone, [this](const engine::Event& e) {
      // Once notDoneAll turns false, the title changes from the bare name to the trade surplus, to
      // one decimal place; without a current country it is blanked.
      if (!model::utils::notDoneAll()) {
        const int p = BB.currentPlayer;
        title_->setText(model::isCountry(p)
                            ? BB.countryName(p) + " Trade Surplus: " +
                                  str(QV.decimalPlaces(model::calculations::calcTradeBalance(p), 1))
                            : "");
      }
      // This comes after the title check, so the check runs before this handler has recorded the
      // event's own value.
      mark(BB.countryIndex(e.text("country")), e.text("value"));
      return false;
    });
  }

  // What foreign aid the country gave or received; the first giver in play order is named.
  void aidPanel(int country) {
    // Clearing the old group first keeps repeated visits from piling up panels.
    common::clearSlot(panel_);
    engine::Display& d = display();
    panel_ = d.makeGroup(view());
    const double y0 = halfH + 0.1 * FULLHGT;
    auto head = text("Foreign Aid", halfW, y0, 70, panel_);
    head->setFillTint(0.7, 0.7, 0.7);
    auto info = image("common/pics/about_icon2.png", 0.6 * B, {halfW + 260, y0}, panel_);
    info->addTapListener([](const engine::TapEvent& e) {
      if (e.target) QV.pressButton(e.target);
      QV.alertBig("Foreign Aid", AIDINFO);
      return true;
    });
    // The heading and the info icon appear even without a country; only the sentence below needs
    // one as an index.
    if (!model::isCountry(country)) return;
    // Gives the label of the indicator recorded for country c, or an empty string if there is
    // none, in which case the sentence ends without saying what the aid was used for.
    auto used = [](int c) -> std::string {
      const auto& k = BB.lowestEcons[static_cast<size_t>(c)];
      return k ? std::string(model::Blackboard::label(*k)) : "";
    };
    std::string line;
    // foreignAid is indexed by the giver and holds the receiver. If entry 2 holds 4, the page of
    // country 2 names 4 as the receiver, and the page of 4 finds 2 as the giver, provided 4 gave
    // no aid itself.
    const int to = BB.foreignAid[static_cast<size_t>(country)];
    if (model::isCountry(to)) {
      line = "you gave foreign aid to " + BB.countryName(to);
      if (!used(to).empty()) line += " where it was used for " + used(to);
    } else {
      // The search for a giver runs only for a country that gave nothing, so its own gift is what
      // the panel reports first.
      for (int giver = 0; giver < NUMCOUNTRIES && line.empty(); ++giver)
        if (BB.foreignAid[static_cast<size_t>(giver)] == country) {
          line = "you received foreign aid from " + BB.countryName(giver);
          if (!used(country).empty()) line += " and used it for " + used(country);
        }
    }
    if (!line.empty()) text(line, halfW, y0 + 160, 52, panel_);
  }

  engine::ShapeRef band_, veil_;
  engine::TextRef title_, econHead_;
  engine::GroupRef panel_;
  int player_ = model::NOCOUNTRY;
  // Members are destroyed in reverse order, so timers and listeners end before the texts and
  // shapes their callbacks use.
  SceneListeners listeners_;
  SceneTimers timers_;
};

} // namespace

std::shared_ptr<engine::Scene> makeCountryMenuScene() { return std::make_shared<CountryMenu>(); }

} // namespace board
