// The role scenes, all built from one template.
#include "game/views/role_scenes.h"

#include <cmath>
#include <map>
#include <vector>

#include "common/core/app_vars.h"
#include "common/core/diagnostics/app_flags.h"
#include "common/core/metrics.h"
#include "common/core/settings.h"
#include "common/ui/keys/app_hooks.h"
#include "common/ui/panels/controls.h"
#include "common/ui/qv.h"
#include "engine/display/display.h"
#include "engine/widgets/button.h"
#include "game/model/app_utils.h"
#include "game/model/blackboard.h"
#include "game/views/views.h"

using model::BB;

using namespace common::layout;
using common::lobal;

namespace views {

namespace {

// Builds six scenes from one table, in which players adjust economic figures with sliders.
// makeRoleScene looks up a Role and hands it to RoleScene, whose create lays out a label, a value
// and usually a slider for each Coefficient. A slider move goes through slide, which works from
// coefficientStart, to store, which updates both lobal and the text on screen. show refreshes what
// may have changed between visits, and done marks the scene for the current player and returns to
// the menu.
struct Coefficient {
  // One name serves three lookups: the current value in lobal, the start value in BB.starts by way
  // of Coef, and the default in BALANCES.
  const char* key;
  const char* label;
  // When set, the currency text is appended to the label, so the label has to end in the spaces
  // that separate the two.
  bool currency;
  // Decimal places kept when the slider sets the value; the value first shown is not rounded by
  // it.
  int places;
  // The row: x = xw * W + xoff, y = yh * H + yoff.
  double xw, xoff, yh, yoff;
  // False for a row that players cannot move themselves: the interest rate follows the government
  // bonds in slide.
  bool slider = true;
};

struct Role {
  // The name added to the player's done scenes; it equals the key of the table entry.
  const char* scene;
  // Goes to gameApp, to APPunlock and to the help icon's context, so its capital letter matters.
  const char* role;
  const char* title;
  model::RGB background;
  // Key into resetSliders, which need not be the scene's name: "unions" uses "workers".
  const char* resetFlag;
  // Grey level of the slider, used for all three colour channels.
  double knob;
  std::vector<Coefficient> coefficients;
  // The currency labels keep the currency of the first visit.
  bool keepCurrency = false;
};

// Built on the first call and kept until the program ends. RoleScene holds a reference to its Role
// and each Row a pointer to its Coefficient, so the table must not become a temporary or be
// changed later.
const std::map<std::string, Role>& roles() {
  static const std::map<std::string, Role> table = {
      {"fiscal",
       {"fiscal",
        "Fiscal",
        "Tax Rates",
        {0.3, 0.3, 1},
        "fiscal",
        0.4,
        {{"taxTop", "Tax rate: income of top quartile   %", false, 1, 0.25, 0, 1.0 / 3, 0},
         {"taxInvest", "Tax rate: investment (stock market)   %", false, 1, 0.25, 0, 2.0 / 3, 0},
         {"taxCorp", "Tax rate: corporation profit   %", false, 1, 0.75, 0, 1.0 / 3, 0},
         {"taxMid", "Tax rate: income of middle half   %", false, 1, 0.75, 0, 2.0 / 3, 0}}}},
      {"fedres",
       {"fedres",
        "Fedres",
        "Money supply",
        {0, 0.5, 0},
        "fedres",
        0.8,
        {{"govtBonds", "Government bonds in trillions   ", true, 2, 0.5, 0, 1.0 / 3, 0},
         {"intRate", "Resulting interest rate    %", false, 2, 0.5, 0, 2.0 / 3, -40, false}}}},
      {"legislation",
       {"legislation",
        "Legislation",
        "Legislation",
        {0.8, 0.3, 0.3},
        "legislation",
        0.4,
        {{"educSpend", "Education spend (billions)   ", true, 1, 0.25, 0, 1.0 / 3, 0},
         {"militSpend", "Military spend (billions)   ", true, 0, 0.25, 0, 2.0 / 3, 0},
         {"govtSpend", "Infrastructure spend (trillions)   ", true, 2, 0.75, 0, 0.5, 0}}}},
      {"power",
       {"power",
        "Power",
        "Utility Rates",
        {0.4, 0.4, 0.4},
        "power",
        0.8,
        {{"electricRate", "Electric rate (per kWh)   ", true, 2, 0.5, 0, 1.0 / 3, 0},
         {"waterRate", "Water rate (per CCF)   ", true, 2, 0.5, 0, 2.0 / 3, 0}},
        true}},
      {"unions",
       {"unions",
        "Unions",
        "Unions: worker salaries",
        {0.4, 0.4, 0.4},
        "workers",
        0.8,
        {{"unionRate", "Average worker annual salaries (thousands)   ", true, 2, 0.5, 0, 0.5, 0}}}},
      {"corporates",
       {"corporates",
        "Corporates",
        "Corporates",
        {0, 0, 0},
        "corporates",
        0.4,
        {{"priceIndex", "Price of goods   ", true, 1, 0.75, 0, 1.0 / 3, 0},
         {"execSalaries", "Average executive annual salaries (thousands)   ", true, 0, 0.25, 30,
          1.0 / 3, 0},
         {"workerSalaries", "Average worker annual salaries (thousands)   ", true, 1, 0.25, 30,
          2.0 / 3, 0},
         {"randPct", "Research, development, and capital spend   %", false, 1, 0.75, 0, 2.0 / 3,
          0}}}},
  };
  return table;
}

// Estimates the lines of a wrapped label from its height, at 52 * 1.2 = 62.4 a line: a height of
// 125 gives 2. The result is at least 1, and 52 has to match the font size of the row labels.
size_t lines(const engine::TextRef& t) {
  const double one = 52 * 1.2;
  return static_cast<size_t>(std::max(1.0, std::round(t->textSize().y / one)));
}

// A key that is missing from BALANCES or holds no number gives 0.
double defaultOf(const std::string& key) {
  auto it = common::BALANCES.find(key);
  return it != common::BALANCES.end() && it->is_number() ? it->get<double>() : 0;
}

class RoleScene : public engine::Scene {
public:
  explicit RoleScene(const Role& role) : role_(role) {}

  void create(const engine::SceneEvent&) override {
    common::gameApp = role_.role;
    if (lobal.has("currentTopic")) common::APPtopic = lobal.text("currentTopic");
    auto& d = display();
    const auto& bgc = role_.background;
    auto bg =
        d.makeRect(view(), WIDTH / 2, HEIGHT / 2, 1.2 * common::FULLWID, 1.2 * common::FULLHGT);
    bg->setFillTint(bgc[0], bgc[1], bgc[2]);
    bg->addTapListener([](const engine::TapEvent&) {
      QV.hideMenuBar();
      return true;
    });
    viewLabel(d, view(), role_.title, common::halfW, 60 - common::HEXTRA, labelFontR, 60);

    const std::string currency = lobal.text("currency");
    for (const Coefficient& c : role_.coefficients) {
      Row row{&c, nullptr, nullptr, nullptr};
      const double x = c.xw * WIDTH + c.xoff, y = c.yh * HEIGHT + c.yoff;
      // The seam between label and value: the label ends 20 to the left of it, the value begins 20
      // to the right.
      const double meet = x + 0.11 * WIDTH;
      row.label = viewLabel(d, view(), labelText(c, currency), meet - 20, y, labelFontR, 52,
                            engine::Align::right, 0.25 * WIDTH);
      row.label->setFillTint(0.75, 0.75, 0.75);
      // A wrapped label grows upwards from the row, clear of the slider below it.
      row.label->setPivotY(1);
      row.label->setY(y + 0.5 * row.label->textSize().y / std::max<size_t>(1, lines(row.label)));
      row.value =
          viewLabel(d, view(), valueText(c.key), meet + 20, y, labelFontR, 52, engine::Align::left);
      rows_.push_back(row);
    }
    // Sliders are made in a second pass, when rows_ is complete, because slide searches all rows
    // for the interest rate. The callback keeps an index rather than a pointer, which growth of
    // the vector could invalidate.
    for (size_t i = 0; i < rows_.size(); ++i) {
      const Coefficient& c = *rows_[i].c;
      if (!c.slider) continue;
      common::SliderParams p;
      p.width = 0.3 * WIDTH;
      p.xloc = c.xw * WIDTH + c.xoff;
      p.yloc = c.yh * HEIGHT + c.yoff + 100;
      // The middle of the track. For the interest rate it stands for the unchanged start value, as
      // 1.2 - 0.5 * 0.4 is 1.
      p.start = 0.5;
      p.bcolor = {role_.knob, role_.knob, role_.knob};
      p.callBack = [this, i](double v, bool) { slide(i, v); };
      auto s = QV.slider(p);
      view()->insert(s);
      // Kept so that show can put the slider back to the middle.
      rows_[i].slider = s;
    }

    auto back =
        d.makeImage(view(), "common/pics/back_arrow_icon2.png", engine::Dir::resource, 120, 120);
    back->setPosition(CORNERS[0][0] + 60, CORNERS[0][1] + 60);
    back->addTapListener([](const engine::TapEvent& e) {
      common::HookEvent h = common::HookEvent::of(e);
      // h lives on the stack, so the hook can use the pointer only during the call.
      if (common::APPgoHome) common::APPgoHome(&h);
      return true;
    });
    auto help = d.makeImage(view(), "common/pics/help_icon.png", engine::Dir::resource, 120, 120);
    help->setPosition(CORNERS[1][0] - 60, CORNERS[1][1] + 60);
    help->fields["context"] = role_.role;
    help->addTapListener([](const engine::TapEvent& e) {
      QV.showHelp(&e);
      return true;
    });

    engine::ButtonOptions b =
        doneButtonOptions(common::halfW, HEIGHT + common::HEXTRA - 82.5, {0.3, 0.3, 0.3, 1});
    b.whenPressed = [this](const engine::ButtonEvent&) {
      done();
      return true;
    };
    engine::Button::create(d, view(), b);
  }

  void show(const engine::SceneEvent& e) override {
    if (e.phase == "will") {
      if (common::APPunlock) common::APPunlock(role_.role);
      // Set again on each showing, since another role scene may have put its own name there after
      // create ran.
      common::gameApp = role_.role;
      return;
    }
    QV.hideMenuBar();
    // Rows without a slider are skipped. The flag is only read here, not cleared.
    if (common::resetSliders[role_.resetFlag])
      for (Row& r : rows_)
        if (r.slider) r.slider->set(0.5);
    // Leaves before the labels are rewritten, so those of the power scene keep the currency they
    // were created with.
    if (role_.keepCurrency) return;
    const std::string currency = lobal.text("currency");
    for (Row& r : rows_)
      if (r.c->currency) r.label->setText(labelText(*r.c, currency));
  }

  void hide(const engine::SceneEvent& e) override {
    if (e.phase == "will" && common::cleanupUnlock) common::cleanupUnlock();
  }

private:
  struct Row {
    const Coefficient* c;
    engine::TextRef label, value;
    std::shared_ptr<common::SliderGroup> slider;
  };

  static std::string labelText(const Coefficient& c, const std::string& currency) {
    return std::string(c.label) + (c.currency ? currency : "");
  }
  // Text or a non-finite number in lobal is replaced by the default on screen only; lobal itself
  // is left as it is.
  static std::string valueText(const std::string& key) {
    const common::Json* v = lobal.find(key);
    if (v && v->is_number() && std::isfinite(v->get<double>())) return str(v->get<double>());
    QV.console("role scene: " + key + " is no number, shown as its default");
    return str(defaultOf(key));
  }

  // The one place where a slider's result is written, which keeps the saved value and the shown
  // one equal.
  void store(Row& r, double value) {
    lobal.set(r.c->key, value);
    r.value->setText(str(value));
  }

  void slide(size_t i, double v) {
    Row& r = rows_[i];
    // Each move is calculated from the start value, not the current one, so dragging to and fro
    // does not add up. At v = 0 a start of 50 gives 40; getSlideRange decides how far v = 1
    // reaches.
    const double s = coefficientStart(r.c->key);
    store(r, QV.decimalPlaces(s * 0.8 + v * model::utils::getSlideRange(s), r.c->places));
    // The interest rate moves against the bonds.
    if (std::string_view(r.c->key) == "govtBonds")
      for (Row& other : rows_)
        if (std::string_view(other.c->key) == "intRate") {
          // Runs from 1.2 times the start at v = 0 down to 0.8 times at v = 1: a start of 5 gives
          // 6, 5 in the middle and 4 at the end.
          const double si = coefficientStart("intRate");
          store(other, QV.decimalPlaces(si * 1.2 - v * 0.4 * si, 2));
        }
  }

  void done() {
    // Without a current country nothing is marked, but the menu still opens. The has test keeps a
    // second visit from adding the name twice.
    if (model::isCountry(BB.currentPlayer)) {
      auto& set = BB.doneSets[static_cast<size_t>(BB.currentPlayer)];
      if (!set.has(role_.scene)) set.scenes.emplace_back(role_.scene);
    }
    display().scenes().showScene("menu");
  }

  const Role& role_;
  // Filled in create and not resized afterwards; slide relies on the positions staying as they
  // are.
  std::vector<Row> rows_;
};

} // namespace

// Without a current player country 0 stands in, so the sliders still have a base. A start that is
// missing, no number or not finite falls back to defaultOf, which may give 0.
double coefficientStart(const std::string& key) {
  const int c = model::isCountry(BB.currentPlayer) ? BB.currentPlayer : 0;
  const auto coef = model::fromKey<model::Coef>(key);
  if (coef) {
    const common::Json& v = BB.starts[static_cast<size_t>(c)][*coef];
    if (v.is_number() && std::isfinite(v.get<double>())) return v.get<double>();
  }
  QV.console("role scene: no start value for " + key + ", its default used");
  return defaultOf(key);
}

// An unknown name gives a null scene rather than an empty one.
std::shared_ptr<engine::Scene> makeRoleScene(const std::string& name) {
  auto it = roles().find(name);
  return it == roles().end() ? nullptr : std::make_shared<RoleScene>(it->second);
}

// This name and those in the five functions below must match keys of the table in roles exactly,
// or the function returns null.
std::shared_ptr<engine::Scene> makeFiscalScene() { return makeRoleScene("fiscal"); }
std::shared_ptr<engine::Scene> makeFedresScene() { return makeRoleScene("fedres"); }
std::shared_ptr<engine::Scene> makeLegislationScene() { return makeRoleScene("legislation"); }
std::shared_ptr<engine::Scene> makePowerScene() { return makeRoleScene("power"); }
std::shared_ptr<engine::Scene> makeUnionsScene() { return makeRoleScene("unions"); }
std::shared_ptr<engine::Scene> makeCorporatesScene() { return makeRoleScene("corporates"); }

} // namespace views
