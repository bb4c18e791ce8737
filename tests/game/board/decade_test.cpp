// The board's decade after the real start-up, with one human (Alhambra) in a game of three
// decades: the restoration, Start Decade and the catastrophe card, foreign aid, the end of the
// game, the 5 % boxes, the priorities history and the networked records.
#include "tests/game/board/board_fixture.h"

#include "app/screen_wiring.h"
#include "common/ui/comm/comm.h"
#include "common/ui/panels/panel_util.h"
#include "engine/runtime/ascii.h"
#include "game/board/history.h"
#include "game/board/records.h"
#include "game/model/app_utils.h"
#include "game/views/card_overlay.h"
#include "game/views/overlays.h"

using board::nextBtn;

using model::BB;

using common::lobal;

namespace boardtest {
namespace {

// The compiler joins the two literals, so the blank after 'Start must stay: text() looks for the
// whole sentence.
constexpr const char* NEWYEAR = "Review the Global Economy (button lower right), then tap 'Start "
                                "Decade' when you are ready to continue.";

// The app's ports with the board's context help noted instead of shown, its economy views noted
// as well, and its posts noted instead of sent when `keepPosts` is set.
struct Noting : app::ScreenLinks {
  using ScreenLinks::ScreenLinks;
  void showContextHelp(const std::string& context) override { helped.push_back(context); }
  // The view is noted and then opened all the same, so a test can check both the country index
  // passed here and the screen that comes up.
  void viewState(int country) override {
    shown.push_back(country);
    ScreenLinks::viewState(country);
  }
  // With keepPosts off, a record takes the app's own way out. With it on, page and fields are
  // stored in the order of the calls and nothing goes further, so a test must set it before the
  // first step that could post.
  void postRecord(const std::string& page, const nlohmann::json& fields) override {
    if (!keepPosts) return ScreenLinks::postRecord(page, fields);
    posts.push_back({page, fields});
  }
  std::vector<std::string> helped;
  std::vector<int> shown;
  bool keepPosts = false;
  std::vector<std::pair<std::string, nlohmann::json>> posts;
};

// One decade is turn(), toClose(), startDecade(), in that order, after a single begin(). Each
// helper relies on the screen the one before it leaves behind: the button startDecade() taps
// exists only once toClose() has let the close run.
class Decade : public Board {
protected:
  // The order matters: Noting is built on the interface of the game that start() creates, and it
  // becomes the home port before setUp() brings in the player, so the set-up already runs on it.
  // The board gets a bare pointer while the fixture keeps the ownership, so links must live as
  // long as the board may call its port.
  void begin(const std::string& settings = "{\"simYears\": 3}", int w = 1920, int h = 1200) {
    start(w, h, settings);
    links = std::make_unique<Noting>(game->modelUi());
    board::setHomePort(links.get());
    setUp({"Alhambra"});
  }
  // Alhambra's turn, the economy scene and back to the board.
  void turn(const std::string& login = "images/alhambra.jpg") {
    playTurn(login);
    run("tap-image pics/calculateBtn.png\nwait 50\nscene balance\n"
        "tap-image common/pics/exit.png\nwait 50\nscene home");
  }
  // The simulated countries and the close, up to "doneSimulation" and its re-show.
  void toClose() { rt->advance(1500 + 2000 + 30); }
  // The label is made from the decade before the tap raises it: in decade 1 the button reads
  // "Start Decade 2". The 1 ms waited here counts towards the delays that the tests measure
  // afterwards.
  void startDecade() {
    // A player's next tap comes later than the one that ends the touch on the button.
    run("tap \"Start Decade " + std::to_string(lobal.integer("decade") + 1) + "\"\nwait 1");
  }
  // This looks for Alhambra's card only, so it says nothing in a game set up with another country.
  bool loginOffered() { return !images("images/alhambra.jpg").empty(); }
  std::unique_ptr<Noting> links;
};

TEST_F(Decade, TheCloseShowsTheNewDecade) {
  // Both settings must give the same close. Only the economy icons differ, as they follow
  // viewEveryRound.
  for (bool every : {true, false}) {
    begin(std::string("{\"simYears\": 3, \"viewEveryRound\": ") + (every ? "true" : "false") + "}");
    turn();
    EXPECT_EQ(model::toText(BB.step),
              "login"); // back early: the simulated countries are still computed
    EXPECT_FALSE(loginOffered());
    toClose();
    EXPECT_EQ(model::toText(BB.step), "newyear");
    ASSERT_TRUE(text(NEWYEAR));
    EXPECT_TRUE(home().title->isShown());
    EXPECT_TRUE(text("Warnings"));
    EXPECT_EQ(home().warnText->text(), model::utils::getAllWarnings());
    EXPECT_EQ(home().warnText->text(), "\nnone");
    EXPECT_TRUE(text("Start Decade 2"));
    EXPECT_TRUE(home().showBtn->isShown());
    EXPECT_EQ(home().econIcons->isShown(), every);
    // The warnings text starts 20 units below its head.
    EXPECT_NEAR(home().warnText->designBounds().yMin, home().warnHead->designBounds().yMax + 20,
                0.5);

    // A second restoration within 1950 ms shows no button again by itself.
    home().setCurrentState();
    // Hiding the button by hand makes a repeated show visible: if the second restoration had
    // planned one, the button would be back after the 30 ms below.
    nextBtn->setShown(false);
    rt->advance(30);
    EXPECT_FALSE(nextBtn->isShown());
    // The next round needs a fresh start-up, so the game is taken down by hand. The test framework
    // calls TearDown() once more when the body ends, so it has to bear being run twice.
    TearDown();
  }
}

// The lower-row login cards come up under Start Decade: the tap that ends the touch on the
// button must not log that country in, however long building the cards took.
TEST_F(Decade, TheTapOnStartDecadeDoesNotLogInTheCardUnderIt) {
  for (int c : {3, 4}) { // Bucillo, Xingha
    // start() and setUp() are called directly because begin() would enter Alhambra, whose card is
    // not the one wanted under the button.
    start(1920, 1200, "{\"simYears\": 3}");
    const std::string country = BB.countryNames[static_cast<size_t>(c)];
    const std::string card = "images/" + engine::asciiLower(country) + ".jpg";
    SCOPED_TRACE(country);
    setUp({country});
    turn(card);
    toClose();
    ASSERT_EQ(model::toText(BB.step), "newyear");
    // The country index counts from 0 but loginPlace() from 1, so Bucillo (3) has place 4. The
    // card is not up yet, so its rectangle is worked out from the place as its centre and the
    // card's width and height.
    const engine::Point at = home().loginPlace(c + 1);
    const engine::Point size{home().cwid(), home().chgt()};
    // The tap goes where the button and the coming card overlap; anywhere else it could not reach
    // both, and the test would prove nothing.
    tapOnMovingClock(overlap(nextBtn->designBounds(), {at.x - size.x / 2, at.y - size.y / 2,
                                                       at.x + size.x / 2, at.y + size.y / 2}));
    EXPECT_EQ(lobal.integer("decade"), 2);
    EXPECT_EQ(model::toText(BB.step), "login");
    ASSERT_EQ(images(card).size(), 1u);
    // A second, separate tap does log the country in, which shows that the card was spared the
    // first touch and is not simply dead.
    run("tap-image " + card);
    EXPECT_EQ(model::toText(BB.step), "priorities");
    TearDown();
  }
}

TEST_F(Decade, StartDecadeBeforeTheCatastrophes) {
  // Decade 2 comes before whenCatTre, 3, so Start Decade may neither roll nor wait before it
  // offers the login.
  begin("{\"simYears\": 3, \"whenCatTre\": 3}");
  turn();
  toClose();
  int draws = 0;
  rt->random().setObserver([&draws](const engine::Draw&) { ++draws; });
  startDecade();
  // The observer holds a reference to the local counter, so it is taken off before the counter
  // goes out of scope.
  rt->random().setObserver({});
  EXPECT_EQ(draws, 0); // no roll
  EXPECT_EQ(lobal.integer("decade"), 2);
  EXPECT_EQ(model::toText(BB.step), "login");
  EXPECT_TRUE(loginOffered()); // at once
  EXPECT_FALSE(text("Start Decade 2"));
}

TEST_F(Decade, TheLoginFollowsTheRollOrTheClosedCatastropheCardAndItsWarnings) {
  // Decade 2 has reached whenCatTre, so there is a roll, but with a probability of 0 it cannot
  // hit. The step turns to "login" at once while the cards follow 50 ms after the tap: 1 + 48 is
  // still too early, 1 + 48 + 1 is enough.
  begin("{\"simYears\": 3, \"whenCatTre\": 2, \"catasProb\": 0}");
  turn();
  toClose();
  startDecade();
  EXPECT_EQ(model::toText(BB.step), "login");
  EXPECT_FALSE(loginOffered());
  run("wait 48"); // 49 ms since the tap, with the helper's 1
  EXPECT_FALSE(loginOffered());
  run("wait 1");
  EXPECT_TRUE(loginOffered());

  // The probability is changed in the running game, so the start of decade 3 is certain to bring
  // the card.
  lobal.set("catasProb", 1);
  turn();
  toClose();
  startDecade();
  EXPECT_EQ(model::toText(BB.step), "catastrophe");
  EXPECT_TRUE(home().hasCatastrophied);
  ASSERT_TRUE(text("CATASTROPHE!"));
  auto help = images("common/pics/help_icon.png");
  ASSERT_FALSE(help.empty());
  // The icon sits in the lower left corner: half of 112.8 is 56.4, its distance from the left
  // edge, and 1200 - 56.4 = 1143.6 is its height on the screen.
  EXPECT_NEAR(help[0]->width(), 112.8, 0.1);
  EXPECT_NEAR(centre(help[0]).x, 56.4, 0.1);
  EXPECT_NEAR(centre(help[0]).y, 1143.6, 0.1);
  display().tapAt(56.4, 1143.6);
  EXPECT_EQ(links->helped, std::vector<std::string>{"catastrophe"});

  // The card, then its exit: one close.
  const size_t alerts = QV.alertQueue().size();
  // The overlay is held in a local, so the check after the close asks about this very card
  // whatever home() refers to by then.
  auto overlay = home().catastropheOverlay;
  ASSERT_TRUE(overlay);
  // The second call must do nothing: it may not queue the warnings twice or start a second login,
  // hence at most one new alert and exactly one Alhambra card at the end.
  home().closeCatastrophe();
  home().closeCatastrophe();
  EXPECT_FALSE(common::stands(overlay));
  EXPECT_EQ(model::toText(BB.step), "login");
  // What the warnings say depends on the simulated decades, so both outcomes are allowed. The text
  // for no warnings, "\nnone", has 5 characters and stays under the limit of 10.
  const bool warned = home().warningsText.size() > 10;
  EXPECT_EQ(QV.alertQueue().size(), alerts + (warned ? 1 : 0));
  if (warned) {
    EXPECT_EQ(QV.alertQueue().back().head, "Warnings");
  }
  // After a catastrophe the login comes 500 ms after the close, not 50 ms after the tap.
  run("wait 499");
  EXPECT_FALSE(loginOffered());
  run("wait 1");
  EXPECT_TRUE(loginOffered());
  EXPECT_EQ(images("images/alhambra.jpg").size(), 1u);
}

// The back key closes the catastrophe card as its exit does, so the decade goes on to the login.
TEST_F(Decade, TheBackKeyClosesTheCatastropheCard) {
  begin("{\"simYears\": 3, \"whenCatTre\": 2, \"catasProb\": 1}");
  turn();
  toClose();
  startDecade();
  ASSERT_EQ(model::toText(BB.step), "catastrophe");
  ASSERT_TRUE(common::stands(home().catastropheOverlay));
  run("key back\nwait 10");
  EXPECT_FALSE(common::stands(home().catastropheOverlay));
  // The card must use up the key; if it went on to the board, the question about quitting would
  // appear.
  EXPECT_FALSE(text("Quit Velbora? The game in progress will be lost."));
  EXPECT_EQ(model::toText(BB.step), "login");
  run("wait 500");
  EXPECT_TRUE(loginOffered());
}

TEST_F(Decade, AnUprightPhoneShowsTheBoardAsOnA43Tablet) {
  begin("{\"simYears\": 3, \"whenCatTre\": 2, \"catasProb\": 1}", 1170, 2532);
  // A height of 1440 units to a width of 1920 is 4:3, so the tall screen gets the tablet's layout
  // and not a stretched one.
  EXPECT_EQ(common::FULLHGT, 1440);
  // Half a unit of tolerance keeps rounding in the bounds from failing an object that lies right
  // on an edge.
  auto inside = [](const engine::DisplayRef& o) {
    const engine::Bounds b = o->designBounds();
    return b.xMin >= common::LEFTEDGE - 0.5 && b.xMax <= common::RIGHTEDGE + 0.5 &&
           b.yMin >= common::TOPEDGE - 0.5 && b.yMax <= common::BOTEDGE + 0.5;
  };
  run("tap-image images/alhambra.jpg\nwait 550");
  auto card = images("images/education.jpg");
  ASSERT_FALSE(card.empty());
  EXPECT_LE(card[0]->designBounds().height(), common::FULLHGT / 2);
  EXPECT_TRUE(inside(card[0]));
  run("tap \"Education\"\nwait 500\ntap \"Manufacturing\"\nwait 500");
  auto ok = images("common/pics/correctCircle.png");
  ASSERT_EQ(ok.size(), 1u);
  EXPECT_TRUE(inside(ok[0]));
  // The turn is played step by step here, not through turn(), because the cards and the OK icon
  // have to be measured on the way.
  run("tap-image common/pics/correctCircle.png\nwait 500\ntap-image pics/calculateBtn.png\n"
      "wait 50\nscene balance\ntap-image common/pics/exit.png\nwait 50\nscene home");
  toClose();
  startDecade();
  ASSERT_EQ(model::toText(BB.step), "catastrophe");
  auto exits = images("common/pics/exit.png");
  ASSERT_FALSE(exits.empty());
  for (auto& e : exits)
    EXPECT_TRUE(inside(e)) << centre(e).x << "," << centre(e).y;
}

TEST_F(Decade, WarningsAlertOnlyForRealWarnings) {
  for (const char* warnings : {"\nAlhambra for Unemployment", "\nnone"}) {
    begin();
    const size_t before = QV.alertQueue().size();
    // No card was drawn in this test, so the open flag and the text are set by hand to reach the
    // close with a known warning.
    home().catastropheOpen = true;
    home().warningsText = warnings;
    home().closeCatastrophe();
    // The comparison adds 1 or 0: "\nAlhambra for Unemployment" has 26 characters and brings one
    // alert, "\nnone" has 5 and brings none.
    EXPECT_EQ(QV.alertQueue().size(), before + (std::string(warnings).size() > 10)) << warnings;
    TearDown();
  }
}

TEST_F(Decade, ForeignAidIsOfferedOnlyAfterAWarningOrACatastrophe) {
  begin();
  // No flag: no question.
  run("tap-image images/alhambra.jpg\nwait 200");
  EXPECT_EQ(model::toText(BB.step), "priorities");
  EXPECT_FALSE(text("Do you wish to give Foreign Aid?\n(5% of your budget)"));
  // Restart, country and Done lead back to the login of a fresh game, so the flag set next is the
  // only thing that can bring up the question.
  run("tap-image common/pics/restart.png\ntap \"Alhambra\"\nwait 250\ntap \"Done\"\nwait 100");

  home().hasWarninged = true;
  run("tap-image images/alhambra.jpg\nwait 149");
  EXPECT_FALSE(text("Do you wish to give Foreign Aid?\n(5% of your budget)"));
  // The question appears exactly 150 ms after the login tap: 149 is too early and this 1 completes
  // it.
  run("wait 1\ntap \"No\"\nwait 500\nexpect \"tap highest spend priority\"");
  // foreignAid is indexed by the giving country and holds the index of the receiving one. "No"
  // must leave NOCOUNTRY and not 0, because 0 is Alhambra.
  EXPECT_EQ(BB.foreignAid[0], model::NOCOUNTRY);

  run("tap-image common/pics/restart.png\ntap \"Alhambra\"\nwait 250\ntap \"Done\"\nwait 100");
  home().hasCatastrophied = true;
  run("tap-image images/alhambra.jpg\nwait 150\ntap \"Yes\"\nwait 10");
  // The pictures are numbered from 1 like the login places, while the stored index counts from 0:
  // picture 1 gives index 0, picture 3 gives 2.
  for (int i = 1; i <= 5; ++i) {
    auto pic = images("cards/VelboraCountries_" + std::to_string(i) + ".jpg");
    ASSERT_EQ(pic.size(), 1u) << i;
    EXPECT_NEAR(centre(pic[0]).x, home().loginPlace(i).x, 0.1);
    EXPECT_NEAR(centre(pic[0]).y, home().loginPlace(i).y, 0.1);
  }
  run("tap-image cards/VelboraCountries_1.jpg\nwait 500"); // the own country
  EXPECT_EQ(BB.foreignAid[0], 0);
  EXPECT_TRUE(BB.lowestEcons[0].has_value());
  EXPECT_TRUE(images("cards/VelboraCountries_2.jpg").empty());
  run("expect \"tap highest spend priority\"");
}

TEST_F(Decade, AnAidQuestionTakenByTheBackKeyOffersTheLoginAgain) {
  begin();
  home().hasWarninged = true;
  run("tap-image images/alhambra.jpg\nwait 150\n"
      "expect \"Do you wish to give Foreign Aid?\\n(5% of your budget)\"\nkey back\nwait 10");
  EXPECT_FALSE(text("Do you wish to give Foreign Aid?\n(5% of your budget)"));
  EXPECT_EQ(model::toText(BB.step), "login");
  // The login that had begun is undone in full: the step, the scanning flag and the card all go
  // back, so the same country can log in again.
  EXPECT_FALSE(home().isScanning);
  EXPECT_TRUE(loginOffered());
}

TEST_F(Decade, TheLastDecadeEndsTheGame) {
  begin();
  for (int d = 1; d <= 2; ++d) {
    turn();
    toClose();
    startDecade();
  }
  // toClose() is left out on purpose: the close is watched in small steps, so that a button shown
  // only for a moment would be caught too.
  turn();
  // The player is back on the board before "gameOver": never a Start Decade 4.
  for (int t = 0; t < 4000; t += 100) {
    rt->advance(100);
    EXPECT_FALSE(text("Start Decade 4")) << t;
  }
  EXPECT_TRUE(BB.gameOver);
  // Other alerts, such as warnings, may be queued as well, so the whole queue is searched and no
  // position is assumed.
  bool alerted = false;
  for (const auto& a : QV.alertQueue())
    alerted = alerted || a.head == "Game Over!\n3 decades";
  EXPECT_TRUE(alerted);
  EXPECT_EQ(home().title->text(), "Game Over!\n3 decades");
  EXPECT_EQ(home().summary->text(), BB.gameSummary);
  EXPECT_FALSE(BB.gameSummary.empty());
  EXPECT_TRUE(home().econIcons->isShown());
  EXPECT_EQ(home().gended, 2); // again 1000 ms later
  EXPECT_EQ(model::toText(BB.step), "done");
}

TEST_F(Decade, ABustEndsTheGameAtItsDecade) {
  begin();
  // The value is written into entry 1, decade 1, before the turn is played. It is enough to end a
  // game of three decades in its first one.
  BB.econState[0][model::Econ::unempl].at(1) = 12;
  // The checks inside the listener count only if the event comes. Without this flag and its ASSERT
  // a missing event would let the test pass unnoticed. The listener also writes to this local, so
  // it must not be called after the body has ended.
  bool seen = false;
  rt->bus().listenFor("doneSimulation", [&](const engine::Event&) {
    // Heard right after the board's restoration.
    seen = true;
    EXPECT_EQ(model::toText(BB.step), "done");
    EXPECT_FALSE(nextBtn->isShown());
    EXPECT_FALSE(home().showBtn->isShown());
    return false;
  });
  turn();
  // At the event itself neither button is up. By the end of these 3020 ms showBtn has come, while
  // the button for a next decade must stay away for good.
  rt->advance(1000 + 2000 + 20);
  ASSERT_TRUE(seen);
  EXPECT_TRUE(home().showBtn->isShown());
  EXPECT_FALSE(nextBtn->isShown());
  rt->advance(2000);
  // The count so far is saved because only the growth matters: leaving the board and coming back
  // adds one run, and 1100 ms leaves room for a second one 1000 ms later.
  const int runs = home().gended;
  run("goto-scene balance\nwait 10\ngoto-scene home\nwait 1100");
  EXPECT_EQ(home().gended, runs + 1); // once per later show
}

TEST_F(Decade, ARestartRightAfterTheEndShowsNoGameOver) {
  begin();
  BB.econState[0][model::Econ::unempl].at(1) = 12;
  turn();
  rt->advance(1000 + 100); // the close has come; "gameOver" is on its way
  home().resetGame(true);  // the end's alert lies over the board's restart icon
  // This is long enough for a "gameOver" still under way to arrive. The restart must have made it
  // void, or the new game would begin as a finished one.
  rt->advance(3000);
  EXPECT_FALSE(BB.gameOver);
  EXPECT_FALSE(text("Game Over!\n1 decades"));
  EXPECT_TRUE(text("Select (tap) the country for each player."));
  EXPECT_EQ(home().gended, 0);
}

TEST_F(Decade, PriorityBoxesStartAtTheirHomesAtBothWidths) {
  struct Place {
    int box;
    double x, y;
  };
  // Boxes are numbered from 1. At 1920 each side has two columns 100 apart, so box 10 is in the
  // fifth row, at 180 + 4 * 100 = 580. At 2600 there are three columns: box 9 ends the third row
  // at 380, and box 10 sits alone in the middle of the fourth at 480. The right side mirrors the
  // left about 960: box 11 is at 1920 - 90 = 1830, or at 1920 + 140 = 2060.
  for (auto [w, places] :
       {std::pair{
            1920,
            std::vector<Place>{
                {1, 90, 180}, {2, 190, 180}, {10, 190, 580}, {11, 1830, 180}, {20, 1730, 580}}},
        std::pair{2600, std::vector<Place>{{1, -140, 180},
                                           {9, 60, 380},
                                           {10, -40, 480},
                                           {11, 2060, 180},
                                           {20, 1960, 480}}}}) {
    begin("{\"simYears\": 3, \"allPriorities\": true}", w);
    run("tap-image images/alhambra.jpg\nwait 550");
    ASSERT_EQ(home().priorityBoxes.size(), 20u);
    for (const auto& p : places) {
      EXPECT_NEAR(home().priorityBoxes[static_cast<size_t>(p.box - 1)]->x(), p.x, 0.1) << w;
      EXPECT_NEAR(home().priorityBoxes[static_cast<size_t>(p.box - 1)]->y(), p.y, 0.1) << w;
    }
    if (w == 1920) {
      auto labels = std::vector<engine::TextRef>{};
      for (auto& t : display().visibleTexts())
        if (t->text() == "5% boxes") labels.push_back(t);
      ASSERT_EQ(labels.size(), 2u);
      // Sorting by x tells the left label from the right one without relying on the order of
      // drawing. Each is centred over its two columns: (90 + 190) / 2 = 140 and (1730 + 1830) / 2
      // = 1780.
      std::sort(labels.begin(), labels.end(), [](auto& a, auto& b) { return a->x() < b->x(); });
      EXPECT_NEAR(labels[0]->x(), 140, 0.1);
      EXPECT_NEAR(labels[0]->y(), 115, 0.1);
      EXPECT_NEAR(labels[1]->x(), 1780, 0.1);
      auto hint = text("drag boxes onto cards to set spend priority");
      ASSERT_TRUE(hint);
      EXPECT_NEAR(centre(hint).x, 960, 0.1);
      EXPECT_NEAR(centre(hint).y, 1150, 0.5);
      auto ok = images("common/pics/correctCircle.png");
      ASSERT_EQ(ok.size(), 1u);
      EXPECT_NEAR(centre(ok[0]).x, 1863.6, 0.1);
      EXPECT_NEAR(centre(ok[0]).y, 56.4, 0.1);
    }
    TearDown();
  }
}

class Boxes : public Decade {
protected:
  // The picture is a child of the card, and the card's own position is the one wanted. The file
  // must be on the screen, as the first match is taken unchecked.
  engine::DisplayRef card(const std::string& file) { return images(file)[0]->parent(); }
  // The boxes from `first` on, n of them, at the centre of a card.
  void put(size_t first, size_t n, const std::string& file) {
    // The positions are set without a touch, so what happens when a box is let go is exercised by
    // drag() alone.
    for (size_t i = first; i < first + n; ++i)
      home().priorityBoxes[i]->setPosition(card(file)->x(), card(file)->y());
  }
  void drag(size_t box, double x, double y) {
    const engine::Point c = centre(home().priorityBoxes[box]);
    std::ostringstream s;
    s << "drag " << c.x << " " << c.y << " " << x << " " << y << " 100";
    run(s.str());
  }
};

TEST_F(Boxes, OkNeedsEveryBoxOnACard) {
  begin("{\"simYears\": 3, \"allPriorities\": true}");
  run("tap-image images/alhambra.jpg\nwait 550");
  EXPECT_FALSE(text("tap highest spend priority"));
  put(0, 19, "images/education.jpg");
  drag(19, 2500, -300); // dropped off the screen: put back inside
  const engine::Bounds b = home().priorityBoxes[19]->designBounds();
  EXPECT_LE(b.xMax, common::RIGHTEDGE);
  EXPECT_GE(b.yMin, common::TOPEDGE);
  // On a card's edge is on no card.
  const engine::Bounds sci = card("images/science.jpg")->designBounds();
  // The centre of the box lies exactly on the card's left edge. Only a centre strictly inside
  // counts, so this box is still unplaced and OK must refuse.
  home().priorityBoxes[19]->setPosition(sci.xMin, (sci.yMin + sci.yMax) / 2);
  run("tap-image common/pics/correctCircle.png\nwait 19");
  EXPECT_FALSE(BB.prioritySelections[0].has_value()); // nothing half done is kept
  EXPECT_EQ(model::toText(BB.step), "priorities");
  run("wait 1");
  EXPECT_EQ(QV.alertQueue().back().head, "Not finished");
  EXPECT_EQ(QV.alertQueue().back().msg, "All 5% blocks must be on a card.");

  put(19, 1, "images/science.jpg");
  QV.removeAlert();
  run("tap-image common/pics/correctCircle.png");
  ASSERT_TRUE(BB.prioritySelections[0].has_value());
  // Each box is worth 0.05: 19 of them make 0.95 and the last one 0.05. The tolerance allows for
  // rounding in the sums.
  EXPECT_NEAR((*BB.prioritySelections[0])[model::Product::education], 0.95, 1e-9);
  EXPECT_NEAR((*BB.prioritySelections[0])[model::Product::science], 0.05, 1e-9);
  EXPECT_TRUE(BB.doneSets[0].priorities);
  EXPECT_EQ(model::toText(BB.step), "taxes");
  EXPECT_EQ(images("images/black.png").size(), 4u); // at once
  // OK once the priorities are past counts nothing.
  home().confirmBoxes();
  run("wait 20");
  EXPECT_EQ(QV.alertQueue().back().head, "Not finished");
}

TEST_F(Boxes, ADistributionComesBackNextDecade) {
  begin("{\"simYears\": 3, \"allPriorities\": true}");
  run("tap-image images/alhambra.jpg\nwait 550");
  put(0, 3, "images/education.jpg");
  put(3, 17, "images/science.jpg");
  // The same icon is tapped twice: the first OK confirms the boxes, the second the taxes that
  // follow.
  run("tap-image common/pics/correctCircle.png\nwait 500\ntap-image "
      "common/pics/correctCircle.png\nwait 500\ntap-image pics/calculateBtn.png\nwait 50\n"
      "tap-image common/pics/exit.png\nwait 50");
  toClose();
  startDecade();
  // A box counts for a card when its centre is strictly inside the card's bounds; each true
  // comparison adds 1.
  auto countOn = [&](const std::string& file) {
    const engine::Bounds b = card(file)->designBounds();
    int n = 0;
    for (auto& box : home().priorityBoxes) {
      const engine::Point c = centre(box);
      n += c.x > b.xMin && c.x < b.xMax && c.y > b.yMin && c.y < b.yMax;
    }
    return n;
  };
  run("tap-image images/alhambra.jpg\nwait 550");
  EXPECT_EQ(countOn("images/education.jpg"), 3);
  EXPECT_EQ(countOn("images/science.jpg"), 17);

  // A giver of aid has 19 boxes: the stored 20 come back one short.
  run("tap-image common/pics/restart.png"); // clears the distribution, so set it again
  model::ByKey<model::Product, double> s{};
  s[model::Product::education] = 0.15;
  s[model::Product::science] = 0.85;
  run("tap \"Alhambra\"\nwait 250\ntap \"Done\"\nwait 100");
  // The distribution and the aid are written after the restart and the set-up, which would wipe
  // them, and before the login, which lays out the boxes from them.
  BB.prioritySelections[0] = s;
  BB.foreignAid[0] = 2;
  run("tap-image images/alhambra.jpg\nwait 550");
  ASSERT_EQ(home().priorityBoxes.size(), 19u);
  EXPECT_EQ(countOn("images/education.jpg"), 3);
  EXPECT_EQ(countOn("images/science.jpg"), 16);
  run("tap-image common/pics/correctCircle.png");
  // 5 % goes to the aid, so 19 boxes are left. Education gets its 3 back and science 16 of its 17,
  // and 16 * 0.05 = 0.8 is what OK stores.
  EXPECT_NEAR((*BB.prioritySelections[0])[model::Product::science], 0.8, 1e-9);
  EXPECT_EQ(model::toText(BB.step), "taxes");
}

TEST_F(Decade, PriorityCardsInDetailedSpendPlayByTheTwoCards) {
  begin("{\"simYears\": 3, \"allPriorities\": true}");
  model::ByKey<model::Product, double> s{};
  s[model::Product::education] = 1;
  // A distribution left from boxes is in place beforehand. The first card tapped must drop it, so
  // that the two ways of choosing never hold at once.
  BB.prioritySelections[0] = s;
  run("tap-image images/alhambra.jpg\nwait 550\ntap \"Manufacturing\"");
  EXPECT_FALSE(BB.prioritySelections[0].has_value());
  EXPECT_EQ(BB.countries[0].prio[0], model::Product::manufacturing);
}

TEST_F(Decade, ThePrioritiesHistoryFitsItsRowsToTheGameLength) {
  begin();
  // The rows are the cycles kept within 1 to 99, and the height is 1080 divided by the rows but at
  // least 120. So 5 cycles give 216, none gives one row of 1080, and 10 would give 108 and are
  // raised to 120, which makes the list too tall and lets it scroll.
  for (auto [cycles, rows, height] : {std::tuple{10, 10, 120.0}, std::tuple{5, 5, 216.0},
                                      std::tuple{0, 1, 1080.0}, std::tuple{100000, 99, 120.0}}) {
    BB.MAXCYCLES = cycles;
    EXPECT_EQ(board::historyRows(), rows);
    EXPECT_NEAR(board::historyRowHeight(), height, 1e-9);
  }
  // The loop leaves 100000 behind, so the length is set again before the view is built. Only
  // decades 1 and 10 get choices, which makes the first and the last row easy to tell apart by
  // their text.
  BB.MAXCYCLES = 10;
  BB.choices[0].set(1, {model::Product::education, model::Product::science});
  BB.choices[0].set(10, {model::Product::security, model::Product::science});
  auto g = board::showPriorities(display(), home().root);
  for (int i = 1; i <= 5; ++i) {
    auto t = text(BB.countryNames[static_cast<size_t>(i - 1)]);
    ASSERT_TRUE(t);
  }
  bool nameAt = false;
  // Only the direct children are searched: the name belongs to the view itself and not to the rows
  // that scroll. Sinhasa is the third of five countries, so its column is centred at 960.
  for (auto& c : g->children())
    if (auto t = std::dynamic_pointer_cast<engine::Text>(c); t && t->text() == "Sinhasa")
      nameAt = std::abs(centre(t).x - 960) < 0.1;
  EXPECT_TRUE(nameAt);
  EXPECT_TRUE(text("education\nscience"));
  EXPECT_FALSE(text("security\nscience")); // the tenth row lies below the screen
  // The title, the names and the exit icon stay where they are while the rows scroll, and
  // the tenth row comes wholly into view, by drag and by wheel alike.
  const auto fixedAt = [&] {
    return std::vector<engine::Point>{centre(text("Priorities Selected")), centre(text("Xingha")),
                                      centre(images("common/pics/exit.png").at(0))};
  };
  const auto before = fixedAt();
  auto tenthInView = [&] {
    // A row that is scrolled away is not found at all. One that is found must also clear the names
    // above it and the lower edge at 1200, or it is only partly in view.
    auto t = text("security\nscience");
    if (!t) return false;
    const auto b = t->designBounds();
    const auto names = text("Xingha")->designBounds();
    return b.yMin > names.yMax && b.yMax <= 1200;
  };
  // Dragging up by 600 brings the later rows in, and the 2000 ms let the movement come to rest
  // before anything is measured.
  run("drag 960 1000 960 400 300\nwait 2000");
  EXPECT_TRUE(tenthInView());
  run("drag 960 400 960 1190 300\nwait 2000");
  EXPECT_FALSE(text("security\nscience"));
  EXPECT_TRUE(text("education\nscience"));
  display().wheel(960, 800, -20);
  EXPECT_TRUE(tenthInView());
  const auto after = fixedAt();
  for (size_t i = 0; i < before.size(); ++i) {
    EXPECT_NEAR(after[i].x, before[i].x, 0.1);
    EXPECT_NEAR(after[i].y, before[i].y, 0.1);
  }
  // The view as a whole keeps its place at half the height of 1200; only what is inside it has
  // moved.
  EXPECT_NEAR(g->y(), 600, 0.1);
  run("tap-image common/pics/exit.png");
  EXPECT_TRUE(g->removed());
}

TEST_F(Decade, TheUpdatesHoldEveryCountrysIndicatorsAndThePlayersMove) {
  begin();
  turn();
  const nlohmann::json u = board::makeUpdate();
  ASSERT_EQ(u.size(), 5u);
  // The order is part of the format: each country has a list of seven objects, and entry k holds
  // just the key at k.
  const char* keys[] = {"unempl", "gap", "col", "profit", "consumerSpend", "GDP", "deficit"};
  for (int c = 0; c < 5; ++c) {
    const auto& list = u[BB.countryNames[static_cast<size_t>(c)]];
    ASSERT_EQ(list.size(), 7u);
    for (size_t k = 0; k < 7; ++k) {
      ASSERT_TRUE(list[k].contains(keys[k]));
      // The comparison is exact because the record must carry the latest value of each indicator
      // unrounded.
      EXPECT_EQ(list[k][keys[k]].get<double>(),
                BB.econState[static_cast<size_t>(c)][*model::fromKey<model::Econ>(keys[k])].last());
    }
  }
  BB.currentPlayer = 0;
  nlohmann::json m = board::makeMoveUpdate();
  EXPECT_EQ(m["country"], "Alhambra");
  EXPECT_EQ(m["values"]["prio"], nlohmann::json({"education", "manufacturing"}));
  EXPECT_EQ(m["values"]["tax"], nlohmann::json({"taxMid", "noChange"}));
  // Once myCountry is set, it decides whose move is reported, even though currentPlayer still
  // points to Alhambra.
  BB.myCountry = 3;
  EXPECT_EQ(board::makeMoveUpdate()["country"], "Bucillo");
}

TEST_F(Decade, ServerRepliesReachTheBusAndOnlySafeGameIdsAreKept) {
  begin();
  std::vector<std::string> heard;
  for (const char* name : {"myGames", "resetGame", "gameOver"})
    rt->bus().listenFor(name, [&heard](const engine::Event& e) {
      heard.push_back(e.name + ":" + (e.has("result") ? e.fields["result"].dump() : ""));
      return false;
    });
  // Start-up hands the request layer the board's decoder.
  ASSERT_TRUE(common::responseDecoder);
  common::responseDecoder(R"({"action": "myGames", "games": [1]})");
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0], R"(myGames:{"action":"myGames","games":[1]})");
  // These two actions have listeners on the bus, but a reply from the server may not trigger them,
  // so the count stays at 1.
  board::gotHttpResponse(R"({"action": "resetGame"})");
  board::gotHttpResponse(R"({"action": "gameOver"})");
  EXPECT_EQ(heard.size(), 1u);
  board::gotHttpResponse(R"({"out_gameID": "g-42_a"})");
  EXPECT_EQ(BB.gameID, "g-42_a");
  EXPECT_EQ(heard.size(), 1u);
  // A number is accepted and kept as text, while in the loop below a path and an object are
  // refused and the id held before stays in place.
  board::gotHttpResponse(R"({"out_gameID": 77})");
  EXPECT_EQ(BB.gameID, "77");
  for (const char* bad : {R"({"out_gameID": "../x"})", R"({"out_gameID": {"a": 1}})"}) {
    board::gotHttpResponse(bad);
    EXPECT_EQ(BB.gameID, "77") << bad;
  }
  board::gotHttpResponse(R"({"out_gameID": ")" + std::string(65, 'a') + R"("})");
  EXPECT_EQ(BB.gameID, "77");
  // Text that is not JSON, and JSON that is not an object, must be passed over without an
  // exception or an event.
  for (const char* junk : {"not json", "[1, 2]", "\"text\""})
    board::gotHttpResponse(junk);
  EXPECT_EQ(heard.size(), 1u);
  // The console line is cut to 500 characters of the reply: a run of 500 is found, one of 501 is
  // not.
  board::gotHttpResponse(std::string(2000, 'x'));
  EXPECT_TRUE(hasLineContaining("received response to app: " + std::string(500, 'x')));
  EXPECT_FALSE(hasLineContaining(std::string(501, 'x')));
  // What the server sends is redacted before it reaches the console.
  board::gotHttpResponse(R"({"action": {"token": "tk-9f8e7d"}, "isok": "ok-5a5a"})");
  EXPECT_TRUE(hasLineContaining("received response to app: "));
  EXPECT_FALSE(hasLineContaining("tk-9f8e7d"));
  EXPECT_FALSE(hasLineContaining("ok-5a5a"));
  EXPECT_TRUE(hasLineContaining("refused action: "));
}

TEST_F(Decade, ANetworkedGameWaitsForRemotePlayersAndNeverLogsTheAccessValue) {
  begin();
  // The value is a global that outlives the test, so it is cleared at the end; otherwise later
  // tests would post with it.
  common::madwiz = "secret-access";
  lobal.set("remote", true);
  links->keepPosts = true;
  turn();
  EXPECT_EQ(model::toText(BB.step), "waiting");
  EXPECT_TRUE(text("Waiting for remote players to finish."));
  EXPECT_TRUE(links->posts.empty()); // this device owns the game
  toClose();
  home().show({"did", {}});
  EXPECT_TRUE(hasLineContaining("decade record: "));
  EXPECT_FALSE(hasLineContaining("secret-access"));

  // From here on the device is a guest: the same "did" that only wrote a decade record for the
  // owner now posts the player's move.
  BB.gameOwner = false;
  startDecade();
  // Start Decade offers the last logged-in country's priority cards.
  EXPECT_EQ(model::toText(BB.step), "priorities");
  rt->advance(50);
  home().scanCardLocal();
  // The scan repeated by hand must not lay a second set of cards over the first.
  EXPECT_EQ(images("images/education.jpg").size(), 1u);
  home().show({"did", {}});
  ASSERT_EQ(links->posts.size(), 1u);
  EXPECT_EQ(links->posts[0].first, "velbora2");
  EXPECT_FALSE(links->posts[0].second.contains("country"));
  EXPECT_EQ(links->posts[0].second["action"], "playerMove");
  // The access value does belong in the post itself; it is only the console that must not show it.
  EXPECT_EQ(links->posts[0].second["isok"], "secret-access");
  common::madwiz.clear();
}

TEST_F(Decade, AThreeDecadeGameRunsThroughACatastropheToGameOver) {
  begin("{\"simYears\": 3, \"whenCatTre\": 2, \"catasProb\": 1}");
  // Decade 1: two cards.
  turn();
  toClose();
  startDecade();
  // Decade 2: the forced catastrophe, then aid "No" and the 5 % boxes.
  ASSERT_EQ(model::toText(BB.step), "catastrophe");
  ASSERT_TRUE(text("CATASTROPHE!"));
  home().closeCatastrophe();
  QV.removeAlert();
  // The switch is read when the priorities come up, so it is set before the login. Decade 2 is
  // played with boxes and decade 3 with cards again.
  lobal.set("allPriorities", true);
  // The waits follow the board's delays: 500 ms from the closed card to the login, then 150 ms to
  // the aid question, which the catastrophe alone is enough to bring up.
  run("wait 500\ntap-image images/alhambra.jpg\nwait 150\ntap \"No\"\nwait 550");
  ASSERT_EQ(home().priorityBoxes.size(), 20u);
  for (size_t i = 0; i < 20; ++i)
    home().priorityBoxes[i]->setPosition(
        images(i < 10 ? "images/security.jpg" : "images/healthcare.jpg")[0]->parent()->x(),
        images(i < 10 ? "images/security.jpg" : "images/healthcare.jpg")[0]->parent()->y());
  run("tap-image common/pics/correctCircle.png\nwait 10\ntap-image "
      "common/pics/correctCircle.png\nwait 500\ntap-image pics/calculateBtn.png\nwait 50\n"
      "tap-image common/pics/exit.png\nwait 50");
  EXPECT_TRUE(BB.doneSets[0].calculate);
  toClose();
  startDecade();
  // Decade 3: another catastrophe, then aid "Yes" to Sinhasa, and two cards again.
  ASSERT_EQ(model::toText(BB.step), "catastrophe");
  home().closeCatastrophe();
  QV.removeAlert();
  lobal.set("allPriorities", false);
  run("wait 500\ntap-image images/alhambra.jpg\nwait 150\ntap \"Yes\"\nwait 10\n"
      "tap-image cards/VelboraCountries_3.jpg\nwait 500");
  EXPECT_EQ(BB.foreignAid[0], 2);
  run("tap \"Education\"\nwait 500\ntap \"Manufacturing\"\nwait 500\n"
      "tap-image common/pics/correctCircle.png\nwait 500\ntap-image pics/calculateBtn.png\n"
      "wait 50\ntap-image common/pics/exit.png\nwait 50");
  // There is no startDecade() after the third turn. The 5000 ms cover the close and the "gameOver"
  // that follows it.
  rt->advance(5000);
  EXPECT_TRUE(BB.gameOver);
  EXPECT_EQ(model::toText(BB.step), "done");
  EXPECT_EQ(home().title->text(), "Game Over!\n3 decades");
  EXPECT_TRUE(text("Game Over!\n3 decades"));
  EXPECT_FALSE(text("Start Decade 4"));
}

TEST_F(Decade, TreatiesAreAskedForUntilNoThenTheLoginIsOffered) {
  begin("{\"simYears\": 3, \"catasProb\": 0}");
  home().askForTreaty();
  ASSERT_TRUE(text("Any treaties?"));
  run("tap \"Yes\"");
  EXPECT_EQ(QV.alertQueue().back().head, "Make treaties");
  QV.removeAlert();
  run("wait 200\ntap-image images/alhambra.jpg");
  EXPECT_TRUE(images("images/alhambra.jpg").empty()); // chosen: left out
  run("tap-image images/laucatan.jpg\ntap \"Education\"");
  // A treaty is stored on both sides under its product, each entry holding the partner's index:
  // Alhambra (0) has 1 and Laucatan (1) has 0.
  EXPECT_EQ(BB.treaties[0][model::Product::education], 1);
  EXPECT_EQ(BB.treaties[1][model::Product::education], 0);
  ASSERT_TRUE(text("Any treaties?")); // asked again
  run("tap \"No\"\nwait 50");
  EXPECT_FALSE(text("Any treaties?"));
  EXPECT_EQ(model::toText(BB.step), "login");
  EXPECT_TRUE(loginOffered());
}

TEST_F(Decade, BoardIconsReachTheirScreens) {
  begin();
  // In the middle of a decade the icons are hidden, so they are shown by hand instead of playing
  // on to the close.
  home().econIcons->setShown(true);
  run("tap-image pics/economy_Sinhasa.png");
  EXPECT_TRUE(text("Economy of Sinhasa")); // the app wires the views' economy view in
  EXPECT_EQ(links->shown, std::vector<int>{2});
  run("tap-image common/pics/exit.png");

  home().showBtn->setShown(true);
  run("tap-image pics/bar_graph_icon.png");
  EXPECT_TRUE(text("Priorities Selected")); // under the two overlays
  EXPECT_TRUE(common::stands(views::tbGroup));
  EXPECT_TRUE(common::stands(views::econGroup));
}

} // namespace
} // namespace boardtest
