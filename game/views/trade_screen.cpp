// The product trade screen.
#include "game/views/trade_screen.h"

#include <array>

#include "common/core/diagnostics/app_flags.h"
#include "common/core/metrics.h"
#include "common/core/port.h"
#include "common/core/settings.h"
#include "common/ui/keys/app_hooks.h"
#include "common/ui/panels/panel_util.h"
#include "common/ui/qv.h"
#include "engine/display/display.h"
#include "engine/widgets/button.h"
#include "game/model/app_utils.h"
#include "game/model/blackboard.h"
#include "game/model/trade.h"
#include "game/views/charts.h"
#include "game/views/views.h"

using model::BB;

using namespace common::layout;

namespace views {

namespace {
common::PortSlot<ViewPort> port("the views");
} // namespace

void setViewPort(ViewPort* p) { port.set(p); }
ViewPort& viewPort() { return port.get(); }

namespace {

// create builds the fixed pieces once; each show in phase "will" makes the charts anew and only
// retexts, tints and raises the rest. With a current player it shows that country's figures,
// without one a global heading and no balance box.
class TradeScreen : public engine::Scene {
public:
  void create(const engine::SceneEvent&) override {
    common::gameApp = "Power";
    common::APPtopic = common::lobal.text("currentTopic");
    auto& d = display();
    d.makeRect(view(), WIDTH / 2, HEIGHT / 2, 1.2 * FULLWID, 1.2 * common::FULLHGT)
        ->setFillTint(0.3, 0.3, 0.3);
    // Centred on y -HEXTRA with height 240, the band reaches down to 120 - HEXTRA; the title at 60
    // - HEXTRA sits in the middle of that lower half.
    band_ = d.makeRect(view(), halfW, -HEXTRA, FULLWID, 240);
    title_ = viewLabel(d, view(), "Products and Resources", halfW, 60 - HEXTRA, labelFontR, 56,
                       engine::Align::center, 0.7 * WIDTH);
    title_->setFillTint(0.8, 0.8, 0.45);
    box_ = d.makeRoundRect(view(), halfW, common::halfH + 70, 0.22 * WIDTH, 180, 20);
    boxText_ = viewLabel(d, view(), "", halfW, common::halfH + 70, labelFontR, 56);

    back_ =
        d.makeImage(view(), "common/pics/back_arrow_icon2.png", engine::Dir::resource, 120, 120);
    auto& back = back_;
    back->setPosition(CORNERS[1][0] - 60, CORNERS[1][1] + 60);
    back->addTapListener([](const engine::TapEvent& e) {
      // The hook gets the address of a local copy, valid only until this handler returns. With no
      // hook set the tap still returns true.
      common::HookEvent h = common::HookEvent::of(e);
      if (common::APPgoHome) common::APPgoHome(&h);
      return true;
    });
    auto help = d.makeImage(view(), "common/pics/help_icon.png", engine::Dir::resource, 120, 120);
    help->setPosition(CORNERS[3][0] + 60, CORNERS[3][1] - 60);
    help->fields["context"] = "balance";
    // The port is fetched at the tap, not when the screen is built, so setViewPort may come after
    // create but must come before the first tap here.
    help->addTapListener([](const engine::TapEvent&) {
      viewPort().showContextHelp("balance");
      return true;
    });

    // Prepared and never shown: the role is marked done by no control of this screen.
    auto done = engine::Button::create(
        d, view(), doneButtonOptions(WIDTH / 2, HEIGHT - 82.5 + HEXTRA, {0.4, 0.6, 0.8, 1}));
    done->setShown(false);
    // Not built: the per-product slider adjustment, which no slider of this screen would call.
  }

  void show(const engine::SceneEvent& e) override {
    if (e.phase != "will") {
      QV.hideMenuBar();
      return;
    }
    auto& d = display();
    const int player = BB.currentPlayer;
    const bool hasPlayer = model::isCountry(player);
    const int decade = static_cast<int>(common::lobal.decade());
    // Drops the charts of the last visit, else each show would stack another set. The new group is
    // the view's newest child and would cover the pieces made in create, hence the raises further
    // down.
    common::clearSlot(charts_);
    charts_ = d.makeGroup(view());
    for (const ProductSlot& s : PRODUCT_SLOTS) {
      // Columns and rows count from the centre: security at -1, -1 lies 0.3 of FULLWID to the left
      // and 0.3 of FULLHGT up.
      const double x = s.col == 0 ? halfW : 0.5 * WIDTH + s.col * 0.3 * FULLWID;
      const double y = 0.5 * HEIGHT + s.row * 0.3 * common::FULLHGT;
      std::string heading(model::Blackboard::prodNames[s.key]);
      if (hasPlayer) {
        const size_t pc = static_cast<size_t>(player);
        // A population that is not set counts as 0: a value of 12.5 gives 2.5 against a population
        // of 10, and 12.5 against none.
        const double surplus = BB.currentValues[pc][s.key] - BB.populations[pc].value_or(0);
        heading += " " + numText(surplus);
        // The unrounded surplus is stored per country, product and decade, so another visit in the
        // same decade overwrites the entry.
        BB.prodVals[BB.countryName(player)][std::string(model::keyName(s.key))][str(decade)] =
            surplus;
      }
      viewLabel(d, charts_, heading, x, y - 75, labelFontR, 50, engine::Align::center,
                0.3 * FULLWID)
          ->setFillTint(0.75, 0.75, 0.75);
      std::vector<double> values;
      for (int c = 0; c < NUMCOUNTRIES; ++c)
        values.push_back(model::utils::adjustForTreaty(c, s.key));
      auto chart = miniGraph(d, values, 50, "bar");
      chart->setPosition(x, y + 100);
      charts_->insert(chart);
    }
    // The box, band and title lie above the charts.
    box_->bringToTop();
    boxText_->bringToTop();

    box_->setShown(hasPlayer);
    boxText_->setShown(hasPlayer);
    if (hasPlayer) {
      const size_t pc = static_cast<size_t>(player);
      // Rounding comes before the sign test: -0.04 becomes zero, so it prints as 0 in black, not
      // in red.
      const double bal = QV.decimalPlaces(model::utils::calcTradeBal(player), 1);
      boxText_->setText("Trade balance\n" + numText(bal) + " million");
      if (bal < 0) {
        boxText_->setFillTint(0.9, 0.2, 0.2);
        box_->setFillTint(0.25, 0.15, 0.15);
      } else {
        boxText_->setFillTint(0, 0, 0);
        box_->setFillTint(0.5, 0.5, 0.5);
      }
      auto& entry = BB.countries[pc];
      // A balance already present is kept; only a missing one is worked out here.
      if (!entry.balance) entry.balance = model::calculations::calcTradeBalance(player);
      const model::RGB& colour = BB.pcolors[pc];
      band_->setFillTint(colour[0], colour[1], colour[2]);
      title_->setText(BB.countryName(player) + " Trade Surplus");
      const bool dark = QV.isDark(std::vector<double>{colour[0], colour[1], colour[2]});
      title_->setFillTint(dark ? 1 : 0, dark ? 1 : 0, dark ? 1 : 0);
      // Only a missing entry gets the empty object, so adjustments stored earlier survive.
      if (!BB.prodAdjVals.contains(BB.countryName(player)))
        BB.prodAdjVals[BB.countryName(player)] = common::Json::object();
    } else {
      band_->setFillTint(0.8, 0.8, 0.8);
      title_->setText("Global Trade Balance");
      title_->setFillTint(0, 0, 0);
    }
    // Each raise goes on top of the one before: the band comes first, or it would cover the title
    // and the back arrow.
    band_->bringToTop();
    title_->bringToTop();
    back_->bringToTop();
    if (common::APPunlock) common::APPunlock("Power");
    common::gameApp = "Power";
    common::QVnavStyle = "simple";
  }

  void hide(const engine::SceneEvent& e) override {
    // The phase test keeps the hook from running again in a later phase of the same hide.
    if (e.phase == "will" && common::cleanupUnlock) common::cleanupUnlock();
  }

private:
  engine::ShapeRef band_, box_;
  engine::TextRef title_, boxText_;
  engine::GroupRef charts_;
  engine::ImageRef back_;
};

} // namespace

std::shared_ptr<engine::Scene> makeTradeScreenScene() { return std::make_shared<TradeScreen>(); }

} // namespace views
