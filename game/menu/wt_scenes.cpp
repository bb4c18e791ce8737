// The tour steps: pictures, texts and arrows, in units of the screen's width and height.
#include "game/menu/wt_scenes.h"

#include <algorithm>
#include <optional>

#include "common/core/metrics.h"

namespace board {
namespace {

// Produces the tour's steps on first request and keeps them for later ones. Each step joins a text
// and its height, the arrows and a picture; build turns the arrows' fractions into screen units
// using the metrics of that moment. wtScenes fills this cache when it is empty, and resetWTscenes
// empties it. Until then a change of screen size has no effect on the steps.
std::optional<std::vector<WalkthroughStep>> scaled;

std::vector<WalkthroughStep> build() {
  // The pictures are shots of the content area fitted into the visible area, and the offsets
  // are in units of the pictured screen: its width and 0.55 of it, which on screens of 16:10
  // and taller are the whole width and 0.55 / ASPRAT of the height. On a wider screen the
  // picture keeps its shape in the middle, and the arrows stay with it.
  const double W =
      common::WIDTH * std::min(common::FULLWID / common::WIDTH, common::FULLHGT / common::HEIGHT);
  // Derived from W and not from the screen's height, so offsets keep the picture's proportions.
  // With W = 1000, H is 550.
  const double H = 0.55 * W;
  // Matters to a single arrow, the one for 'DONE' in the country selection step, which sits at
  // 0.25 of H on such screens and at 0.31 on others.
  const bool tablet = common::ASPRAT > 0.6 && !common::PORTRAIT;
  // The two heights for a step's text, measured from the middle with y growing downwards. Steps
  // whose arrows lie around or below the middle use upper, those with arrows around or above it
  // use lower, which keeps text and arrows apart. Keep to this when adding a step.
  const double upper = -0.35 * H, lower = 0.35 * H;
  // Scales a position given as fractions from the middle and passes the rotation through
  // unchanged. With W = 1000, a(-0.4, 0.46, -90) lands at x = -400, y = 253.
  auto a = [&](double x, double y, double rot) { return WalkthroughArrow{x * W, y * H, rot}; };
  // Arrows whose height is given in plain units.
  auto au = [&](double x, double y, double rot) { return WalkthroughArrow{x * W, y, rot}; };
  // Several steps may share a picture and differ in text and arrows, as the two for settings.png
  // do. A picture that changes therefore needs the arrows of all its steps checked.
  return {
      {"Read the full help if you want to (button on the right). There is context-specific help "
       "throughout the game with the ? icon. Make sure settings are as you want them (left "
       "button).",
       upper,
       {a(-0.4, 0.46, -90), a(0.4, 0.46, 90)},
       "start_screen.png",
       ""},
      {"On this starting screen you can change the primary Victory Condition, length of the game "
       "(number of decades -- turns or cycles). ",
       upper,
       {a(-0.2, 0.35, -90)},
       "start_screen.png",
       ""},
      {"In Settings, you can view the different alternate goals that are measured and reported. "
       "Explanations are given if you tap the information icon for each.",
       lower,
       {a(0.36, -0.34, 90), a(0.36, -0.22, 90), a(0.36, -0.1, 90)},
       "settings.png",
       ""},
      {"In Settings, you can change if and when catastrophes start, and the probability of a "
       "catastrophe once they are started. You can also view and change the economic model that "
       "drives the game.",
       upper,
       {a(-0.2, 0.34, 45), a(0.27, 0.34, -45), a(0, 0.34, 180)},
       "settings.png",
       ""},
      {"Before the game you can change the core economic model by tapping on the arrows to make a "
       "different variation. The model can be viewed (but not changed) at any time during the "
       "game.",
       lower,
       {a(-0.12, 0, 60), a(0.28, -0.18, -60)},
       "econ_model.png",
       ""},
      {"Tap the play button to start a game.", upper, {a(0.13, -0.05, -90)}, "game_start.png", ""},
      {"Tap the info icon to get a description of each country. These descriptions are fanciful "
       "and have no impact on the game.",
       upper,
       {au(0.2, -30, -45)},
       "select_players.png",
       ""},
      {"Tap any country names that are selected by players. Tap 'DONE' when all players are "
       "assigned countries. The rest of the countries will be simulated.",
       upper,
       {au(0.08, -30, -45), au(-0.08, 280, 45), a(0.08, tablet ? 0.25 : 0.31, -135)},
       "select_players.png",
       ""},
      {"Each simulated player will use a strategy. The default is random choices. To view or "
       "change any strategy, tap the strategy button. Each simulated player can use a different "
       "strategy.",
       lower,
       {a(0.4, -0.08, 0)},
       "simulated_players.png",
       ""},
      {"These are the strategies available for simulated players (Sims). Tap any icon to change "
       "the strategy for the Sim.",
       lower,
       {a(0.1, -0.13, -45)},
       "strategies.png",
       ""},
      {"This is the login screen. Cards will be shown for each non-simulated player who has not "
       "yet taken their turn. Each player starts their turn by tapping their country card.",
       lower,
       {a(-0.15, -0.2, 45)},
       "after_strategy.png",
       ""},
      {"Tap the card for your highest priority for country spending.",
       lower,
       {a(0.05, -0.2, -45)},
       "prio1_select.png",
       ""},
      {"Tap your second priority for country spending.",
       upper,
       {a(-0.05, 0.2, -45)},
       "prio2_select.png",
       ""},
      {"Tap to adjust each tax or tariff percent for this round.",
       lower,
       {a(0.15, -0.05, -135)},
       "tax_select.png",
       ""},
      {"Tap the calculate button to calculate the changes in your economy. You will see the "
       "changes to your own economy. When all players have finished their choices, the app will "
       "run the simulated players and present the results.",
       upper,
       {a(0.07, 0.04, -65)},
       "calculate.png",
       ""},
      {"After all players are done, players should review the global trade balance and "
       "alternative goal leaders, and can view each economy in detail.",
       upper,
       {a(0.42, 0.46, 90), a(0.1, 0.35, 135), a(0.3, 0.35, 160)},
       "after_calc.png",
       ""},
      {"After every decade, warnings will appear for any countries nearing economic failure.",
       lower,
       {a(0.08, 0.04, -45)},
       "after_calc.png",
       ""},
      {"When everyone is ready, tap 'Start Year x' to continue play.",
       upper,
       {a(0, 0.34, 180)},
       "after_calc.png",
       ""},
  };
}

} // namespace

// The reference points into the cache, so it must not be used after resetWTscenes; call this again
// to get the newly scaled steps.
const std::vector<WalkthroughStep>& wtScenes() {
  if (!scaled) scaled = build();
  return *scaled;
}

// Hands over the function and not the vector, so the scaling can wait until the steps are asked
// for, and a reset needs no new registration.
void registerWTscenes() { common::registerWalkthroughData("WTscenes", wtScenes); }

// Clears only the cached steps; the registration under "WTscenes" is not touched.
void resetWTscenes() { scaled.reset(); }

} // namespace board
