// The board scene: the module load, its eighteen controls, the show and the turn's timers.
#include "game/board/home.h"

#include "common/core/app_vars.h"
#include "common/core/metrics.h"
#include "common/core/port.h"
#include "common/core/settings.h"
#include "common/ui/panels/panel_util.h"
#include "common/ui/qv.h"
#include "game/board/button_look.h"
#include "game/board/history.h"
#include "game/board/home_scene.h"
#include "game/menu/custom_help.h"
#include "game/menu/settings.h"
#include "game/model/cycle/calculations.h"
#include "game/model/cycle/turns.h"
#include "game/model/events.h"

using model::BB;

using namespace common::layout;
using common::lobal;

namespace board {
// Shared with code outside the board, so it may be empty: buildControls fills it and the
// destructor of the board that owns it clears it.
engine::ButtonRef nextBtn;

namespace {
common::PortSlot<HomePort> port("the board");
} // namespace

void setHomePort(HomePort* p) { port.set(p); }
HomePort& homePort() { return port.get(); }

std::shared_ptr<engine::Scene> makeHomeScene() { return std::make_shared<Home>(); }

namespace {
// The board once it has been built; it lives on while other scenes are shown.
std::shared_ptr<Home> builtBoard(engine::Display& display) {
  // Gives null when there is no "home" scene or it is of another type, so callers test the result.
  return std::dynamic_pointer_cast<Home>(display.scenes().scene("home"));
}
} // namespace

// Each slot pairs a test for "is it open" with the action that closes it. The board is looked up
// afresh on each call rather than captured, so the slots neither keep it alive nor hold a stale
// pointer. The display is held by plain pointer and must outlive them.
std::vector<common::OverlaySlot> backKeySlots(engine::Display& display) {
  engine::Display* d = &display;
  auto boardSlot = [d](engine::GroupRef Home::*member, void (*close)(Home&)) {
    return common::OverlaySlot{[d, member] {
                                 auto home = builtBoard(*d);
                                 return home && common::shownOn(*d, (*home).*member);
                               },
                               [d, close] {
                                 if (auto home = builtBoard(*d)) close(*home);
                               }};
  };
  return {
      {[d] { return common::shownOn(*d, settingsGroup()); },
       [] {
         auto g = settingsGroup();
         common::clearSlot(g);
       }},
      {[d] { return common::shownOn(*d, helpScreen()); }, [] { closeHelp(); }},
      boardSlot(&Home::chooser,
                [](Home& h) {
                  // The handle is emptied after the removal, and chooserFrame with it, so that no
                  // later test takes the removed chooser for an open one.
                  QV.remove(h.chooser);
                  h.chooser = nullptr;
                  h.chooserFrame = nullptr;
                }),
      boardSlot(&Home::history,
                [](Home& h) {
                  QV.remove(h.history);
                  h.history = nullptr;
                }),
      boardSlot(&Home::catastropheOverlay, [](Home& h) { h.closeCatastrophe(); }),
  };
}

bool gameInProgress(engine::Display& display) {
  auto home = builtBoard(display);
  return home && home->gameInProgress && !BB.gameOver;
}

namespace {
// Corners count clockwise from the top left: 1 and 4 are left, 1 and 2 are top. The point moves
// inwards by `by` on both axes, so an icon 0.8 B wide placed with 0.4 B touches both edges of its
// corner.
engine::Point inside(int corner, double by) {
  const auto& c = common::CORNERS[static_cast<size_t>(corner - 1)];
  const double sx = corner == 1 || corner == 4 ? 1 : -1;
  const double sy = corner == 1 || corner == 2 ? 1 : -1;
  return {c[0] + sx * by, c[1] + sy * by};
}
} // namespace

// Timers and bus listeners capture this board by raw pointer, so both must be gone before its
// members are.
Home::~Home() {
  cancelTimers();
  if (bus_)
    for (engine::ListenerId id : listeners_)
      bus_->stopListening(id);
  // Another board may have put its own button here since, and that one has to stay.
  if (nextBtn == ownNextBtn_) nextBtn = nullptr;
}

engine::Runtime& Home::rt() { return display().runtime(); }

// The callback runs with a raw pointer to the board, so delayed work should be started here rather
// than on the runtime directly: only ids kept in timers_ are cancelled by cancelTimers and the
// destructor. The timer host is remembered so that cancelling needs no display.
engine::TimerId Home::later(int64_t ms, std::function<void()> fn) {
  timerHost_ = &rt().timers();
  const engine::TimerId id =
      rt().callLater(ms, [this, fn = std::move(fn)](const engine::TimerEvent& t) {
        // The id goes before fn runs, so timers_ lists only pending timers, and fn may itself call
        // later or cancelTimers.
        std::erase(timers_, t.id);
        fn();
      });
  timers_.push_back(id);
  return id;
}

void Home::cancelTimers() {
  if (timerHost_)
    for (engine::TimerId id : timers_)
      timerHost_->cancel(id);
  timers_.clear();
}

// The order matters: the names must be in BB.countryNames before buildControls, which uses them
// for the name texts and the economy picture paths, and the controls must exist before the decade
// calls are directed to this board.
void Home::create(const engine::SceneEvent&) {
  // The module load: decks, names and the two listeners, once per run.
  decks = readDecks();
  for (size_t i = 0; i < decks.names.size(); ++i)
    BB.countryNames[i] = decks.names[i];
  bus_ = &rt().bus();
  listeners_.push_back(
      bus_->listenFor(model::eventNames::doneSimulation, [this](const engine::Event&) {
        setCurrentState();
        return false;
      }));
  listeners_.push_back(bus_->listenFor(model::eventNames::gameOver, [this](const engine::Event&) {
    // A restart within the 1500 ms after the close has already cleared it.
    if (BB.gameOver) gameOver();
    return false;
  }));
  listeners_.push_back(bus_->listenFor(engine::keyEventName, [this](const engine::Event& e) {
    // The back key handles its release; whether it took the aid question is seen right after.
    if (aidQuestion && e.text("phase") == "up") later(1, [this] { aidQuestionGone(); });
    return false;
  }));
  buildControls();
  namesInSetup();
  takeDecadeButtons();
}

// The model relabels and hides the Start Decade button at the decade close, under the board's
// rules, while the board is the decade screen shown last.
void Home::takeDecadeButtons() {
  model::turns::useRules(model::turns::Rules::board);
  homePort().takeDecadeControls(std::static_pointer_cast<Home>(shared_from_this()));
}

// The button may be missing, so the label is dropped in that case; hideNextButton does the same.
void Home::setNextButtonLabel(const std::string& label) {
  if (nextBtn) nextBtn->setLabel(label);
}

void Home::hideNextButton() {
  if (nextBtn) nextBtn->setShown(false);
}

// The board's decade close never shows its button this way, and the board has no state button
// or summary controls.
void Home::showNextButton() {}
void Home::showStateButton() {}
void Home::hideSummaryControls() {}

// Creates the controls once, from back to front, many of them with empty text or hidden; later
// steps fill and show them. Tap handlers capture the board or read BB when tapped, so they act on
// the state of that moment.
void Home::buildControls() {
  engine::Display& d = display();
  root = view();
  const engine::Color grey8{0.8, 0.8, 0.8, 1};

  // Drawn larger than the screen by a tenth on each side, so the backdrop has no visible edge.
  background = d.makeRect(root, halfW, halfH, 1.2 * FULLWID, 1.2 * FULLHGT);
  background->setFillTint(0, 0, 0);

  auto text = [&](const std::string& s, double x, double y, double size, double wrap,
                  engine::Align align, const std::string& font) {
    return boardText(d, root, s, x, y, size, wrap, align, font);
  };
  auto icon = [&](const std::string& file, double size, engine::Point at,
                  std::function<void(const engine::TapEvent&)> tap) {
    auto img = d.makeImage(root, file, engine::Dir::resource, size, size);
    img->setPosition(at.x, at.y);
    // Without a handler the icon gets no listener and is only a picture.
    if (tap)
      img->addTapListener([tap](const engine::TapEvent& e) {
        tap(e);
        return true;
      });
    return img;
  };

  title = text("", halfW, 220, 60, 0.6 * FULLWID, engine::Align::center, labelFontR);
  title->setFillTint(grey8);
  cardMsg = text("", halfW - 0.25 * FULLWID, halfH + 0.32 * FULLHGT, 60, 0.6 * FULLWID,
                 engine::Align::center, labelFontR);
  cardMsg2 = text("", halfW + 0.21 * FULLWID, halfH + 0.32 * FULLHGT, 60, 0.6 * FULLWID,
                  engine::Align::center, labelFontR);

  restartIcon = icon("common/pics/restart.png", 0.8 * B, inside(1, 0.4 * B),
                     [this](const engine::TapEvent&) { resetGame(true); });
  showBtn = icon("pics/bar_graph_icon.png", 0.8 * B, inside(3, 0.4 * B),
                 [this](const engine::TapEvent&) { showOverlays(); });

  engine::ButtonOptions nb = greyButtonOptions(halfW, halfH + 0.43 * FULLHGT, 0.2 * common::WIDTH,
                                               0.8 * B, "Start Decade");
  nb.whenReleased = [this](const engine::ButtonEvent&) {
    nextDecade();
    return true;
  };
  // The same button is kept twice: the global for code outside the board, the member so that the
  // destructor can tell whether the global is still its own.
  nextBtn = ownNextBtn_ = engine::Button::create(d, root, nb);
  nextBtn->setShown(false);

  playersHead = text("Players", leftColumn(), 280, 62, 0, engine::Align::center, labelFontR);
  playersHead->setFillTint(grey8);
  simulatedHead = text("Simulated", rightColumn(), 280, 62, 0, engine::Align::center, labelFontR);
  simulatedHead->setFillTint(grey8);

  for (int i = 0; i < NUMCOUNTRIES; ++i) {
    const size_t c = static_cast<size_t>(i);
    // Rows are 110 apart under the heads at 280, so five countries run from 390 to 830. The index
    // is the same for name, colour and the tapped player, counted from 0.
    names[c] = text(BB.countryNames[c], halfW, 280 + (i + 1) * 110, 60, 0, engine::Align::center,
                    labelFontR);
    const auto& pc = BB.pcolors[c];
    names[c]->setFillTint(pc[0], pc[1], pc[2]);
    names[c]->addTapListener([this, i](const engine::TapEvent&) {
      selectedPlayer(i);
      return true;
    });
  }

  engine::ButtonOptions db =
      common::roundedButton(halfW, 1000, 0.12 * FULLWID, 0.8 * B, "Done", labelFontB, 50,
                            {{0.4, 0.4, 0.4, 1}, {0.3, 0.3, 0.3, 1}});
  db.whenReleased = [this](const engine::ButtonEvent&) {
    done();
    return true;
  };
  doneBtn = engine::Button::create(d, root, db);

  // Calculating takes the same route as a card scan, with an empty text in place of a card.
  calcBtn = icon("pics/calculateBtn.png", 150, {halfW, halfH},
                 [this](const engine::TapEvent&) { gotScan(""); });
  calcBtn->setShown(false);

  helpIcon =
      icon("common/pics/help_icon.png", 0.8 * B, inside(4, 0.4 * B), [](const engine::TapEvent& e) {
        QV.pressButton(e.target);
        homePort().showContextHelp(model::toText(BB.step));
      });
  myEconIcon =
      icon("pics/graph_icon.png", 0.8 * B, inside(2, 0.4 * B), [](const engine::TapEvent& e) {
        QV.pressButton(e.target);
        homePort().viewState(BB.currentPlayer);
      });

  const engine::Color blue{0.2, 0.3, 0.8, 1}, lightGrey{0.8, 0.8, 0.8, 1};
  engine::ButtonOptions eb =
      common::roundedButton(halfW - 0.25 * FULLWID, halfH + 0.44 * FULLHGT, 3 * B, 0.6 * B,
                            "Economic Model", labelFontR, 52, {blue, blue});
  eb.cornerRadius = 12;
  eb.stroke = {{0.3, 0.3, 0.3, 1}, {0.3, 0.3, 0.3, 1}};
  eb.edgeThickness = 2;
  eb.labelTint = {lightGrey, lightGrey};
  eb.whenReleased = [](const engine::ButtonEvent& e) {
    QV.pressButton(e.target);
    homePort().prioritiesModel();
    return true;
  };
  econModelBtn = engine::Button::create(d, root, eb);

  econIcons = d.makeGroup(root);
  // The anchor lies one B left of the first icon, since icon i is placed at (i + 1) * B. On
  // screens with a ratio of 0.6 or more the row sits higher, 1.8 B above the bottom edge instead
  // of 0.5 B.
  const engine::Point e0 = common::ASPRAT < 0.6
                               ? engine::Point{halfW + 186, common::BOTEDGE - 0.5 * B}
                               : engine::Point{halfW + 120, common::BOTEDGE - 1.8 * B};
  for (int i = 0; i < NUMCOUNTRIES; ++i) {
    auto img =
        d.makeImage(econIcons, "pics/economy_" + BB.countryNames[static_cast<size_t>(i)] + ".png",
                    engine::Dir::resource, 0.7 * B, 0.7 * B);
    img->setPosition(e0.x + (i + 1) * B, e0.y);
    img->addTapListener([i](const engine::TapEvent& e) {
      QV.pressButton(e.target);
      homePort().viewState(i);
      return true;
    });
  }

  warnHead =
      text("Warnings", halfW, halfH - 0.1 * FULLHGT, 52, 0, engine::Align::center, labelFontB);
  warnText = text("", halfW, 0, 48, 0.45 * FULLWID, engine::Align::center, labelFontR);
  warnText->setPivot(0.5, 0);
  // The text hangs from its top edge, 20 below the heading's lower edge, so longer warnings grow
  // downwards and never into the heading.
  warnText->setY(warnHead->designBounds().yMax + 20);
  warnHead->setShown(false);
  warnText->setShown(false);

  summary = text("", halfW, halfH, 40, 0.5 * FULLWID, engine::Align::left, labelFontR);

  cover = d.makeRect(root, halfW, halfH, FULLWID, FULLHGT);
  cover->setFillTint(0.15, 0.15, 0.15);
  cover->setShown(false);

  // The cover was made last and would lie over these two; raising them keeps restart and the graph
  // button visible and within reach while it is shown.
  restartIcon->bringToTop();
  showBtn->bringToTop();
}

// Runs in two phases. Before the board appears it only claims the decade buttons and stops the
// spinner; once it is on screen it brings the turn up to date. A finished game goes to gameOver
// instead, and nothing below that runs.
void Home::show(const engine::SceneEvent& e) {
  if (e.phase == "will") {
    // Claimed on each showing, not just at creation, because another decade screen may have taken
    // the calls in between.
    takeDecadeButtons();
    QV.spinner(false);
    return;
  }
  if (e.phase != "did") return;
  if (BB.gameOver) {
    gameOver();
    return;
  }
  title->setShown(true);
  BB.gameSummary.clear();
  summary->setText("");
  // The answer steers the rest: true means there is a turn to play here, false that the board just
  // shows the decade's state.
  const bool toPlay = setCurrentState();
  model::TESTSTRAT = true;
  cardMsg->setText("");
  cardMsg2->setText("");
  if (toPlay) {
    // In a remote game a player who doesn't own it sends the move record when there is a turn to
    // play, and the owner logs the decade when there is none.
    if (lobal.flag("remote") && !BB.gameOwner) sendMoveRecord();
    if (BB.step == model::Step::login) scanCardLocal();
  } else if (lobal.flag("remote") && BB.gameOwner) {
    logDecadeRecord();
  }
  // Start Decade must not be offered during a turn or once the last decade is reached: with
  // MAXCYCLES at 5 both buttons go from decade 5 on.
  if (lobal.decade() >= BB.MAXCYCLES || toPlay) {
    nextBtn->setShown(false);
    showBtn->setShown(false);
  }
  BB.newGame = false;
  myEconIcon->setShown(false);
}

} // namespace board
