// The global trade balance overlay and the economies overlay.
#include "game/views/overlays.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "common/core/metrics.h"
#include "common/core/settings.h"
#include "common/ui/panels/panel_util.h"
#include "common/ui/qv.h"
#include "engine/display/display.h"
#include "game/model/app_utils.h"
#include "game/model/blackboard.h"
#include "game/model/trade.h"
#include "game/views/charts.h"
#include "game/views/views.h"

using model::BB;

using namespace common::layout;
using common::lobal;

namespace views {

// Compares the countries in two overlays drawn from the figures held in BB. setTradeBal and
// showEconomies take the same path: startOverlay empties the slot and stores a new group in it,
// the charts and texts are added to that group, addExit ties the exit icon to the slot, and
// insertInScene comes last. Without a display both return before the slot is touched. victoryScore
// feeds the sort in victoryRanking and also the number printed beside each country, so order and
// figure agree. fitInto shrinks a row of values before it goes to miniGraph.
common::PanelGroup tbGroup, econGroup;

namespace {

using model::Econ;
using model::Product;

// Scales the values so that the largest magnitude is `limit` when it is larger.
void fitInto(std::vector<double>& values, double limit) {
  // Non-finite values are left out of the maximum, as one infinity would otherwise scale the
  // finite bars to 0. An empty list gives 0 and stays as it is.
  double m = 0;
  for (double v : values)
    if (std::isfinite(v)) m = std::max(m, std::abs(v));
  // One common factor keeps signs and proportions: with limit 25, {50, -10, 20} becomes {25, -5,
  // 10}. Values already within the limit are not stretched.
  if (m > limit)
    for (double& v : values)
      v *= limit / m;
}

// A fresh overlay group in `slot`, with the blocker and the dark background.
engine::GroupRef startOverlay(engine::Display& d, common::PanelGroup& slot) {
  // The old group is cleared before the slot is overwritten, since the slot is the handle by which
  // an open overlay is removed.
  common::clearSlot(slot);
  auto g = d.makeGroup();
  slot = g;
  addBlocker(d, g);
  return g;
}

void addBackground(engine::Display& d, const engine::GroupRef& g) {
  d.makeRoundRect(g, halfW, halfH, FULLWID, FULLHGT, 100)->setFillTint(0.15, 0.15, 0.15);
}

// The listener holds the slot by reference and clears whatever it contains at the tap. The slot
// must therefore outlive the icon, which holds for the namespace-level tbGroup and econGroup but
// would not for a local variable.
void addExit(engine::Display& d, const engine::GroupRef& g, common::PanelGroup& slot) {
  auto exit = d.makeImage(g, "common/pics/exit.png", engine::Dir::resource, 105, 105);
  exit->setPosition(WIDTH + common::WEXTRA - 52.5 - common::modWid, 52.5 - HEXTRA + common::modWid);
  exit->addTapListener([&slot](const engine::TapEvent& e) {
    QV.pressButton(e.target);
    common::clearSlot(slot);
    return true;
  });
}

// x is -1, 0 or 1 for the left, centre and right column. The left column stands under "Up is good"
// and the right one under "Down is good", so moving an entry across also changes how players read
// it. With x at 0 the y offset is not used.
struct IndicatorSlot {
  Econ key;
  double x, y; // offsets in 0.3 FULLWID and 0.3 FULLHGT
};
constexpr std::array<IndicatorSlot, 7> INDICATOR_SLOTS{{
    {Econ::unempl, 1, -1},
    {Econ::gap, 1, 0},
    {Econ::col, 1, 1},
    {Econ::profit, -1, -1},
    {Econ::consumerSpend, -1, 0},
    {Econ::GDP, -1, 1},
    {Econ::deficit, 0, 1},
}};

// The country is used as an index without a check, so callers pass 0 to NUMCOUNTRIES - 1.
double latest(int c, Econ k) { return BB.econState[static_cast<size_t>(c)][k].last(); }

} // namespace

// "tradeBalance" is calculated rather than read, so it is tested before the indicator lookup. A
// metric that is no Econ key yields NaN, which victoryRanking treats as no score.
double victoryScore(const std::string& metric, int country) {
  if (metric == "tradeBalance") return model::calculations::calcTradeBalance(country);
  const auto key = model::fromKey<Econ>(metric);
  return key ? latest(country, *key) : std::nan("");
}

std::vector<int> victoryRanking(const std::string& metric) {
  const auto key = model::fromKey<Econ>(metric);
  // A metric without an Econ key ranks from high to low.
  const bool lowFirst = key && model::Blackboard::isDownGood(*key);
  struct Entry {
    int country, group;
    double score;
  };
  std::vector<Entry> entries;
  for (int c = 0; c < NUMCOUNTRIES; ++c) {
    const double s = victoryScore(metric, c);
    // Group 0 is in play, 1 is busted and 2 has no score. The NaN test comes first, so a busted
    // country without a score lands in group 2.
    entries.push_back({c, std::isnan(s) ? 2 : model::utils::notBusted(c) ? 0 : 1, s});
  }
  // Scores are compared only within groups 0 and 1, because NaN would break the strict ordering
  // the sort requires. Stability keeps ties in country order: scores {3, NaN, 7, 3}, high first
  // and with country 2 busted, give 0, 3, 2, 1.
  std::stable_sort(entries.begin(), entries.end(), [lowFirst](const Entry& a, const Entry& b) {
    if (a.group != b.group) return a.group < b.group;
    if (a.group == 2) return false;
    return lowFirst ? a.score < b.score : a.score > b.score;
  });
  std::vector<int> out;
  for (const Entry& e : entries)
    out.push_back(e.country);
  return out;
}

void setTradeBal() {
  engine::Display* dp = QV.display();
  if (!dp) return;
  engine::Display& d = *dp;
  auto g = startOverlay(d, tbGroup);
  common::PanelGroup mask = QV.maskTouch(0.5);
  g->insert(mask);
  BB.APPmask = mask;
  addBackground(d, g);
  const int decade = static_cast<int>(lobal.decade());
  viewLabel(d, g, "Global Trade Balance Year " + str(decade), halfW, 72 - HEXTRA, labelFontR, 60);

  const int player = BB.currentPlayer;
  for (const ProductSlot& s : PRODUCT_SLOTS) {
    // Column 0 has a single product below the centre and ignores its row; the others are placed by
    // column and row offsets from the middle.
    const double x = s.col == 0 ? halfW : 0.5 * WIDTH + s.col * (0.3 * FULLWID - 10);
    const double y =
        s.col == 0 ? halfH + 0.32 * FULLHGT : 0.5 * common::HEIGHT + s.row * 0.32 * FULLHGT;
    std::string heading(model::Blackboard::prodNames[s.key]);
    if (model::isCountry(player)) {
      const size_t pc = static_cast<size_t>(player);
      // A missing population counts as 0, so the surplus is then the whole current value.
      const double surplus = BB.currentValues[pc][s.key] - BB.populations[pc].value_or(0);
      heading += " " + numText(surplus);
      // Drawing the overlay also records the surplus by country, product and decade; opening it
      // again in the same decade overwrites the entry.
      BB.prodVals[BB.countryName(player)][std::string(model::keyName(s.key))][str(decade)] =
          surplus;
    }
    viewLabel(d, g, heading, x, y - 75, labelFontR, 50, engine::Align::center, 0.3 * FULLWID)
        ->setFillTint(0.75, 0.75, 0.75);
    // The bars use treaty-adjusted values for each country, whereas the heading shows the current
    // player's unadjusted surplus.
    std::vector<double> values;
    for (int c = 0; c < NUMCOUNTRIES; ++c)
      values.push_back(model::utils::adjustForTreaty(c, s.key));
    fitInto(values, 25);
    auto chart = miniGraph(d, values, 50, "bar");
    chart->setPosition(x, y + 100);
    g->insert(chart);
  }

  const std::string metric = lobal.text("winMetric", "tradeBalance");
  const double y0 = halfH - 320;
  viewLabel(d, g, "Vicotry Condition", halfW, y0 - 110, labelFontR, 52)->setFillTint(0.8, 0.8, 0.8);
  const auto* title = model::lookup(model::Vocabulary::victoryNames, metric);
  viewLabel(d, g, title ? std::string(*title) : metric, halfW, y0 - 40, labelFontB, 60)
      ->setFillTint(appColour("gold"));
  int rank = 0;
  for (int c : victoryRanking(metric)) {
    // rank is raised before use, so the first country stands 80 below y0 and the second 160.
    const double y = y0 + 80 * ++rank;
    const model::RGB& pc = BB.pcolors[static_cast<size_t>(c)];
    viewLabel(d, g, BB.countryName(c) + ": ", halfW + 60, y, labelFontR, 60, engine::Align::right)
        ->setFillTint(pc[0], pc[1], pc[2]);
    const double score = victoryScore(metric, c);
    auto t = viewLabel(d, g, numText(score), halfW + 100, y, labelFontR, 60, engine::Align::left);
    if (score < 0) t->setFillTint(1, 0, 0);
  }

  addExit(d, g, tbGroup);
  insertInScene(g);
}

std::string leaderLine(const std::vector<int>& countries, double value) {
  std::string line;
  for (size_t i = 0; i < countries.size(); ++i)
    line += (i ? ", " : "") + BB.countryName(countries[i]);
  if (countries.empty()) line = "none";
  // Written as a negation so that NaN, like 0 and below, leaves the line without a value.
  if (!(value > 0)) return line;
  line += ": " + numText(value);
  // The value is added again because the cut may have removed it: 28 characters of names plus ":
  // 7" make 31, which become the first 25, "..." and "7".
  if (line.size() > 30) line = line.substr(0, 25) + "..." + numText(value);
  return line;
}

void showEconomies() {
  engine::Display* dp = QV.display();
  if (!dp) return;
  engine::Display& d = *dp;
  auto g = startOverlay(d, econGroup);
  addBackground(d, g);
  const int decade = static_cast<int>(lobal.decade());
  viewLabel(d, g, "Economies Year " + str(decade), halfW, 50 - HEXTRA, labelFontR, 60);

  const double t = HEXTRA > common::WEXTRA ? 150 : 104;
  viewLabel(d, g, "Down is good", halfW + 0.3 * FULLWID, t - HEXTRA, labelFontB, 48)
      ->setFillTint(0.7, 0.7, 0.7);
  viewLabel(d, g, "Up is good", halfW - 0.3 * FULLWID, t - HEXTRA, labelFontB, 48)
      ->setFillTint(0.7, 0.7, 0.7);
  const double ly = t + 36 - HEXTRA;
  // The line underlines the right heading, runs down the inner side of that column and turns left
  // above the centre chart, which puts the deficit on the "Down is good" side.
  auto down = d.makeLine(g, {{halfW + 0.4 * FULLWID, ly},
                             {halfW + 0.2 * FULLWID, ly},
                             {halfW + 0.2 * FULLWID, halfH + 0.2 * FULLHGT},
                             {halfW - 0.15 * FULLWID, halfH + 0.2 * FULLHGT}});
  auto up = d.makeLine(g, {{halfW - 0.2 * FULLWID, ly}, {halfW - 0.4 * FULLWID, ly}});
  for (auto& l : {down, up}) {
    l->setEdgeTint(0.7, 0.7, 0.7);
    l->setEdgeThickness(6);
  }

  for (const IndicatorSlot& s : INDICATOR_SLOTS) {
    const double x = 0.5 * WIDTH + s.x * 0.3 * FULLWID;
    const double y = s.x == 0 ? halfH + 0.3 * FULLHGT : 0.5 * common::HEIGHT + s.y * 0.3 * FULLHGT;
    viewLabel(d, g, std::string(model::Blackboard::label(s.key)), x, y - 45, labelFontR, 52)
        ->setFillTint(0.75, 0.75, 0.75);
    std::vector<double> deviations;
    // Bars show the distance from 5, so a value of 5 has no bar. Latest values 9 and 4 give 4 and
    // -1, which fitInto reduces to 2.5 and -0.625.
    for (int c = 0; c < NUMCOUNTRIES; ++c)
      deviations.push_back(latest(c, s.key) - 5);
    fitInto(deviations, 2.5);
    auto chart = miniGraph(d, deviations, 5, "bar");
    chart->setPosition(x, y + 100);
    g->insert(chart);
  }

  d.makeRoundRect(g, halfW, halfH - 0.1 * FULLHGT, 0.32 * FULLWID, 0.48 * FULLHGT, 50)
      ->setFillTint(appColour("bg1"));
  const double y1 = halfH - 0.4275 * FULLHGT, step = 0.15 * FULLHGT;
  viewLabel(d, g, "Leaders", halfW, y1 + 60, labelFontR, 60)->setFillTint(0.8, 0.8, 0.8);
  const model::utils::GoalLeaders leaders = model::utils::getGoalLeaders();
  int i = 0;
  for (model::Goal goal : model::all<model::Goal>()) {
    const double y = y1 + ++i * step;
    viewLabel(d, g, std::string(model::keyName(goal)), halfW, y, common::altFontR, 60);
    std::string line = "none";
    if (const auto& leader = leaders[goal]) {
      std::vector<int> who;
      // Entries that are no country are dropped. If none remain, leaderLine writes "none",
      // followed by the value when that is above 0.
      for (int c : leader->countries)
        if (model::isCountry(c)) who.push_back(c);
      line = leaderLine(who, leader->value);
    }
    viewLabel(d, g, line, halfW, y + step / 2.5, common::altFontR, 48);
  }

  auto help = d.makeImage(g, "common/pics/help_icon.png", engine::Dir::resource, 120, 120);
  help->setPosition(common::CORNERS[3][0] + 60, common::CORNERS[3][1] - 60);
  help->addTapListener([](const engine::TapEvent& e) {
    QV.pressButton(e.target);
    QV.alertBig("Help for economic indicators",
                "These graphs show your trends for every round on each of the 7 economic "
                "indicators, after your latest investment priorities.\n\nGovernment spend is "
                "listed under 'Up is good' for convenience, but it is either good or bad "
                "depending on other economic indicators (and your politics).");
    return true;
  });
  addExit(d, g, econGroup);
  insertInScene(g);

  if (!lobal.truthy("barGraphsExplained")) {
    QV.alert("Bar graphs",
             "\nBar graphs are relative. When one value reach the maximum size to fit on the "
             "graph, the others are adjusted to show as a proportion of the maximum value. ");
    lobal.set("barGraphsExplained", true);
  }
}

bool scanCard(const std::function<void(const std::string&)>&, const std::string&) {
  // No scanner module is part of the game; the board reads cards by its own routine.
  return true;
}

} // namespace views
