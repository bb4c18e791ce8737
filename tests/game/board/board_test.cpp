// The board after the real start-up: setup, the turn's steps, the tax cards, restart, the
// strategy chooser and the card table's names.
#include "tests/game/board/board_fixture.h"

#include "engine/runtime/ascii.h"
#include "engine/runtime/event_bus.h"
#include "game/board/home_scene.h"
#include "game/board/touch_masks.h"
#include "game/menu/custom_help.h"
#include "game/menu/settings.h"
#include "game/views/editor.h"
#include "game/views/overlays.h"
#include "game/views/views.h"

using model::BB;
using model::ECONONLY;

namespace boardtest {
namespace {

// Plays the board through taps, keys and scanned cards on a headless screen, then compares the
// shared state in BB, the fields of home() and the texts and pictures on show. A case starts with
// start(), which replaces BB and relaunches the game; setUp() then picks the human players, and
// playTurn() carries Alhambra's turn up to the calculate button. Time passes through the waits in
// the scripts, so a delayed step can be checked just before and just after it is due. Changes to
// BB must follow start(), or go through beforeHome, because start() throws the earlier state away.
constexpr const char* SETUP = "Select (tap) the country for each player.";

// The expected places are fractions of the 1920 by 1200 screen: 153.6 is 8% of the width, 1248 is
// 65% and 1632 is 85%. The names step down by 110, from y 390 for the first to 830 for the fifth,
// which leaves room for the Done button around 1000.
TEST_F(Board, SetupListsTheCountriesInAColumnWithTheirInfoIcons) {
  start();
  EXPECT_EQ(model::toText(BB.step), "setup");
  ASSERT_TRUE(text(SETUP));
  for (int i = 1; i <= 5; ++i) {
    // The loop counts from 1 because the row formula does, while countryNames counts from 0.
    auto name = text(BB.countryNames[static_cast<size_t>(i - 1)]);
    ASSERT_TRUE(name) << i;
    EXPECT_NEAR(centre(name).x, 960, 0.5);
    EXPECT_NEAR(centre(name).y, 280 + i * 110, 0.5);
  }
  auto infos = images("common/pics/about_icon2.png");
  ASSERT_EQ(infos.size(), 5u);
  for (auto& i : infos) {
    EXPECT_NEAR(centre(i).x, 1248, 0.5);
    EXPECT_EQ(i->width(), 60);
  }
  EXPECT_NEAR(centre(text("Players")).x, 153.6, 0.1);
  EXPECT_NEAR(centre(text("Players")).y, 280, 0.5);
  EXPECT_NEAR(centre(text("Simulated")).x, 1632, 0.1);
  auto done = home().doneBtn;
  EXPECT_NEAR(done->width(), 230.4, 0.1);
  EXPECT_NEAR(done->height(), 112.8, 0.1);
  EXPECT_NEAR(centre(done).x, 960, 0.1);
  EXPECT_NEAR(centre(done).y, 1000, 0.1);
}

TEST_F(Board, ATappedNameJoinsThePlayersAndAnInfoIconNamesItsCountry) {
  start();
  // The 234 ms outlast the 200 ms a name waits before it goes to its column, so the position is
  // read after the move.
  run("tap \"Alhambra\"\nwait 234");
  EXPECT_NEAR(centre(text("Alhambra")).x, 153.6, 0.1);
  EXPECT_EQ(images("common/pics/about_icon2.png").size(), 4u);
  run("tap \"Alhambra\"\nwait 234");
  // The second tap neither sends the name back nor is dropped: notNPC gets a second entry for the
  // same country, so its size is not the number of different players.
  EXPECT_EQ(home().notNPC.size(), 2u); // listed twice, as the taps came
  EXPECT_NEAR(centre(text("Alhambra")).x, 153.6, 0.1);

  // Laucatan's info icon is the second from the top.
  auto infos = images("common/pics/about_icon2.png");
  // Sorting by y makes the index mean the row on screen. Alhambra's icon went when its name was
  // tapped, so index 0 is now the row of country 1, Laucatan.
  std::sort(infos.begin(), infos.end(),
            [](const auto& a, const auto& b) { return a->y() < b->y(); });
  display().tapAt(centre(infos[0]).x, centre(infos[0]).y);
  ASSERT_FALSE(QV.alertQueue().empty());
  EXPECT_EQ(QV.alertQueue().back().head, "Laucatan");
  EXPECT_EQ(QV.alertQueue().back().msg, "\nA red country");
}

TEST_F(Board, DoneWithOneHumanSimulatesTheOtherFourAndShowsTheHumansCard) {
  start();
  setUp({"Alhambra"});
  // NPCs holds country indices from 0. Alhambra is 0, so the simulated ones are 1 to 4.
  EXPECT_EQ(std::vector<int>(BB.NPCs.begin(), BB.NPCs.end()), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(common::lobal.integer("numPlayers"), 1);
  EXPECT_EQ(model::toText(BB.step), "login");
  auto icons = images("pics/random_icon.png");
  ASSERT_EQ(icons.size(), 4u);
  for (size_t k = 0; k < icons.size(); ++k) {
    EXPECT_NEAR(centre(icons[k]).x, 1732, 0.1);
    EXPECT_EQ(icons[k]->width(), 80);
  }
  auto card = images("images/alhambra.jpg");
  ASSERT_EQ(card.size(), 1u);
  // The picture is a child of the card, so the card's place and size are read from its parent. The
  // centre 574.6 is one card width, 385.4, left of the middle at 960.
  auto face = card[0]->parent();
  EXPECT_NEAR(face->x(), 574.6, 0.1);
  EXPECT_NEAR(face->y(), 330, 0.1);
  EXPECT_NEAR(face->width(), 385.4, 0.1);
  EXPECT_NEAR(face->height(), 540, 0.1);
  // The name is looked for among the card's own children, because the same text in the players'
  // column would satisfy a search of the whole screen.
  bool label = false;
  for (auto& c : face->children())
    if (auto t = std::dynamic_pointer_cast<engine::Text>(c))
      label = label || t->text() == "Alhambra";
  EXPECT_TRUE(label);
  // A simulated name ends at the right column.
  EXPECT_NEAR(text("Laucatan")->designBounds().xMax, 1632, 0.5);
}

// A lower-row login card comes up under the Done button: the tap that ends the touch on Done
// must not log that country in, however long building the cards took.
TEST_F(Board, TheTapOnDoneDoesNotLogInTheCardUnderIt) {
  for (int c : {3, 4}) { // Bucillo, Xingha
    const std::string country = BB.countryNames[static_cast<size_t>(c)];
    const std::string card = "images/" + engine::asciiLower(country) + ".jpg";
    SCOPED_TRACE(country);
    start();
    run("tap \"" + country + "\"\nwait 250");
    // The card does not exist before Done is tapped, so its box is worked out beforehand from
    // loginPlace(), which counts countries from 1, and the card size. overlap() also fails the
    // test if the box and the button no longer share an area, since the tap would then prove
    // nothing.
    const engine::Point at = home().loginPlace(c + 1);
    const engine::Point size{home().cwid(), home().chgt()};
    // Each text measured and picture sized while the cards are built adds a millisecond, so a
    // guard that relied on press and release having the same time would fail here.
    tapOnMovingClock(
        overlap(home().doneBtn->designBounds(),
                {at.x - size.x / 2, at.y - size.y / 2, at.x + size.x / 2, at.y + size.y / 2}));
    EXPECT_EQ(model::toText(BB.step), "login");
    ASSERT_EQ(images(card).size(), 1u);
    // A separate tap on the same card must still log in, which shows that the card was not simply
    // left dead.
    run("tap-image " + card);
    EXPECT_EQ(model::toText(BB.step), "priorities");
    TearDown();
  }
}

TEST_F(Board, AllSimulatedRunsTheDecadeOnOneTap) {
  start();
  int all = 0;
  // The listener counts the announcements for "all", so a calculation started twice would show as
  // 2. It holds a reference to the local counter, which lives until the test ends.
  rt->bus().listenFor("countryDone", [&](const engine::Event& e) {
    all += e.text("country") == "all";
    return false;
  });
  run("tap \"Done\"");
  EXPECT_EQ(common::lobal.integer("numPlayers"), 0);
  EXPECT_TRUE(images("images/alhambra.jpg").empty());
  // 119 ms without the prompt and one more with it pin the delay after Done at 120 ms.
  run("wait 119");
  EXPECT_FALSE(text("To simulate all countries one decade, tap the calculate button."));
  run("wait 1\nexpect \"To simulate all countries one decade, tap the calculate button.\"\n"
      "tap-image pics/calculateBtn.png\nexpect \"Calculating...\"");
  display().tapAt(960, 600); // under the touch mask now
  // gotScan() does not pass through the display, so the touch mask cannot stop it. The count
  // staying at 1 shows that the board itself refuses a second calculation.
  home().gotScan("");        // and straight to the interpreter
  EXPECT_EQ(all, 1);
  // Even one after another the five delays come to 1500 ms, so 1600 leaves 100 ms to spare.
  rt->advance(1600); // the coordinator's chain: 100, 200, ... 500 ms
  for (const auto& d : BB.doneSets)
    EXPECT_TRUE(d.calculate);
}

TEST_F(Board, TheBoardKeepsTheCalculationMaskThatANewTableDrops) {
  start();
  run("tap \"Done\"\nwait 120\ntap-image pics/calculateBtn.png\nexpect \"Calculating...\"");
  const auto cover = board::touchMasks().calculation;
  ASSERT_TRUE(common::stands(cover));
  // APPcover and APPmask in BB are slots bound to the board's own masks: reading one gives the
  // board's mask, and the assignment below lands in touchMasks().overlay.
  EXPECT_TRUE(BB.APPcover.bound());
  EXPECT_EQ(BB.APPcover, cover);
  BB.APPmask = cover; // any overlay's mask
  EXPECT_EQ(board::touchMasks().overlay, cover);

  // The reset has to empty the masks through the slots without unbinding them. An unbound slot
  // would leave later masks unknown to the board.
  model::resetBlackboardGlobals();
  EXPECT_EQ(board::touchMasks().calculation, nullptr);
  EXPECT_EQ(board::touchMasks().overlay, nullptr);
  EXPECT_EQ(BB.APPcover, nullptr);
  EXPECT_TRUE(BB.APPmask.bound()) << "a reset keeps the board's slots";
}

TEST_F(Board, TheLoginOffersTheSevenPriorityCardsAfterHalfASecond) {
  start();
  setUp({"Alhambra"});
  // 499 ms and then 1 ms more check both sides of the half second.
  run("tap-image images/alhambra.jpg\nwait 499");
  EXPECT_TRUE(images("images/security.jpg").empty());
  run("wait 1\nexpect \"tap highest spend priority\"");
  // Three cards stand in the upper row and four in the lower, both centred on 960 with neighbours
  // about 385.4 apart. The lower row is therefore shifted by half a card: 960 - 192.7 is 767.3.
  const double xs[] = {574.6, 960, 1345.4, 381.8, 767.3, 1152.7, 1538.2};
  const double ys[] = {276, 276, 276, 804, 804, 804, 804};
  const char* pics[] = {"security", "healthcare",  "humanities",   "education",
                        "science",  "agriculture", "manufacturing"};
  for (int i = 0; i < 7; ++i) {
    auto img = images(std::string("images/") + pics[i] + ".jpg");
    ASSERT_EQ(img.size(), 1u) << pics[i];
    EXPECT_NEAR(img[0]->parent()->x(), xs[i], 0.1) << pics[i];
    EXPECT_NEAR(img[0]->parent()->y(), ys[i], 0.1) << pics[i];
    // The name, however many lines it wraps to, ends above the picture.
    for (const auto& child : img[0]->parent()->children()) {
      if (auto label = std::dynamic_pointer_cast<engine::Text>(child)) {
        // The label's y plus its text height is its lower edge, and the picture's y less its
        // height is its upper edge. This holds while the label is anchored at its top and the
        // picture at its bottom.
        EXPECT_LE(label->y() + label->textSize().y, img[0]->y() - img[0]->height()) << pics[i];
      }
    }
  }
  EXPECT_TRUE(text("Security & Infrastructure"));

  run("tap \"Education\"");
  EXPECT_EQ(home().title->text(), "Alhambra\nTap Your Second PRIORITY Card #");
  EXPECT_EQ(home().cardMsg->text(), "Education");
  EXPECT_EQ(BB.countries[0].prio[0], model::Product::education);
  EXPECT_FALSE(BB.countries[0].prio[1]);
  // start() set ECONONLY to false, so the turn itself has turned it on by the first pick.
  EXPECT_TRUE(ECONONLY);
  run("wait 500\nexpect \"tap second spend priority\"");
  // The chosen card is left out of the second offer, and the others keep their places: science is
  // still at 767.3 instead of closing the gap.
  EXPECT_TRUE(images("images/education.jpg").empty());
  EXPECT_EQ(images("images/science.jpg").size(), 1u);
  EXPECT_NEAR(images("images/science.jpg")[0]->parent()->x(), 767.3, 0.1);
}

// The distance between neighbours equals the card width, so the row has no gaps or overlaps. At
// 1920 that is a fifth of the screen, 384, with centres at one to four fifths; at 2600 the cards
// are 385.4 wide and also taller, 540 instead of 432.
TEST_F(Board, TaxCardsFillTheirRowAtBothWidths) {
  for (auto [w, xs, size] :
       {std::tuple{1920, std::array{384.0, 768.0, 1152.0, 1536.0}, engine::Point{384, 432}},
        std::tuple{2600, std::array{381.8, 767.3, 1152.7, 1538.2}, engine::Point{385.4, 540}}}) {
    start(w);
    setUp({"Alhambra"});
    run("tap-image images/alhambra.jpg\nwait 500\ntap \"Education\"\nwait 500\n"
        "tap \"Manufacturing\"\nwait 500");
    EXPECT_EQ(model::toText(BB.step), "taxes");
    auto faces = images("images/black.png");
    ASSERT_EQ(faces.size(), 4u) << w;
    // Sorting by the card's x lets index i stand for the i-th place from the left.
    std::sort(faces.begin(), faces.end(),
              [](const auto& a, const auto& b) { return a->parent()->x() < b->parent()->x(); });
    for (size_t i = 0; i < 4; ++i) {
      EXPECT_NEAR(faces[i]->parent()->x(), xs[i], 0.1) << w;
      EXPECT_NEAR(faces[i]->parent()->y(), 500, 0.1) << w;
      EXPECT_NEAR(faces[i]->parent()->width(), size.x, 0.1) << w;
      EXPECT_NEAR(faces[i]->parent()->height(), size.y, 0.1) << w;
    }
    auto ok = images("common/pics/correctCircle.png");
    ASSERT_EQ(ok.size(), 1u);
    EXPECT_NEAR(centre(ok[0]).x, 960, 0.1);
    EXPECT_NEAR(centre(ok[0]).y, 882, 0.1);
    EXPECT_TRUE(text("adjust each tax % up or down, then press the ok button"));
    TearDown();
  }
}

TEST_F(Board, TaxArrowsFollowTheRate) {
  start();
  setUp({"Alhambra"});
  struct Case {
    double rate;
    bool up, down;
  } cases[] = {{95, true, true}, {100, false, true}, {0, true, false}, {5, true, true}};
  run("tap-image images/alhambra.jpg\nwait 500\ntap \"Education\"\nwait 500\n");
  for (const auto& c : cases) {
    BB.taxChoices[0][model::TaxKind::taxMid] = c.rate;
    // Setting the step by hand and calling selectCard() offers the tax cards again with the new
    // rate, without playing a whole turn for each case. The second priority is skipped this way.
    BB.step = model::Step::taxes;
    home().selectCard(); // offered with the rate
    EXPECT_EQ(home().upArrows[0]->isShown(), c.up) << c.rate;
    EXPECT_EQ(home().downArrows[0]->isShown(), c.down) << c.rate;
  }
  // 5, then down: 0 and the down arrow goes; down again is refused.
  display().tapAt(centre(home().downArrows[0]).x, centre(home().downArrows[0]).y);
  // The last case left the rate at 5 and an arrow moves it by 5, so one tap reaches the lower
  // bound exactly.
  EXPECT_EQ(BB.taxChoices[0][model::TaxKind::taxMid], 0);
  EXPECT_EQ(home().taxRates[0]->text(), "0");
  EXPECT_FALSE(home().downArrows[0]->isShown());
  // The arrow is hidden at 0 and cannot be tapped, so the handler is called directly. It must
  // refuse -5 by itself, with an alert and the rate unchanged.
  home().tapTaxArrow(model::TaxKind::taxMid, -5);
  EXPECT_EQ(QV.alertQueue().back().head, "Invalid tax");
  EXPECT_EQ(BB.taxChoices[0][model::TaxKind::taxMid], 0);
}

// Rates are compared with 10, and an equal one is not named. For 20, 25, 0, 5 the first two are
// above and the last two below, which gives "Mid,Top" and "Corp,tariffs". The up line ends with a
// newline even when no down line follows; the down line has none.
TEST(TaxSummary, IsLiteralInTaxOptionsOrder) {
  struct Case {
    double mid, top, corp, tariffs;
    const char* text;
  } cases[] = {{10, 10, 10, 10, ""},
               {10, 25, 10, 10, "Tax up: Top\n"},
               {5, 25, 10, 10, "Tax up: Top\nTax down: Mid"},
               {10, 10, 10, 15, "Tax up: tariffs\n"},
               {20, 25, 0, 5, "Tax up: Mid,Top\nTax down: Corp,tariffs"}};
  for (const auto& c : cases)
    EXPECT_EQ(board::taxSummary(model::rates(c.mid, c.top, c.corp, c.tariffs)), c.text);
}

TEST_F(Board, OkStoresTheTaxesAndCalculateOpensTheEconomy) {
  start();
  setUp({"Alhambra"});
  playTurn();
  // playTurn() moves no tax arrow, so "taxMid" comes from the tax selection card in BB.cards[48].
  // With that row spoilt, the last test gets "noChange" in its place.
  EXPECT_EQ(BB.countries[0].tax, (std::array<std::string, 2>{"taxMid", "noChange"}));
  EXPECT_TRUE(BB.doneSets[0].taxes);
  EXPECT_EQ(home().title->text(),
            "Alhambra\nTap the graph icon to calculate your changes and end your turn.");
  EXPECT_FALSE(home().cover->isShown());
  // Picking a priority already set this flag, so it is cleared to show that the calculate button
  // sets it again.
  ECONONLY = false;
  run("tap-image pics/calculateBtn.png\nwait 50\nscene balance");
  EXPECT_TRUE(BB.doneSets[0].calculate);
  EXPECT_TRUE(ECONONLY);
  // Back on the board the simulated countries are computed and no login card is left.
  run("tap-image common/pics/exit.png\nwait 50\nscene home");
  EXPECT_TRUE(images("images/alhambra.jpg").empty());
}

TEST_F(Board, ARestartDuringATurnReturnsToSetupWithFreshTaxes) {
  start();
  setUp({"Alhambra"});
  BB.taxChoices[0][model::TaxKind::taxTop] = 30;
  // The restart comes 100 ms after the login, while the priority cards are still due at 500 ms.
  // The 600 ms wait runs past that moment, so an offer that had not been cancelled would be on
  // screen.
  run("tap-image images/alhambra.jpg\nwait 100\ntap-image common/pics/restart.png\nwait 600");
  // After a restart the step reads "Setup", while the first visit reads "setup". The two are
  // distinct steps, so code that tests for one does not match the other.
  EXPECT_EQ(model::toText(BB.step), "Setup");
  EXPECT_TRUE(text(SETUP));
  EXPECT_EQ(BB.taxChoices[0][model::TaxKind::taxTop], 10);
  EXPECT_TRUE(images("images/security.jpg").empty()); // the old offer never comes
  EXPECT_FALSE(home().cover->isShown());
  EXPECT_FALSE(BB.gameOver);
  EXPECT_TRUE(home().doneBtn->isShown());
  // A second restart, now from setup, leaves the board for the start screen and marks a new game.
  run("tap-image common/pics/restart.png\nwait 10\nscene menu");
  EXPECT_TRUE(BB.newGame);
}

// A restart while a name is still on its way to its column (200 ms after its tap, 50 ms after
// Done) puts every name back in setup; Done then makes that country simulated.
TEST_F(Board, ARestartStopsTheNamesOnTheirWay) {
  // The first script restarts halfway through the 200 ms after the tap, the second 20 ms into the
  // 50 ms after Done. The 400 ms wait that follows would let either late move happen if it were
  // still pending.
  for (const char* before :
       {"tap \"Alhambra\"\nwait 100", "tap \"Alhambra\"\nwait 250\ntap \"Done\"\nwait 20"}) {
    SCOPED_TRACE(before);
    start();
    run(std::string(before) + "\ntap-image common/pics/restart.png\nwait 400");
    EXPECT_EQ(model::toText(BB.step), "Setup");
    for (size_t c = 0; c < NUMCOUNTRIES; ++c) {
      EXPECT_NEAR(home().names[c]->designBounds().centre().x, common::halfW, 0.5) << c;
      ASSERT_TRUE(home().infoIcons[c]) << c;
    }
    run("tap \"Done\"\nwait 100");
    // Alhambra was tapped before the restart, yet it counts as simulated now, so the restart
    // forgets the choice as well as the name's place.
    EXPECT_TRUE(BB.isSimulated[0]);
    EXPECT_NEAR(home().names[0]->designBounds().xMax, home().rightColumn(), 0.5);
    TearDown();
  }
}

constexpr const char* QUIT = "Quit Velbora? The game in progress will be lost.";

// The back key (Escape) in the middle of a turn asks before it ends the game: No leaves the
// turn as it was, the key again takes the question away, Yes ends the app.
TEST_F(Board, TheBackKeyAsksBeforeItEndsAGame) {
  start();
  setUp({"Alhambra"});
  run("tap-image images/alhambra.jpg\nwait 500\nkey back\nwait 10");
  EXPECT_FALSE(rt->quitRequested());
  ASSERT_TRUE(text(QUIT));
  run("tap \"No\"\nwait 10");
  EXPECT_FALSE(text(QUIT));
  EXPECT_FALSE(rt->quitRequested());
  // The turn must accept its next card after No, which shows that the question left no mask or
  // changed step behind.
  run("tap \"Education\"\nwait 500");
  EXPECT_TRUE(text("tap second spend priority"));
  run("key back\nwait 10\nkey back\nwait 10");
  EXPECT_FALSE(text(QUIT));
  EXPECT_FALSE(rt->quitRequested());
  // The window's close asks the same.
  rt->requestEnd();
  run("wait 10");
  EXPECT_TRUE(text(QUIT));
  EXPECT_FALSE(rt->quitRequested());
  run("tap \"No\"\nwait 10\nkey back\nwait 10\ntap \"Yes\"\nwait 10");
  EXPECT_TRUE(rt->quitRequested());
}

// With an overlay open the back key only closes it; with no game in progress the start screen
// and the board end the app at once.
TEST_F(Board, TheBackKeyClosesTheOverlaysFirst) {
  // Opening and checking are kept as functions because they run after each start(), when home() is
  // a new board. An object fetched while the table is built would belong to an earlier one.
  struct Case {
    const char* name;
    std::function<void()> open;
    std::function<bool()> isOpen;
  };
  const std::vector<Case> cases{
      {"settings", [] { APPshowSettings(); }, [] { return board::settingsGroup() != nullptr; }},
      {"help", [] { board::showHelp(); }, [] { return board::helpScreen() != nullptr; }},
      {"editor", [] { views::prioritiesModel(); }, [] { return common::stands(views::pmodel); }},
      {"chooser",
       [this] {
         auto at = centre(home().stratIcons[1]);
         display().tapAt(at.x, at.y);
       },
       [this] { return common::stands(home().chooser); }},
      {"history", [this] { home().showOverlays(); },
       [this] {
         // showOverlays() may bring up any of these three, so one is enough to count as open, and
         // the back key must have removed them all to count as closed.
         return common::stands(home().history) || common::stands(views::tbGroup) ||
                common::stands(views::econGroup);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start();
    setUp({"Alhambra"});
    c.open();
    run("wait 10");
    ASSERT_TRUE(c.isOpen());
    run("key back\nwait 10");
    EXPECT_FALSE(c.isOpen());
    EXPECT_FALSE(text(QUIT));
    EXPECT_FALSE(rt->quitRequested());
    // The step is still login, so the key that closed the overlay did not reach the turn beneath
    // it.
    EXPECT_EQ(model::toText(BB.step), "login");
    TearDown();
  }
  // The start screen with its settings open and no game.
  start();
  run("goto-scene menu\nwait 10");
  APPshowSettings();
  run("wait 10\nkey back\nwait 10");
  EXPECT_FALSE(board::settingsGroup());
  EXPECT_FALSE(rt->quitRequested());
  // The first key was used up by the settings. With nothing left to close and no game running,
  // this one ends the app without asking.
  run("key back\nwait 10");
  EXPECT_FALSE(text(QUIT));
  EXPECT_TRUE(rt->quitRequested());
}

// The board with no game in progress (setup, or a game that is over) ends at once, as does the
// window's close there.
TEST_F(Board, NoGameInProgressEndsAtOnce) {
  start();
  run("key back\nwait 10");
  EXPECT_TRUE(rt->quitRequested());
  // A new start() is needed because the first runtime already has its quit request set, which
  // would make the second half pass by itself.
  start();
  setUp({"Alhambra"});
  BB.gameOver = true;
  // No wait follows, so the request has to be granted inside this call.
  rt->requestEnd();
  EXPECT_FALSE(text(QUIT));
  EXPECT_TRUE(rt->quitRequested());
}

TEST_F(Board, ARestartMidTurnHidesTheMyEconomyIcon) {
  start();
  setUp({"Alhambra"});
  // 600 ms pass the half second after which the priority cards come, so the icon is checked in the
  // middle of a turn.
  run("tap-image images/alhambra.jpg\nwait 600");
  ASSERT_TRUE(home().myEconIcon->isShown());
  run("tap-image common/pics/restart.png\nwait 100");
  EXPECT_FALSE(home().myEconIcon->isShown());
}

TEST_F(Board, RestartClearsAnEndedGame) {
  start();
  setUp({"Alhambra"});
  BB.gameOver = true;
  BB.gameSummary = "Game Over!";
  run("tap-image common/pics/restart.png");
  EXPECT_FALSE(BB.gameOver);
  EXPECT_EQ(BB.gameSummary, "");
}

TEST_F(Board, TheStrategyChooserSetsTheStrategyAndStaysOnScreen) {
  for (int w : {1920, 2600}) {
    start(w);
    setUp({"Alhambra"});
    // Index 1 is Laucatan, a simulated country here, and the same index is used in npcPriorities.
    display().tapAt(centre(home().stratIcons[1]).x, centre(home().stratIcons[1]).y);
    ASSERT_TRUE(common::stands(home().chooser)) << w;
    const auto frameX = home().chooserFrame->x();
    run("tap-image pics/knowledge_icon.png");
    EXPECT_EQ(BB.npcPriorities[1], model::Strategy::knowledge);
    // The frame must move to the chosen strategy. This relies on Laucatan starting with a strategy
    // other than knowledge, which the fixed seed keeps the same from run to run.
    EXPECT_NE(home().chooserFrame->x(), frameX);
    EXPECT_TRUE(common::stands(home().chooser));
    // The board's icon is redrawn beneath the open chooser.
    EXPECT_EQ(home().stratIcons[1]->file(), "pics/knowledge_icon.png");
    for (const char* title :
         {"Corporate", "Health", "Security", "Entertainment", "Knowledge", "Random"}) {
      auto t = text(title);
      ASSERT_TRUE(t) << title;
      const engine::Bounds b = t->designBounds();
      EXPECT_GE(b.xMin, common::LEFTEDGE) << title << " " << w;
      EXPECT_LE(b.xMax, common::RIGHTEDGE) << title << " " << w;
    }
    for (auto& i : display().visibleImages())
      if (i->file().ends_with("_icon.png") && i->parent() == home().chooser) {
        // The board's own strategy icons use the same picture names, so the check for the parent
        // limits these edges to the icons inside the chooser.
        EXPECT_GE(i->designBounds().xMin, common::LEFTEDGE) << i->file();
        EXPECT_LE(i->designBounds().xMax, common::RIGHTEDGE) << i->file();
      }
    run("tap-image common/pics/exit.png");
    EXPECT_FALSE(common::stands(home().chooser));
    TearDown();
  }
}

// Cards offered while the chooser is open (the login after the catastrophe card) go beneath
// it: a tap on its Knowledge icon chooses the strategy and logs nobody in.
TEST_F(Board, TheStrategyChooserStaysAboveLaterCards) {
  start();
  setUp({"Alhambra"});
  display().tapAt(centre(home().stratIcons[1]).x, centre(home().stratIcons[1]).y);
  ASSERT_TRUE(common::stands(home().chooser));
  // These two calls offer the login cards again and lay the cover, adding objects after the
  // chooser was opened.
  home().scanCardLocal();
  home().coverBoard();
  // Later children are drawn above earlier ones and get touches first, so the chooser has to be
  // the last child of the root.
  EXPECT_EQ(home().root->child(home().root->childCount() - 1), home().chooser);
  run("tap-image pics/knowledge_icon.png");
  EXPECT_EQ(BB.npcPriorities[1], model::Strategy::knowledge);
  EXPECT_EQ(model::toText(BB.step), "login");
  EXPECT_TRUE(common::stands(home().chooser));
}

TEST_F(Board, ACardTableThatCannotNameTheCountriesKeepsTheDefaults) {
  struct Case {
    // The changes run through beforeHome because start() replaces BB; made any earlier they would
    // be lost. The first case leaves four country rows for five countries, the second a name that
    // must not become part of a picture path.
    std::function<void()> change;
  } cases[] = {{[] { BB.cards[39].topic = "PRIORITY"; }}, // four COUNTRY rows
               {[] { BB.cards[15].subtopic = "../x"; }}}; // a name that walks a path
  for (const auto& c : cases) {
    beforeHome = c.change; // the board reads the table at its first visit
    start();
    EXPECT_EQ(BB.countryNames[1], "Laucatan");
    EXPECT_TRUE(hasLineContaining("keeping the default country names"));
    TearDown();
  }
}

TEST_F(Board, LoginTakesOnlyCountryCardsAndDecksSkipUnknownPriorities) {
  start();
  setUp({"Alhambra"});
  // Card numbers count from 1 and the table from 0, so card 2 is cards[1], the one shown with the
  // healthcare picture.
  BB.cards[1].priority = "Space travel"; // card 2 of Alhambra's deck
  // The flag is cleared so that the scan is taken up. It must be false again after the refusal, or
  // the board would keep waiting and the login below would not work.
  home().isScanning = false;
  home().gotScan("3"); // a priority card in step login
  EXPECT_EQ(model::toText(BB.step), "login");
  EXPECT_FALSE(home().isScanning);
  EXPECT_TRUE(hasLineContaining("is no country card"));
  run("tap-image images/alhambra.jpg\nwait 500");
  // The unknown priority costs its own card and no other: healthcare is missing while security is
  // still offered.
  EXPECT_TRUE(images("images/healthcare.jpg").empty());
  EXPECT_EQ(images("images/security.jpg").size(), 1u);
  EXPECT_TRUE(hasLineContaining("card 2 is no priority card"));
}

TEST_F(Board, AnUnknownTaxSelectionCardChangesNoTax) {
  start();
  setUp({"Alhambra"});
  BB.cards[48].subtopic = "Sideways";
  playTurn();
  EXPECT_EQ(BB.countries[0].tax, (std::array<std::string, 2>{"noChange", "noChange"}));
  // The turn still reaches the calculate step, so an unreadable selection card does not hold up
  // the player.
  EXPECT_EQ(model::toText(BB.step), "calculate");
  EXPECT_TRUE(hasLineContaining("tax selection card 49 unknown"));
}

} // namespace
} // namespace boardtest
