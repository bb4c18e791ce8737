// The country hub and the country choice scene on the real start-up: the hub's band and title,
// the trade surplus, the foreign-aid panel, its calculation, the ways out; the choice scene's
// covered restart icon and its country tap.
#include "tests/game/board/board_fixture.h"

using model::BB;

namespace {

using namespace boardtest;
// Opens the country hub and the choice scene by script and checks the texts, icons and scene
// changes that follow from the state in BB. Each test starts the game, writes the player, step or
// values it needs into BB, enters the scene and then advances the clock by script waits. Many
// checks come in pairs just before and just after a delay, so the waits are part of what is
// tested. The constants index BB's per-country arrays; Xingha, at 4, is written as a number.
constexpr int ALHAMBRA = 0, LAUCATAN = 1, SINHASA = 2, BUCILLO = 3;

class Hub : public Board {
protected:
  // The player is set after the start and before the scene is entered, since the hub acts on the
  // current player as it opens.
  void open(int player) {
    start();
    BB.currentPlayer = player;
    run("goto-scene country_menu\nwait 10");
  }
};

TEST_F(Hub, TheBandTitleAndTheEconomyHeadNameTheCurrentPlayer) {
  open(LAUCATAN);
  ASSERT_TRUE(text("Laucatan"));
  EXPECT_TRUE(text("Laucatan Economy"));
  EXPECT_EQ(BB.context, "country");
  // Laucatan's colour is dark: a white title.
  const auto fill = text("Laucatan")->fillTint();
  EXPECT_EQ(fill.r + fill.g + fill.b, 3);
  run("wait 300");
  EXPECT_TRUE(images("pics/economyBtn.png").at(0)->text("context") == "country");
  // From the hub's first visit on, the menu bar stays where it is.
  auto bar = QV.addMenuBar();
  ASSERT_TRUE(bar);
  const double x = bar->x();
  // The call reports true even though the bar stays, so only comparing its position after the wait
  // shows that it didn't move.
  EXPECT_TRUE(QV.hideMenuBar(bar));
  run("wait 600");
  EXPECT_EQ(bar->x(), x);
}

TEST_F(Hub, TheTradeSurplusOnceEveryCountryIsDone) {
  open(ALHAMBRA);
  BB.populations[ALHAMBRA] = 20;
  for (auto p : model::all<model::Product>()) {
    BB.currentValues[ALHAMBRA][p] = 20;
    BB.tradePrices[ALHAMBRA][p] = 1;
  }
  // The other products equal the population of 20 and add nothing, so the expected 12 comes from
  // security alone: 32 - 20 at a price of 1.
  BB.currentValues[ALHAMBRA][model::Product::security] = 32; // a surplus of 12.0
  for (int c = 0; c < 4; ++c)
    BB.doneSets[static_cast<size_t>(c)].calculate = true;
  // The same event is sent both times, so the line can appear only because the fifth country's
  // flag has changed in between.
  auto done = [&] {
    rt->bus().broadcast(
        engine::Event("countryDone", {{"value", "calculate"}, {"country", "Bucillo"}}));
  };
  done();
  EXPECT_FALSE(text("Alhambra Trade Surplus: 12")) << "Xingha still has to play";
  BB.doneSets[4].calculate = true;
  done();
  EXPECT_TRUE(text("Alhambra Trade Surplus: 12"));
}

TEST_F(Hub, TheForeignAidLineNamesGiverBeneficiaryAndUse) {
  struct Case {
    std::vector<std::pair<int, int>> aid; // giver, beneficiary
    std::optional<model::Econ> used;      // the beneficiary's weakest indicator, once applied
    const char* line;                     // "" for no line
  } cases[] = {
      {{}, std::nullopt, ""},
      {{{ALHAMBRA, SINHASA}},
       model::Econ::unempl,
       "you gave foreign aid to Sinhasa where it was used for Unemployment"},
      {{{ALHAMBRA, SINHASA}}, std::nullopt, "you gave foreign aid to Sinhasa"},
      {{{BUCILLO, ALHAMBRA}, {LAUCATAN, ALHAMBRA}},
       model::Econ::gap,
       "you received foreign aid from Laucatan and used it for Wealth Gap"},
      {{{LAUCATAN, ALHAMBRA}}, std::nullopt, "you received foreign aid from Laucatan"},
  };
  open(ALHAMBRA);
  run("wait 1400");
  EXPECT_FALSE(text("Foreign Aid")) << "the panel comes 1500 ms after the show";
  for (const auto& c : cases) {
    // Both arrays are cleared for each case, or aid from the case before would show up in this
    // one. Aid is indexed by giver and holds the beneficiary; the weakest indicator is indexed by
    // beneficiary.
    BB.foreignAid.fill(model::NOCOUNTRY);
    BB.lowestEcons.fill(std::nullopt);
    for (auto [g, b] : c.aid) {
      BB.foreignAid[static_cast<size_t>(g)] = b;
      BB.lowestEcons[static_cast<size_t>(b)] = c.used;
    }
    BB.currentPlayer = ALHAMBRA;
    // Going to another scene first makes the hub show afresh. The waits then add up to 1550 ms,
    // just past the panel's delay of 1500.
    run("goto-scene balance\nwait 50\ngoto-scene country_menu\nwait 1400");
    run("wait 150");
    ASSERT_TRUE(text("Foreign Aid")) << c.line;
    EXPECT_EQ(images("common/pics/about_icon2.png").size(), 1u);
    int lines = 0;
    for (auto& t : display().visibleTexts())
      lines += t->text().starts_with("you ") ? 1 : 0;
    // With two givers there is still one line: Bucillo is listed first in that case, yet Laucatan,
    // the lower index, is the one named.
    EXPECT_EQ(lines, *c.line ? 1 : 0) << c.line;
    if (*c.line) {
      EXPECT_TRUE(text(c.line)) << c.line;
    }
  }
}

TEST_F(Hub, AtTheCalculateStepTheHubComputesThePlayerAndOpensTheEconomy) {
  start();
  BB.currentPlayer = ALHAMBRA;
  BB.step = model::Step::calculate;
  // The calculation comes between 5 and 25 ms after the hub is entered, so the first check still
  // finds the flag unset.
  run("goto-scene country_menu\nwait 5");
  EXPECT_FALSE(BB.doneSets[ALHAMBRA].calculate);
  run("wait 20");
  EXPECT_TRUE(BB.doneSets[ALHAMBRA].calculate);
  EXPECT_EQ(scene(), "balance");
}

TEST_F(Hub, WithoutAPlayerOrAfterTheGameItLeavesAndItsExitReturnsToTheLogin) {
  open(model::NOCOUNTRY);
  EXPECT_EQ(scene(), "menu");

  BB.gameOver = true;
  // After the game the hub does open, and leaves for the home scene between 100 and 160 ms later.
  run("goto-scene country_menu\nwait 100");
  EXPECT_EQ(scene(), "country_menu");
  run("wait 60");
  EXPECT_EQ(scene(), "home");

  BB.gameOver = false;
  BB.currentPlayer = SINHASA;
  run("goto-scene country_menu\nwait 400\ntap-image common/pics/exit.png\nwait 10");
  EXPECT_EQ(scene(), "home");
  EXPECT_EQ(model::toText(BB.step), "login");
  EXPECT_EQ(BB.currentPlayer, model::NOCOUNTRY);
  EXPECT_EQ(BB.context, "");
}

TEST_F(Hub, ChoiceSceneCoversItsRestartIconInDecadeOneAndOpensTheHub) {
  start();
  run("goto-scene simulate\nwait 10");
  EXPECT_TRUE(text("Which Country?"));
  int resets = 0;
  rt->bus().listenFor("resetGame", [&](const engine::Event&) { return ++resets, false; });
  // The point is taken once and tapped twice, so the two results differ only by the hideSettings
  // event between them.
  const engine::Point corner = centre(images("common/pics/restart.png").at(0));
  display().tapAt(corner.x, corner.y);
  EXPECT_EQ(resets, 0) << "the settings icon lies over the restart icon";
  rt->bus().broadcast(engine::Event("hideSettings", {{"action", true}}));
  display().tapAt(corner.x, corner.y);
  EXPECT_EQ(resets, 1);

  // The tap sets the player at once, but the scene changes only between 140 and 160 ms later.
  run("tap \"Alhambra\"\nwait 140");
  EXPECT_EQ(scene(), "simulate");
  EXPECT_EQ(BB.currentPlayer, ALHAMBRA);
  run("wait 20");
  EXPECT_EQ(scene(), "country_menu");
}

} // namespace
