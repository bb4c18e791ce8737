// The settings overlay: what opens it, the confirm with its reset, the pending and the
// immediate options, repaired stored values, the version line, and its layout.
#include "tests/game/menu/menu_fixture.h"

#include "app/model_bridge.h"
#include "app/screen_wiring.h"
#include "common/core/app_vars.h"
#include "common/core/diagnostics/app_flags.h"
#include "common/ui/panels/panel_util.h"
#include "common/ui/panels/scroll_area.h"
#include "game/views/views.h"

using model::BB;

using namespace common::layout;
using common::lobal;
using common::WHENCATAS;

namespace {

// Opens the settings overlay over a launched game and checks its options, its layout and its
// credits panel. Options such as the catastrophe choices and the number of players wait in
// settemp() until the confirm stores them, while the switches write to the stored settings at
// their tap. Tests therefore read settemp() or the stored value depending on the option and the
// moment. Buttons and markers are found by text, colour, field or position, so a change of layout
// or tint can break a look-up.
struct Settings : menutest::Screens {
  void open(const std::string& settings = R"({"experience": 5})") {
    start(settings);
    APPshowSettings(nullptr);
    ASSERT_TRUE(board::settingsGroup());
  }
  // Taps the first confirm picture shown; at(0) throws if there is none, which fails the test.
  void confirm() { tap(images("pics/correctCircle.png").at(0)); }
  // The choice button labelled `label` under the heading at x.
  void choose(const std::string& label, double headingX) {
    // The same label can stand under both headings, so the position decides. The headings are at
    // 0.25 of the width on either side of the middle, half a width apart, so the two windows of
    // 0.2 cannot overlap. The height limit leaves out equal texts further up.
    for (auto& t : display().visibleTexts())
      if (t->text() == label && std::abs(t->designBounds().centre().x - headingX) < 0.2 * FULLWID &&
          t->designBounds().centre().y > common::halfH + 250) {
        tap(t);
        return;
      }
    ADD_FAILURE() << "no button " << label;
  }
};

TEST_F(Settings, ConfirmWithoutATapKeepsTheOptionsAndResetsTheGame) {
  // None of these values is a default, so a confirm that wrote defaults over them would show.
  open(R"({"experience": 5, "numPlayers": 2, "whenCatTre": 4, "catasProb": 0.7})");
  int resets = 0;
  rt->bus().listenFor("resetGame", [&](const engine::Event&) { return ++resets, true; });
  BB.currentPlayer = 1;
  confirm();
  EXPECT_FALSE(board::settingsGroup());
  EXPECT_EQ(resets, 1);
  EXPECT_EQ(BB.currentPlayer, model::NOCOUNTRY);
  EXPECT_EQ(lobal.integer("numPlayers"), 2);
  // The countries are numbered 0 to 4 and the players take the first ones, so two players leave 2,
  // 3 and 4 to be simulated.
  EXPECT_EQ(std::vector<int>(BB.NPCs.begin(), BB.NPCs.end()), (std::vector<int>{2, 3, 4}));
  EXPECT_EQ(lobal.integer("whenCatTre"), 4);
  EXPECT_EQ(WHENCATAS, 4);
  EXPECT_EQ(lobal.number("catasProb"), 0.7);
}

TEST_F(Settings, OneOrFivePlayersLeaveFourOrNoSimulatedCountries) {
  // Five countries less the players: one player leaves 4, five leave 0.
  for (auto [n, sims] : {std::pair{1, 4u}, std::pair{5, 0u}}) {
    open(R"({"experience": 5, "numPlayers": )" + std::to_string(n) + "}");
    confirm();
    EXPECT_EQ(BB.NPCs.size(), sims) << n;
  }
}

TEST_F(Settings, CatastropheChoicesAreStoredAndMarkedWhenReopened) {
  open();
  choose("0", halfW - 0.25 * FULLWID);
  choose("0.8", halfW + 0.25 * FULLWID);
  confirm();
  // The choice "0" is stored as 100, not as 0, and the confirm copies it to the start of both
  // catastrophes and treaties.
  EXPECT_EQ(lobal.integer("whenCatTre"), 100);
  EXPECT_EQ(WHENCATAS, 100);
  EXPECT_EQ(common::WHENTREATY, 100);
  EXPECT_EQ(lobal.number("catasProb"), 0.8);
  // Reopened, the marker stands on "0".
  APPshowSettings(nullptr);
  engine::ShapeRef marker;
  for (const auto& o : board::settingsGroup()->children()) {
    auto s = std::dynamic_pointer_cast<engine::Shape>(o);
    // Two markers share this yellow; the first child found belongs to the start of catastrophes,
    // the second to the probability.
    if (s && s->fillTint() == engine::Color{1, 1, 0, 1} && !marker) marker = s;
  }
  ASSERT_TRUE(marker);
  // The leftmost button stands 0.15 of the width left of its heading.
  EXPECT_NEAR(marker->x(), halfW - 0.25 * FULLWID - 0.15 * FULLWID, 0.01);
}

TEST_F(Settings, StoredValuesBroughtIntoRange) {
  open(R"({"experience": 5, "catasProb": 0.2, "whenCatTre": "abc"})");
  // The probability is already repaired in the stored settings on opening, from 0.2 up to 0.5. The
  // unreadable start value is checked as 5 in the pending options first, and in the stored ones
  // after the confirm.
  EXPECT_EQ(lobal.number("catasProb"), 0.5);
  EXPECT_EQ(board::settemp().whenCatTre, 5);
  // The probability marker (the second yellow one) stands on "0.5", the middle button.
  std::vector<engine::ShapeRef> markers;
  for (const auto& o : board::settingsGroup()->children()) {
    auto m = std::dynamic_pointer_cast<engine::Shape>(o);
    if (m && m->fillTint() == engine::Color{1, 1, 0, 1}) markers.push_back(m);
  }
  ASSERT_EQ(markers.size(), 2u);
  EXPECT_NEAR(markers[1]->x(), text("0.5")->designBounds().centre().x, 0.01);
  confirm();
  EXPECT_EQ(lobal.number("catasProb"), 0.5);
  EXPECT_EQ(lobal.integer("whenCatTre"), 5);
  EXPECT_EQ(WHENCATAS, 5);
}

TEST_F(Settings, SwitchesTakeEffectAtTheirTap) {
  open(R"({"experience": 5, "viewEveryRound": false})");
  EXPECT_EQ(*lobal.find("viewEveryRound"), false);
  run("tap \"Every round\"");
  EXPECT_EQ(*lobal.find("viewEveryRound"), true);
  // Detailed spend, absent: red (off); a tap stores true and shows green.
  engine::ShapeRef red;
  // The red and the green switch carry the same setting name, so only the tint and being shown
  // tell them apart.
  for (const auto& o : board::settingsGroup()->children())
    if (o->text("setting") == "allPriorities" && o->isShown() &&
        o->fillTint() == engine::Color{0.7, 0, 0, 1})
      red = std::dynamic_pointer_cast<engine::Shape>(o);
  ASSERT_TRUE(red);
  tap(red);
  EXPECT_EQ(*lobal.find("allPriorities"), true);
  EXPECT_FALSE(red->isShown());
  // The hidden red shape still gives its bounds, and the tap at their centre lands on the green
  // one in the same place.
  tap(red); // now the green one
  EXPECT_EQ(*lobal.find("allPriorities"), false);
}

TEST_F(Settings, OnlyTheConfirmClosesIt) {
  open();
  display().tapAt(halfW, common::halfH - 0.45 * common::FULLHGT); // the panel
  display().tapAt(5, 5);                                          // the corner
  EXPECT_TRUE(board::settingsGroup());
  common::HookEvent touch{"touch", "began", nullptr};
  // Takes the open overlay away, so that what follows shows whether the touch opened a new one.
  board::resetSettings();
  APPshowSettings(&touch);
  EXPECT_FALSE(board::settingsGroup());
  // Only the end of a touch opens the overlay; its beginning does nothing.
  touch.phase = "ended";
  APPshowSettings(&touch);
  EXPECT_TRUE(board::settingsGroup());
}

TEST_F(Settings, TheVersionLineShowsTheDeveloperCodeOnlyToARealUser) {
  // The code needs both a stored "realuser" and a code that is not empty; with either missing, the
  // line ends at the version number.
  const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
      {"{\"experience\": 5}", "abc", "Version 1.23"},
      {"{\"experience\": 5, \"realuser\": 1}", "", "Version 1.23"},
      {"{\"experience\": 5, \"realuser\": 1}", "abc", "Version 1.23 abc"}};
  struct Coded : app::ScreenLinks {
    Coded(app::ModelBridge& bridge, std::string c) : ScreenLinks(bridge), code(std::move(c)) {}
    std::string developerCode() override { return code; }
    std::string code;
  };
  for (const auto& [stored, code, line] : cases) {
    start(stored);
    Coded coded(game->modelUi(), code);
    board::setSettingsPort(&coded);
    APPshowSettings(nullptr);
    EXPECT_TRUE(shows(line)) << line;
    // `coded` dies at the end of this pass, so the game's own links go back in before that.
    board::setSettingsPort(&game->links());
  }
}

TEST_F(Settings, EconomicModelOpensTheEditorEditable) {
  open();
  run("tap \"Economic Model\"\nwait 10");
  ASSERT_TRUE(common::stands(views::pmodel));
  EXPECT_TRUE(views::pmodel->flag("editable"));
  EXPECT_TRUE(shows("Defaults"));
}

TEST_F(Settings, PlayersRowOnlyForANetworkedGame) {
  open();
  EXPECT_FALSE(shows("How many players?"));
  lobal.set("remote", true);
  lobal.set("numPlayers", 3);
  // Calling it again while the overlay is open builds it anew, which is how the changed settings
  // get their row.
  APPshowSettings(nullptr);
  ASSERT_TRUE(shows("How many players?"));
  std::vector<engine::ImageRef> radios;
  for (const auto& o : board::settingsGroup()->children())
    if (o->fields.contains("players"))
      radios.push_back(std::dynamic_pointer_cast<engine::Image>(o));
  ASSERT_EQ(radios.size(), 5u);
  // Frame 2 is the chosen radio and frame 1 an unchosen one.
  for (auto& r : radios)
    EXPECT_EQ(r->frame(), r->number("players") == 3 ? 2 : 1);
  tap(radios[0]); // "5"
  // The tap changes only the pending number and the pictures. The radios run from "5" downwards,
  // so index 2 is "3", the earlier choice, and must go back to frame 1.
  EXPECT_EQ(board::settemp().numPlayers, 5);
  EXPECT_EQ(radios[0]->frame(), 2);
  EXPECT_EQ(radios[2]->frame(), 1);
}

TEST_F(Settings, TestRowOnlyWithItsSwitch) {
  open();
  EXPECT_FALSE(shows("[for testing] Catastrophe effect: "));
  board::isSimulator2 = true;
  APPshowSettings(nullptr);
  EXPECT_TRUE(shows("[for testing] Catastrophe effect: "));
}

TEST_F(Settings, EverythingStaysInsideTheVisibleAreaAtEveryShape) {
  // Both wide and nearly square screens are tried, and one upright one, since the layout is worked
  // out from the visible area.
  for (auto [w, h] : {std::pair{1920, 1200}, std::pair{2600, 1200}, std::pair{1280, 720},
                      std::pair{2048, 1536}, std::pair{1170, 2532}}) {
    start(R"({"experience": 5})", w, h);
    APPshowSettings(nullptr);
    EXPECT_EQ(outside(), std::vector<std::string>{}) << w;
    // The long heading keeps clear of the right edge (centred over its buttons, it would run
    // up to it at 1920x1200).
    auto heading = text("When started, probability of a catastrophe:");
    ASSERT_TRUE(heading);
    EXPECT_LE(heading->designBounds().xMax, common::RIGHTEDGE - 20) << w;
    EXPECT_GT(heading->designBounds().xMin,
              text("When do catastrophes start?")->designBounds().xMax + 50)
        << w;
    EXPECT_TRUE(shot("settings_" + std::to_string(w) + "x" + std::to_string(h) + ".png"));
  }
}

TEST_F(Settings, TheCreditsScrollToTheirLastLineAtEveryShape) {
  for (auto [w, h] : {std::pair{1920, 1200}, std::pair{2600, 1200}, std::pair{1280, 720},
                      std::pair{2048, 1536}, std::pair{1170, 2532}}) {
    start(R"({"experience": 5})", w, h);
    APPshowSettings(nullptr);
    // The info icon in the bottom-left corner.
    display().tapAt(common::CORNERS[3][0] + 75, common::CORNERS[3][1] - 75);
    auto panel = std::dynamic_pointer_cast<engine::Group>(common::asDisplay(QV.alertGroup));
    ASSERT_TRUE(panel) << w;
    // The scroll area is taken by its place among the panel's children, so adding a child before
    // it breaks this look-up.
    auto area = std::dynamic_pointer_cast<common::ScrollArea>(panel->child(2));
    ASSERT_TRUE(area) << w;
    engine::TextRef credits;
    for (auto& c : area->content()->children())
      if (auto t = std::dynamic_pointer_cast<engine::Text>(c);
          t && t->text().starts_with("Credits"))
        credits = t;
    ASSERT_TRUE(credits) << w;
    // The view's edges are turned into design coordinates, the ones that the text's bounds and the
    // driver's drags use.
    const auto top = area->localToDesign(0, 0), bottom = area->localToDesign(0, area->viewHeight());
    // Drag up from the middle of the view as far as it goes: the text's end comes into view.
    const double x = area->localToDesign(area->viewWidth() / 2, 0).x;
    // One drag covers the view's height less 50 at each end, which may not reach the end of a long
    // text, so it is repeated.
    for (int i = 0; i < 3; ++i)
      run("drag " + std::to_string(x) + " " + std::to_string(bottom.y - 50) + " " +
          std::to_string(x) + " " + std::to_string(top.y + 50) + " 200");
    // The end of the text must lie inside the view: below its bottom the last line would be cut
    // off, and above its top the scroll would have run too far.
    EXPECT_LE(credits->designBounds().yMax, bottom.y) << w;
    EXPECT_GT(credits->designBounds().yMax, top.y) << w;
    EXPECT_TRUE(shot("credits_end_" + std::to_string(w) + "x" + std::to_string(h) + ".png"));
    // And the wheel brings back the start.
    display().wheel(x, (top.y + bottom.y) / 2, 100);
    EXPECT_EQ(area->scrollY(), 0) << w;
  }
}

} // namespace
