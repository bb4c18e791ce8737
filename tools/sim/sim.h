// The headless game runner: whole games with every country simulated, through the model's bus
// events and timers on the virtual clock, standing in for the board's part.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/runtime/runtime.h"
#include "game/model/events.h"
#include "tools/sim/trace.h"

namespace sim {

struct Options {
  std::optional<uint64_t> seed;
  int decades = 10;
  std::optional<double> catasProb;
  std::optional<int> whenCatas;
  std::optional<std::string> winMetric;
  std::vector<std::pair<std::string, std::string>> strategies; // country, strategy key
  std::optional<std::pair<std::string, std::string>> aid;      // giver, beneficiary
  bool teststrat = false;
  std::filesystem::path resources;
  std::filesystem::path documents;
  std::string trace;
  int games = 0; // 0: one game, with its summary printed
  // Whether a game's end builds its summary text; a traced game always does, as its end line
  // carries it.
  bool summary = true;
  bool quiet = false;
};

// The system's folder for temporary files; /tmp when TMPDIR names none, as for the game.
std::filesystem::path temporaryRoot();

class Runner {
public:
  explicit Runner(Options options);
  ~Runner();

  // Builds the runtime, settings, card table and model; false with a message on bad input.
  bool setUp(std::string* error);
  // Plays one game from its own reset to "gameOver"; false when the game stalls or its trace
  // cannot be written.
  bool playGame();

  engine::Runtime& runtime() { return *rt_; }
  // The developer batch run (--batch): `games` batch games after a first reset; its exit code.
  int runBatch(int games);
  // Why the run cannot go on (a trace that could not be written); empty while it can.
  std::string failure() const { return trace_.error(); }
  // The end-of-game head and summary of the latest game (the head alone without Options::summary).
  std::string summary() const;

private:
  void boardSetUp();
  void giveAid();
  void tapCalculate();

  Options opt_;
  std::unique_ptr<engine::Runtime> rt_;
  Trace trace_;
  struct NullUi;
  std::unique_ptr<NullUi> ui_;
  std::vector<int> strategyOf_; // per country, a Strategy index
  int aidGiver_ = -1, aidTo_ = -1;
  const engine::Event resetEvent_ = model::events::resetGame();
  // The calculate tap of a board whose countries are all simulated.
  const engine::Event allDoneEvent_ = model::events::countryDone("calculate", "all");
  bool ended_ = false;
  bool decadeClosed_ = false;
};

} // namespace sim
