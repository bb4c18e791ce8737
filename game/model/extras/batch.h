// The developer batch run of `calculations`: whole games of simulated countries, their result
// files, and the losers and "enlightened" countries of a finished game.
#pragma once

#include <iosfwd>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/runtime/event.h"
#include "game/model/cycle/end_game.h"

namespace engine {
class Runtime;
}

namespace model::calculations {

// Result files in the temporary folder; each finished batch game appends one record to each.
inline constexpr const char* SIMWINNERS = "simWinners.json";
inline constexpr const char* SIMLOSERS = "simLosers.json";

// Plays a game of simSettings years with every country simulated. Each year is a decade: it
// starts as the board's decade start does (flags cleared, decade + 1, PCTAVAIL and populations
// restored; no catastrophe), and the coordinator closes it on the fifth "countryDone". Stops
// after the year whose close ended the game. `event` is the tap or timer that started it.
// Returns true.
bool simulate(const engine::Event* event = nullptr);

// {lowest trade balance, country} and {highest unemployment + wealth gap, country}, at the
// current decade; ties keep the earlier country; NOCOUNTRY when none beats the start values.
std::pair<Winner, Winner> findLosers();

// The countries whose unemployment and wealth gap are both below 5 at the current decade,
// joined by ", " ("none" for none), and their number.
std::pair<std::string, int> enlightened();

// The country's highest tax kind and its rate, in taxOptions order, the first met of equal
// rates; "none" and 0 when every rate is 0.
std::pair<std::string, double> highestTax(int country);

// The end of a batch game, run by the decade close that ends a game: on the desktop simulator,
// with winMetric "tradeBalance" and TESTSTRAT off, appends the winners' and the losers' records,
// counts NUMSIMS down and, while some remain, resets the game 50 ms later and plays the next
// one 100 ms after that.
void writeBatchResult();

// The JSON of a country's `choices` entry as the result files hold it: a list of per-year
// lists when the years run from 1 without gaps, a map by year otherwise; null for NOCOUNTRY.
nlohmann::json choicesJson(int country);

// One result record: "\n\n{\"compet\": " ... ",\n\"enlight\": " ... "},".
std::string resultFragment(int compet, int enlight);

// The developer tool's entry point (velbora-sim --batch): on a runtime whose model and
// coordinator are loaded and reset, plays `games` batch games in the simulator environment,
// then reads the result files back through the analysis and writes its lines to `report`.
// Returns 0, or 1 when a game did not come to an end.
int runBatch(engine::Runtime& rt, int games, std::ostream& report);
// Forgets a pending rerun.
void resetBatchGlobals();

} // namespace model::calculations
