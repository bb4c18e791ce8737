// The country economy view and the economy scene "balance".
#include "game/views/economy_view.h"

#include <array>
#include <string_view>

#include "common/core/app_vars.h"
#include "common/core/diagnostics/app_flags.h"
#include "common/core/metrics.h"
#include "common/core/settings.h"
#include "common/ui/keys/app_hooks.h"
#include "common/ui/panels/panel_util.h"
#include "common/ui/qv.h"
#include "engine/display/display.h"
#include "game/model/app_utils.h"
#include "game/model/blackboard.h"
#include "game/views/charts.h"
#include "game/views/views.h"

using model::BB;

using namespace common::layout;
using common::lobal;

namespace views {

common::PanelGroup graphSet;

namespace {

using model::Econ;

// The right-hand column (col 1) stands under "Down is good" and the left one (col -1) under "Up is
// good", so a new indicator must go to the side that fits its meaning. The deficit has col 0 and
// stands between the two. A col of 1 and a row of -1 put the graph 0.3 FULLWID right of the centre
// and 0.3 FULLHGT above the grid's middle row.
struct Slot {
  Econ key;
  const char* heading;
  double col, row; // multiples of 0.3 FULLWID and 0.3 FULLHGT from the centre
  model::RGB colour;
  double headingWidth; // of WIDTH
};

constexpr model::RGB YELLOW{1, 1, 0}, GREEN{0.2, 0.85, 0.2};
// In drawing order (which only decides what lies on top).
constexpr std::array<Slot, 7> SLOTS{{
    {Econ::unempl, "Unemployment", 1, -1, YELLOW, 0.25},
    {Econ::profit, "Corporate profits", -1, -1, YELLOW, 0.25},
    {Econ::deficit, "Budget deficit", 0, 1, YELLOW, 0.25},
    {Econ::col, "Cost of living", 1, 0, YELLOW, 0.25},
    {Econ::consumerSpend, "Consumer spending", -1, 0, YELLOW, 0.25},
    {Econ::GDP, "Gross Domestic Product (GDP)", -1, 1, GREEN, 0.3},
    {Econ::gap, "Wealth gap", 1, 1, YELLOW, 0.3},
}};

// Finds who gave aid to country c by scanding the givers in play order; the entry at index g is
// the country that g helped. The loop stops at the first match, so with several givers only the
// earliest is named. Without a giver no alert appears.
void aidNotice(int c) {
  int giver = model::NOCOUNTRY;
  for (int g = 0; g < NUMCOUNTRIES && giver == model::NOCOUNTRY; ++g)
    if (BB.foreignAid[static_cast<size_t>(g)] == c) giver = g;
  if (giver == model::NOCOUNTRY) return;
  std::string msg = "\nYou received foreign aid from " + BB.countryName(giver);
  // The lowest indicator is optional: when the country has none, the message ends after the
  // giver's name.
  if (const auto& low = BB.lowestEcons[static_cast<size_t>(c)])
    msg += " and used it for " + std::string(model::Blackboard::label(*low));
  QV.alert("Foreign Aid Received", msg);
}

void build(engine::Display& d, int c, std::function<void()> onClose) {
  // The slot is cleared before the new group goes into it. The other way round, the reference to
  // the earlier view would be overwritten and that view could no longer be removed through the
  // slot.
  common::clearSlot(graphSet);
  auto g = d.makeGroup();
  graphSet = g;
  addBlocker(d, g);
  // The middle row of graphs lies 70 below the screen's centre, and the outer rows 0.3 FULLHGT
  // above and below that.
  const double m = halfH + 70;

  auto bg = d.makeRoundRect(g, halfW, halfH, FULLWID, FULLHGT, 100);
  bg->setFillTint(appColour("bg1"));
  viewLabel(d, g, "Economy of " + BB.countryName(c), halfW, 56 - common::HEXTRA, labelFontR, 60)
      ->setFillTint(appColour("label"));

  auto vsep = d.makeRect(g, 0.325 * WIDTH, 0.12 * HEIGHT, 3, 0.82 * HEIGHT);
  // With the pivot at its top edge the line hangs down from 0.12 HEIGHT and ends at 0.94 HEIGHT.
  vsep->setPivot(0.5, 0);
  vsep->setFillTint(0.5, 0.5, 0.5);
  d.makeRect(g, WIDTH / 2, halfH - 0.4 * FULLHGT, 0.85 * FULLWID, 3)->setFillTint(0.5, 0.5, 0.5);
  viewLabel(d, g, "Up is good", halfW - 0.3 * FULLWID, halfH - 0.45 * FULLHGT, labelFontR, 42)
      ->setFillTint(0.4, 0.9, 0.4);
  viewLabel(d, g, "Down is good", halfW + 0.3 * FULLWID, halfH - 0.45 * FULLHGT, labelFontR, 42)
      ->setFillTint(0.9, 0.4, 0.4);

  for (const Slot& s : SLOTS) {
    const double x = halfW + s.col * 0.3 * FULLWID, y = m + s.row * 0.3 * FULLHGT;
    viewLabel(d, g, s.heading, x, y - (0.15 * HEIGHT - 25), common::altFontR, 42,
              engine::Align::center, s.headingWidth * WIDTH)
        ->setFillTint(0.7, 0.7, 0.7);
    // The fields left alone keep their defaults: ten steps across, ten units up and a start at (0,
    // 5), the left end of the mid line.
    GraphParams p;
    p.xloc = x;
    p.yloc = y;
    p.width = 0.25 * WIDTH;
    p.height = 0.215 * HEIGHT;
    p.values = BB.econState[static_cast<size_t>(c)][s.key].values();
    p.color = s.colour;
    // Each graph becomes a child of the view's group, so clearing the slot takes the graphs away
    // with it.
    g->insert(drawGraph(d, p));
  }

  // Indexed by the numeric value of the goal, so the entries must follow the order of the enum,
  // and a further goal needs a further entry.
  const std::array<double, 3> goalY{halfH - 0.3 * FULLHGT, halfH - 0.15 * FULLHGT, halfH};
  for (model::Goal goal : model::all<model::Goal>()) {
    const double y = goalY[static_cast<size_t>(goal)];
    viewLabel(d, g, std::string(model::keyName(goal)), halfW, y, common::labelFontB, 52);
    viewLabel(d, g, numText(model::utils::getGoalMetric(goal, c)), halfW, y + 75, labelFontR, 52);
  }

  auto exit = d.makeImage(g, "common/pics/exit.png", engine::Dir::resource, 120, 120);
  exit->setPosition(CORNERS[1][0] - 60, CORNERS[1][1] + 60);
  // The callback is captured by value because the listener outlives this function. The slot is
  // cleared before the callback runs, so a callback that opens another view does not have it
  // cleared again afterwards.
  exit->addTapListener([onClose](const engine::TapEvent& e) {
    QV.pressButton(e.target);
    common::clearSlot(graphSet);
    if (onClose) onClose();
    return true;
  });

  insertInScene(g);
  // Comes last, so that the alert is raised once the view is already in the scene.
  aidNotice(c);
}

} // namespace

bool viewState(const ViewStateEvent* event, std::function<void()> onClose) {
  if (event && event->target && !event->ticked) QV.pressButton(event->target);
  int c = BB.currentPlayer;
  // A "country" field on the target overrides the current player.
  if (event && event->target && event->target->fields.contains("country")) {
    const std::string name = event->target->text("country");
    c = BB.countryIndex(name);
    // An unknown name ends here and does not fall back to the current player, whose figures would
    // otherwise appear under a request for another country.
    if (!model::isCountry(c)) {
      QV.console("viewState: no country " + name);
      return true;
    }
  }
  if (!model::isCountry(c)) {
    QV.console("viewState: no country to show");
    return true;
  }
  // Without a display nothing is built and the callback is dropped uncalled.
  if (engine::Display* d = QV.display()) build(*d, c, std::move(onClose));
  return true;
}

bool viewCountry(int country, std::function<void()> onClose) {
  if (!model::isCountry(country)) return viewState(nullptr, std::move(onClose));
  // The index travels as a name in the field of a group without a parent, so this call takes the
  // same path as a tap on a country. Setting `ticked` keeps the button feedback away from this
  // group, which is not on the screen.
  auto target = std::make_shared<engine::Group>(nullptr);
  target->fields["country"] = BB.countryName(country);
  ViewStateEvent e{target, true};
  return viewState(&e, std::move(onClose));
}

namespace {

void goHome() {
  if (common::APPgoHome) common::APPgoHome(nullptr);
}

// The economy scene. Not built: the physics world its module would start (no body is ever
// added to it) and its own decade routine, which only a readiness test that never answers yes
// would enter.
class BalanceScene : public engine::Scene {
public:
  void create(const engine::SceneEvent&) override {
    common::labelFontB = "Roboto Bold";
    labelFontR = "Roboto Regular";
    common::gameApp = "Velbora";
    auto& d = display();
    auto bg = d.makeRect(view(), WIDTH / 2, HEIGHT / 2, 1.2 * FULLWID, 1.2 * FULLHGT);
    bg->setFillTint(appColour("bg1"));
    common::APPtopic = lobal.text("currentTopic");
    auto exit = d.makeImage(view(), "common/pics/exit.png", engine::Dir::resource, 120, 120);
    exit->setPosition(CORNERS[1][0] - 60, CORNERS[1][1] + 60);
    // This icon has the same place as the one in the economy view. When that view is not built,
    // for example because there is no current country, it is still a way out of the scene.
    exit->addTapListener([](const engine::TapEvent& e) {
      QV.pressButton(e.target);
      goHome();
      return true;
    });
    lobal.set("experience", lobal.number("experience") + 1);
  }
  void show(const engine::SceneEvent& e) override {
    // The "will" phase only sets the names that other code reads; the view itself is built in the
    // phase after it.
    if (e.phase == "will") {
      common::gameApp = "Velbora";
      common::QVnavStyle = "simple";
      return;
    }
    QV.hideMenuBar();
    // This branch leaves before the decade, the context and `turnsOver` are touched, so showing
    // the economy alone does not alter the state of the turn.
    if (model::ECONONLY) {
      viewCountry(BB.currentPlayer, goHome);
      return;
    }
    // Only a missing decade is set to 1; one that is already counting stays as it is.
    if (!lobal.has("decade")) lobal.set("decade", 1);
    viewCountry(BB.currentPlayer, goHome);
    BB.context = "country";
    BB.turnsOver = false;
  }
};

} // namespace

std::shared_ptr<engine::Scene> makeBalanceScene() { return std::make_shared<BalanceScene>(); }

} // namespace views
