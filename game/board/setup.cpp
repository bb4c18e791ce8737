// Player setup: the country names, info icons, Done, the strategy icons and chooser, and the
// board reset behind the restart icon.
#include "common/core/app_vars.h"
#include "common/core/metrics.h"
#include "common/core/settings.h"
#include "common/ui/qv.h"
#include "engine/runtime/runtime.h"
#include "game/board/history.h"
#include "game/board/home_scene.h"
#include "game/model/choices.h"
#include "game/model/events.h"

using model::BB;

using namespace common::layout;

namespace board {

namespace {

// Runs player setup and the way back to it. Tapping names collects the human players in notNPC;
// done then fixes the line-up, slides the names into their columns, adds strategy icons for the
// simulated countries and hands over to the step machine. The chooser edits BB.npcPriorities, from
// which those icons are drawn. resetGame clears the turn's state and, through playerReset, returns
// names and step to setup; its justReset flag decides whether the next restart leads to the menu
// instead.
void moveX(engine::Runtime& rt, const engine::DisplayRef& obj, double x, int64_t ms) {
  engine::TransitionParams p;
  p.to = {{engine::Prop::x, x}};
  p.time = ms;
  rt.startAnimation(obj, p);
}

// Gives the two major priorities on a line each, a blank line, then the minor one. A slot without
// a product reads "random".
std::string strategyText(model::Strategy s) {
  const model::StrategyDef& def = model::Blackboard::strategies[s];
  auto key = [](const std::optional<model::Product>& p) {
    return p ? std::string(model::keyName(*p)) : std::string("random");
  };
  return key(def.major[0]) + "\n" + key(def.major[1]) + "\n\n" + key(def.minor);
}

std::string iconFile(model::Strategy s) {
  return "pics/" + std::string(model::keyName(s)) + "_icon.png";
}

// A stored strategy: only the six keys count, anything else is "random".
model::Strategy storedStrategy(const common::Json& v) {
  if (v.is_string())
    if (auto s = model::fromKey<model::Strategy>(v.get<std::string>())) return *s;
  QV.console("stored strategy " + v.dump() + " unknown; random");
  return model::Strategy::random;
}

} // namespace

// The names of human players keep their centre anchor, so this is the x of their centres.
double Home::leftColumn() const { return 0.08 * FULLWID - common::WEXTRA + common::modWid; }
// Simulated names are anchored at their right edge, so this is where they end; the strategy icons
// stand 100 units further right.
double Home::rightColumn() const { return halfW + 0.35 * FULLWID; }

// Rows are 110 apart starting at 390 (280 + 1 * 110), so the fifth country stands at 830.
// showStrategyIcons uses the same formula, which keeps its icons level with the names.
void Home::namesInSetup() {
  engine::Display& d = display();
  for (int i = 0; i < NUMCOUNTRIES; ++i) {
    const size_t c = static_cast<size_t>(i);
    // A name still moving to its column would end there after the reset.
    rt().transitions().cancelTarget(names[c].get());
    names[c]->setText(BB.countryNames[c]);
    names[c]->setPivotX(0.5);
    names[c]->setPosition(halfW, 280 + (i + 1) * 110);
    // This method runs again at each full reset, so an icon from the previous setup has to go
    // before its replacement is made.
    QV.remove(infoIcons[c]);
    infoIcons[c] = d.makeImage(root, "common/pics/about_icon2.png", engine::Dir::resource, 60, 60);
    infoIcons[c]->setPosition(halfW + 0.15 * FULLWID, 280 + (i + 1) * 110);
    infoIcons[c]->addTapListener([this, i](const engine::TapEvent&) {
      showInfo(i);
      return true;
    });
  }
  // The info icons have just been added to the root group, so the two board icons are raised above
  // them again.
  restartIcon->bringToTop();
  showBtn->bringToTop();
}

void Home::namesInColumns(int64_t ms) {
  for (int i = 0; i < NUMCOUNTRIES; ++i) {
    const size_t c = static_cast<size_t>(i);
    QV.remove(infoIcons[c]);
    infoIcons[c] = nullptr;
    const bool simulated = BB.isSimulated[c];
    // The centre is measured before the anchor changes. For a centre of 500 and a width of 200,
    // the right-anchored x becomes 600 and the text still spans 400 to 600.
    const double x0 = names[c]->designBounds().centre().x;
    // Changing the anchor keeps the text where it stands, then it moves to its column.
    if (simulated) {
      names[c]->setPivotX(1);
      names[c]->setX(x0 + names[c]->width() / 2);
    }
    moveX(rt(), names[c], simulated ? rightColumn() : leftColumn(), ms);
  }
}

void Home::selectedPlayer(int country) {
  if (gameInProgress) return;
  const size_t c = static_cast<size_t>(country);
  QV.pressButton(names[c]);
  notNPC.push_back(country);
  BB.isSimulated[c] = false;
  QV.remove(infoIcons[c]);
  infoIcons[c] = nullptr;
  moveX(rt(), names[c], leftColumn(), 200);
  // Choosing a player means the setup is in use, so the next restart does a full reset instead of
  // opening the menu.
  justReset = false;
}

void Home::showInfo(int country) {
  const size_t c = static_cast<size_t>(country);
  QV.pressButton(infoIcons[c]);
  const std::string& name = BB.countryNames[c];
  // A country without a description gives a null pointer, and the alert then shows its name with
  // an empty text.
  const std::string_view* text = model::lookup(model::Blackboard::countryDescriptions, name);
  QV.alert(name, text ? std::string(*text) : "");
}

// The order matters: setUpPlayers takes the chosen countries before the columns and icons are
// drawn from BB.isSimulated and BB.NPCs, and the step must be login before scanCardLocal picks
// what to offer by it.
void Home::done() {
  QV.pressButton(doneBtn);
  gameInProgress = true;
  model::choices::setUpPlayers(notNPC);
  doneBtn->setShown(false);
  BB.step = model::Step::login;
  namesInColumns(50);
  showStrategyIcons();
  scanCardLocal();
}

void Home::showStrategyIcons() {
  engine::Display& d = display();
  for (auto& icon : stratIcons) {
    QV.remove(icon);
    icon = nullptr;
  }
  for (int c : BB.NPCs) {
    const size_t ci = static_cast<size_t>(c);
    // An unset strategy is stored as random, not just shown so, because the next line dereferences
    // the optional.
    if (!BB.npcPriorities[ci]) BB.npcPriorities[ci] = model::Strategy::random;
    stratIcons[ci] =
        d.makeImage(root, iconFile(*BB.npcPriorities[ci]), engine::Dir::resource, 80, 80);
    stratIcons[ci]->setPosition(rightColumn() + 100, 280 + (c + 1) * 110);
    stratIcons[ci]->addTapListener([this, c](const engine::TapEvent&) {
      openChooser(c);
      return true;
    });
  }
}

void Home::openChooser(int country) {
  engine::Display& d = display();
  const size_t ci = static_cast<size_t>(country);
  QV.pressButton(stratIcons[ci]);
  QV.remove(chooser);
  chooser = d.makeGroup(root);
  // Card sets and covers that the turn lays later go beneath it while it is open.
  chooser->pinAbove(true);
  // The group's origin is the screen centre, so screen coordinates used inside it have halfW and
  // halfH subtracted.
  chooser->setPosition(halfW, halfH);
  const model::RGB burnt = *model::lookup(model::Blackboard::appColors, "burnt");
  const model::RGB board = *model::lookup(model::Blackboard::appColors, "board");
  auto back = d.makeRoundRect(chooser, 0, 0, FULLWID, FULLHGT, 50);
  back->setFillTint(burnt[0], burnt[1], burnt[2]);
  back->addTapListener([](const engine::TapEvent&) { return true; });

  auto text = [&](const std::string& s, double x, double y, double size, double wrap,
                  engine::Align align) {
    return boardText(d, chooser, s, x, y, size, wrap, align);
  };
  auto head = text("Strategy for " + BB.countryNames[ci], 0, common::TOPEDGE - halfH + 50, 60, 0,
                   engine::Align::center);
  head->setFillTint(board[0], board[1], board[2]);

  // The columns keep their spacing where all six fit on the screen, else they share it evenly.
  constexpr size_t N = model::COUNT<model::Strategy>;
  double pitch = 2.9 * B, first = -0.42 * FULLWID, wrap = 2.5 * B, leftOf = 0.6 * B, keySize = 42;
  const double visibleL = common::LEFTEDGE - halfW, visibleR = common::RIGHTEDGE - halfW;
  // Compares the left edge of the first column's text and the right edge of the last column's text
  // with the visible area.
  if (first - leftOf < visibleL || first + (N - 1) * pitch - leftOf + wrap > visibleR) {
    // With a visible range of -600 to 600 and six columns, the pitch is 200, the centres run from
    // -500 to 500, and the text wraps at 190 or less.
    pitch = (visibleR - visibleL) / N;
    first = visibleL + pitch / 2;
    wrap = std::min(wrap, pitch - 10);
    leftOf = wrap / 2;
    keySize = 38;
  }
  const model::Strategy current = BB.npcPriorities[ci].value_or(model::Strategy::random);
  for (size_t k = 0; k < N; ++k) {
    const auto s = static_cast<model::Strategy>(k);
    const double x = first + static_cast<double>(k) * pitch;
    text(std::string(model::Blackboard::stategyTitles[s]), x, -0.26 * FULLHGT - B, 52, 0,
         engine::Align::center);
    auto icon = d.makeImage(chooser, iconFile(s), engine::Dir::resource, 0.8 * B, 0.8 * B);
    icon->setPosition(x, -0.26 * FULLHGT);
    // The loop's values are captured by copy because the tap comes after the loop has ended. The
    // choice takes effect at once: the frame moves, the strategy is stored and the board's icons
    // are redrawn while the chooser stays open.
    icon->addTapListener([this, country, s, x](const engine::TapEvent& e) {
      QV.pressButton(e.target);
      if (chooserFrame) chooserFrame->setX(x);
      BB.npcPriorities[static_cast<size_t>(country)] = s;
      showStrategyIcons();
      return true;
    });
    auto keys = text(strategyText(s), x - leftOf, 0, keySize, wrap, engine::Align::left);
    keys->setPivotX(0);
    if (s == current) {
      chooserFrame = d.makeRect(chooser, x, -0.26 * FULLHGT, 1.02 * B, 1.02 * B);
      // A fully transparent fill lets the icon show through, leaving just the yellow edge visible.
      chooserFrame->setFillTint(0, 0, 0, 0);
      chooserFrame->setEdgeTint(1, 1, 0);
      chooserFrame->setEdgeThickness(10);
    }
  }
  text("For each strategy, the first two are the top priorities (in order) for approximately 2/3 "
       "of the turns. For all turns after the first, there is a 33% (random) chance of the third "
       "strategy swapped in for one of the top priorities.\n\nAll simulated strategies are also "
       "defensive: if an economic indicator is near bust, ignore the priorities and take the best "
       "action to reverse it.",
       0, 0.3 * FULLHGT, 40, 0.8 * FULLWID, engine::Align::center);
  auto exit = d.makeImage(chooser, "common/pics/exit.png", engine::Dir::resource, B, B);
  exit->setPosition(common::CORNERS[1][0] - (B / 2 - 10) - halfW,
                    common::CORNERS[1][1] + (B / 2 - 10) - halfH);
  exit->addTapListener([this](const engine::TapEvent&) {
    QV.remove(chooser);
    chooser = nullptr;
    // The frame was a child of the removed group, so its reference is dropped as well.
    chooserFrame = nullptr;
    return true;
  });
}

void Home::playerReset() {
  BB.NPCs.clear();
  for (auto& icon : stratIcons) {
    QV.remove(icon);
    icon = nullptr;
  }
  bool anySet = false;
  for (const auto& s : BB.npcPriorities)
    anySet = anySet || s.has_value();
  // Strategies already set in this session survive a reset. The stored setting is consulted when
  // no country has one.
  if (!anySet) {
    const common::Json* stored = common::lobal.find("npcPriorities");
    for (size_t c = 0; c < NUMCOUNTRIES; ++c) {
      const common::Json* v = nullptr;
      // The setting may be an object keyed by country name or an array in country order. A country
      // found in neither form gets its starting strategy.
      if (stored && stored->is_object() && stored->contains(BB.countryNames[c]))
        v = &(*stored)[BB.countryNames[c]];
      else if (stored && stored->is_array() && c < stored->size())
        v = &(*stored)[c];
      BB.npcPriorities[c] = v ? storedStrategy(*v) : model::Blackboard::startNpcPriorities[c];
    }
  }
  notNPC.clear();
  BB.turnsOver = false;
  BB.step = model::Step::Setup;
  namesInSetup();
}

void Home::resetGame(bool tapped) {
  // The turn's timers and guard belong to the game that is left.
  cancelTimers();
  isScanning = false;
  hold = false;
  BB.prioritySelections.fill(std::nullopt);
  BB.foreignAid.fill(model::NOCOUNTRY);
  BB.setTaxChoiceSetup();
  hasWarninged = hasCatastrophied = false;
  prioritiesCards.clear();
  QV.remove(boxGroup);
  boxGroup = nullptr;
  priorityBoxes.clear();
  // The loop goes over pointers to the members so that it can clear each reference as well as
  // remove the object.
  for (engine::GroupRef* g : {&aidQuestion, &aidPictures, &catastropheOverlay, &treatyDialog}) {
    QV.remove(*g);
    *g = nullptr;
  }
  catastropheOpen = false;
  QV.remove(treatyExit);
  treatyExit = nullptr;
  treatyCountries.clear();

  cover->setShown(false);
  econIcons->setShown(false);
  myEconIcon->setShown(false);
  warnHead->setShown(false);
  warnText->setShown(false);
  nextBtn->setShown(false);
  showBtn->setShown(false);
  summary->setText("");
  cardMsg->setText("");
  cardMsg2->setText("");
  if (tapped) QV.pressButton(restartIcon);
  BB.step = model::Step::Setup;
  // Restart works in two stages. The first call resets the board and sets justReset; another call
  // with no player selected in between clears the flag and opens the menu.
  if (justReset) {
    BB.newGame = true;
    justReset = false;
    display().scenes().showScene("menu");
  } else {
    QV.remove(cardSet);
    cardSet = nullptr;
    BB.myCountry = model::NOCOUNTRY;
    BB.currentPlayer = model::NOCOUNTRY;
    BB.resetGameVals(static_cast<int>(common::lobal.numPlayers()));
    playerReset();
    calcBtn->setShown(false);
    doneBtn->setShown(true);
    // A game restarted after its end must not show the old end at its next show.
    BB.gameOver = false;
    BB.gameSummary.clear();
    rt().bus().broadcast(model::events::resetGame());
    justReset = true;
  }
  gameInProgress = false;
  gended = 0;
  setTitle("Select (tap) the country for each player.");
  title->setShown(true);
}

void Home::moveNamesRemote() {
  engine::Display& d = display();
  // This runs on each move to the priorities in a remote game, so the previous label is removed
  // first.
  QV.remove(remoteLabel);
  engine::TextOptions o;
  o.text = "Remote";
  o.x = leftColumn();
  o.y = halfH;
  o.font = common::labelFontR;
  o.fontSize = 62;
  o.align = engine::Align::center;
  remoteLabel = d.makeText(root, o);
  remoteLabel->setFillTint(0.8, 0.8, 0.8);
  int k = 0;
  for (int i = 0; i < NUMCOUNTRIES; ++i) {
    const size_t c = static_cast<size_t>(i);
    QV.remove(infoIcons[c]);
    infoIcons[c] = nullptr;
    if (BB.isSimulated[c]) continue;
    // The current player goes to the top row at 390. The other human players stack below the
    // label, at halfH + 110, halfH + 220 and so on; k advances just for them, so the current
    // player leaves no gap.
    const double y = i == BB.currentPlayer ? 280 + 110 : halfH + (++k) * 110;
    engine::TransitionParams p;
    p.to = {{engine::Prop::y, y}};
    p.time = 50;
    rt().startAnimation(names[c], p);
  }
}

} // namespace board
