// The runner's game loop: reset, the calculate tap of an all-simulated board, Start Decade after
// each "doneSimulation", until "gameOver".
#include "tools/sim/sim.h"

#include <iostream>

#include "common/core/app_vars.h"
#include "common/core/qv.h"
#include "common/core/settings.h"
#include "game/model/app_utils.h"
#include "game/model/blackboard.h"
#include "game/model/card_table.h"
#include "game/model/cycle/calculations.h"
#include "game/model/cycle/decade_start.h"
#include "game/model/cycle/turns.h"
#include "game/model/events.h"
#include "game/model/extras/batch.h"
#include "game/model/model_ui.h"
#include "game/model/trade.h"

using common::lobal;
using common::WHENCATAS;

namespace sim {

using namespace model;

// Headless nothing is shown; the runner reads what it needs from BB.
struct Runner::NullUi final : ModelUi {
  void showScene(const std::string&) override {}
  void removePauseGroup() override {}
  void logglyLog(const std::string&) override {}
  void alertBig(const std::string&, const std::string&) override {}
  void microAlert(const std::string&) override {}
  void openCalcOverlay() override {}
  void spinner(bool) override {}
  void removeCalcOverlay() override {}
  void setTradeBal() override {}
  void showEconomies() override {}
  void setNextButtonLabel(const std::string&) override {}
  void hideNextButton() override {}
  void showStateButton() override {}
  void showNextButton() override {}
  void hideSummaryControls() override {}
  void alert(const std::string&, const std::string&) override {}
};

std::filesystem::path temporaryRoot() {
  std::error_code ec;
  auto root = std::filesystem::temp_directory_path(ec);
  return ec ? std::filesystem::path("/tmp") : root;
}

Runner::Runner(Options options) : opt_(std::move(options)), ui_(std::make_unique<NullUi>()) {}

// The step and close observers are set through free functions rather than on this object, and
// their lambdas hold `this`, so they are cleared before the members go. `rt_` is still null when
// setUp never ran. BB.ui is reset only while it points at this runner's own NullUi, so an
// interface installed by someone else stays.
Runner::~Runner() {
  if (rt_) rt_->random().setObserver({});
  calculations::setStepObserver({});
  turns::setCloseObserver({});
  if (BB.ui == ui_.get()) BB.ui = nullptr;
}

// Order matters here: the runtime comes first, then the saved settings, then the options written
// over them, and only then the card table and model that are loaded with those settings in place.
// A false return can leave the runner partly built, so playGame and runBatch need a setUp that
// returned true.
bool Runner::setUp(std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  engine::Folders folders(opt_.documents, opt_.resources, temporaryRoot() / "velbora-sim");
  rt_ = engine::Runtime::headless(folders, engine::SystemInfo{});
  QV.setUp(*rt_);
  setDebug(!opt_.quiet);
  // The settings of the documents folder, if any; the runner never saves them.
  loadDefaults(opt_.documents);

  if (opt_.decades < 1) return fail("--decades must be at least 1");
  lobal.set("numPlayers", 0);
  lobal.set("simYears", opt_.decades);
  // An option left unset keeps whatever the documents folder's settings gave.
  if (opt_.catasProb) lobal.set("catasProb", *opt_.catasProb);
  if (opt_.whenCatas) lobal.set("whenCatTre", *opt_.whenCatas);
  if (opt_.winMetric) {
    bool known = false;
    for (auto m : Vocabulary::winMetrics)
      known = known || m == *opt_.winMetric;
    if (!known) return fail("unknown --win-metric " + *opt_.winMetric);
    lobal.set("winMetric", *opt_.winMetric);
  }
  // The current WHENCATAS goes in as the fallback value, and WHENTREATY then follows the same
  // number.
  WHENCATAS = static_cast<int>(lobal.integer("whenCatTre", WHENCATAS));
  common::WHENTREATY = WHENCATAS;

  const auto rows = QV.parseCSVFile("Velbora.csv", engine::Dir::resource, "topics/");
  BB.cards = cardsFromRows(rows);
  // An empty problem text means the table passed; otherwise the message names the file and what is
  // wrong with it.
  if (const std::string problem = cardTableProblem(rows, BB.cards); !problem.empty())
    return fail("card table " + (opt_.resources / "topics" / "Velbora.csv").string() + " " +
                problem);

  loadBlackboard({ui_.get(), opt_.seed});
  BB.MAXCYCLES = opt_.decades;
  BB.CATASPCT = lobal.number("catasPct", BB.CATASPCT);
  // The board takes the country names from the table's COUNTRY records.
  std::vector<std::string> names;
  for (const auto& c : BB.cards)
    if (c.topic == "COUNTRY") names.push_back(c.subtopic);
  // The names are copied only when their count matches the board exactly; with one too few or too
  // many the board keeps the names it has. This comes before the country names of the strategy and
  // aid options are looked up.
  if (names.size() == NUMCOUNTRIES)
    for (size_t i = 0; i < names.size(); ++i)
      BB.countryNames[i] = names[i];

  // Countries without an entry in the options play the random strategy, and when one is named
  // twice the later entry wins. The index is checked before it is used on the vector.
  strategyOf_.assign(NUMCOUNTRIES, static_cast<int>(Strategy::random));
  for (const auto& [country, key] : opt_.strategies) {
    const int c = BB.countryIndex(country);
    const auto s = fromKey<Strategy>(key);
    if (!isCountry(c)) return fail("unknown country in --strategy: " + country);
    if (!s) return fail("unknown strategy in --strategy: " + key);
    strategyOf_[static_cast<size_t>(c)] = static_cast<int>(*s);
  }
  // Without this option `aidGiver_` stays -1 and giveAid does nothing.
  if (opt_.aid) {
    aidGiver_ = BB.countryIndex(opt_.aid->first);
    aidTo_ = BB.countryIndex(opt_.aid->second);
    if (!isCountry(aidGiver_) || !isCountry(aidTo_))
      return fail("unknown country in --aid " + opt_.aid->first + "=" + opt_.aid->second);
  }

  turns::loadTurns();
  calculations::listenTradeBalance(rt_->bus());

  if (!opt_.trace.empty()) {
    // Trace::open fills in the message itself, so there is no call to fail() here.
    if (!trace_.open(opt_.trace, error)) return false;
    rt_->random().setObserver([this](const engine::Draw& d) { trace_.draw(d); });
    calculations::setStepObserver([this](int c) { trace_.step(c); });
    // Registered after the model's listeners, so it sees the reset done.
    rt_->bus().listenFor(eventNames::resetGame, [this](const engine::Event&) {
      trace_.reset();
      return false;
    });
  }
  // Set with or without a trace, hence the test inside. It also turns false once a failed write
  // has shut the file.
  turns::setCloseObserver([this] {
    if (trace_.isOpen()) trace_.close();
  });
  // The handler only raises a flag. playGame picks it up on its next pass, so the next decade is
  // started from the loop and not from inside this broadcast.
  rt_->bus().listenFor(eventNames::doneSimulation, [this](const engine::Event&) {
    decadeClosed_ = true;
    return true;
  });
  // The end line is written before the loop is told to stop, so a write error there is already
  // recorded when playGame returns.
  rt_->bus().listenFor(eventNames::gameOver, [this](const engine::Event&) {
    if (trace_.isOpen()) trace_.end();
    ended_ = true;
    return true;
  });
  return true;
}

void Runner::boardSetUp() {
  // The board's restart: every country simulated, in play order, then the reset.
  BB.NPCs.clear();
  for (int c = 0; c < NUMCOUNTRIES; ++c) {
    BB.NPCs.push_back(c);
    BB.npcPriorities[static_cast<size_t>(c)] =
        static_cast<Strategy>(strategyOf_[static_cast<size_t>(c)]);
    BB.prioritySelections[static_cast<size_t>(c)].reset();
    BB.foreignAid[static_cast<size_t>(c)] = NOCOUNTRY;
  }
  // Cleared before the broadcast so that the reset's listeners find a game in progress.
  BB.gameOver = false;
  rt_->bus().broadcast(resetEvent_);
}

// Called again before each calculate tap of playGame, and after boardSetUp, which sets every
// country's aid back to NOCOUNTRY.
void Runner::giveAid() {
  if (!isCountry(aidGiver_)) return;
  BB.foreignAid[static_cast<size_t>(aidGiver_)] = aidTo_;
  utils::getLowestEcon(aidTo_);
}

void Runner::tapCalculate() { rt_->bus().broadcast(allDoneEvent_); }

// The batch bypasses playGame: calculations::runBatch drives the games itself and prints to
// standard output.
int Runner::runBatch(int games) {
  boardSetUp();
  rt_->system().environment = "simulator";
  return calculations::runBatch(*rt_, games, std::cout);
}

std::string Runner::summary() const {
  return "Game Over!\n" + str(utils::decade()) + " decades" + BB.gameSummary;
}

// Each pass of the loop either opens the next decade, when the last one has closed, or fires the
// next timers. The bus handlers registered in setUp report back through `decadeClosed_` and
// `ended_`, so both are cleared before the reset.
bool Runner::playGame() {
  ended_ = false;
  decadeClosed_ = false;
  boardSetUp();
  // The end line of a trace carries the summary text, so an open trace asks for it even when the
  // option is off.
  BB.summaryWanted = opt_.summary || trace_.isOpen();
  TESTSTRAT = opt_.teststrat;
  giveAid();
  tapCalculate();

  engine::VirtualClock& clock = *rt_->virtualClock();
  while (!ended_) {
    // A trace that can no longer be written ends the game early instead of playing on unrecorded.
    if (!trace_.error().empty()) return false;
    if (decadeClosed_) {
      // Lowered before the tap below, as lowering it afterwards could wipe out a close raised
      // during that tap and stall the game.
      decadeClosed_ = false;
      if (BB.gameOver) continue; // the board shows "done"; "gameOver" is on its way
      TESTSTRAT = opt_.teststrat;
      // The trace records the decade's opening state before aid is set and the countries
      // calculate, so its line shows what startDecade alone produced.
      const DecadeStart start = startDecade();
      if (trace_.isOpen()) trace_.decadeStart(start);
      giveAid();
      tapCalculate();
      continue;
    }
    // With no timer waiting and no decade closed, nothing is left that could move the game on, so
    // it counts as stalled. Otherwise the clock jumps: at 1000 ms with a timer due at 1500 it is
    // set to 1500, while an overdue timer fires without turning the clock back.
    const auto due = rt_->timers().nextDue();
    if (!due) return false;
    // Straight to the next timer: no frames are needed without a screen. Every timer this
    // fires is due at that very time (one started meanwhile with no delay included), so the
    // clock reads each one's own due time.
    if (*due > clock.nowMs()) clock.set(*due);
    rt_->timers().fireDue(*due);
  }
  // Checked once more because the final line or its flush may have failed while `ended_` was being
  // set.
  return trace_.error().empty();
}

} // namespace sim
