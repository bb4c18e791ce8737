// The world-events table and its decade check.
#include "game/model/extras/world_events.h"

#include "common/core/app_vars.h"
#include "common/core/qv.h"
#include "game/model/app_utils.h"
#include "game/model/blackboard.h"

using model::Events;

using common::econometrics;

namespace model {

// The chance and length stay at the struct's defaults, so each event starts at 2 in 10 and lasts 3
// decades.
std::vector<WorldEvent> defaultEvents() {
  std::vector<WorldEvent> list(3);
  list[0].text = "European Union falls apart. Down-turns in the markets, job tightening in "
                 "multi-national corporations.";
  list[0].shifts = {{"unempl", 0.8}, {"profit", -1.1}, {"col", 0.3}};
  list[1].text = "9.2 earthquake and tsunamis in San Francisco and Silicon Valley.";
  list[1].shifts = {{"unempl", 0.5}, {"col", 0.5}};
  list[2].text = "War breaks out in the Malay Peninsula, threatening to spread to parts of "
                 "India and possibly involving the Philippines.";
  list[2].shifts = {{"col", 0.8}, {"deficit", 1.1}, {"security", 0.8}};
  return list;
}

std::vector<model::WorldEvent> Events = model::defaultEvents();
int EventVersion = 1;
} // namespace model

// Rebuilding the table also clears count and done, so events that have ended can start again.
void model::resetWorldEventGlobals() {
  Events = defaultEvents();
  EventVersion = 1;
}

namespace events {

using model::WorldEvent;

namespace {

// Only the indicators with a label in `econometrics` are shifted; that leaves out GDP and
// the products.
std::optional<model::Econ> shiftedIndicator(const std::string& key) {
  if (!econometrics.count(key)) return std::nullopt;
  return model::fromKey<model::Econ>(key);
}

void applyShifts(const WorldEvent& event, int country, int d) {
  auto& state = model::BB.econState[static_cast<size_t>(country)];
  for (const auto& [key, amount] : event.shifts)
    if (auto k = shiftedIndicator(key)) state[*k].at(d) += amount;
}

} // namespace

std::string eventMessage(const WorldEvent& event) {
  std::string labels;
  for (const auto& [key, amount] : event.shifts) {
    // Keys skipped here would make at() below throw if econometrics lacks them.
    if (!shiftedIndicator(key)) continue;
    if (!labels.empty()) labels += ", ";
    labels += econometrics.at(key);
  }
  return event.text + "\n\nThis will last " + str(event.cycles) + " cycle" + QV.plur(event.cycles) +
         ". \n\nThis affects " + labels + ".";
}

// Each call advances the running event by one, whichever country or decade is passed, so cycles
// means decades only with one call per decade.
std::optional<std::string> checkEvents(int country, int d) {
  if (!model::isCountry(country) || d < 1) return std::nullopt;
  for (WorldEvent& event : Events) {
    if (event.running()) {
      // With cycles 3, the start applies the shifts at count 1, the next two checks apply them at
      // 2 and 3, and the fourth check reaches 4 and only ends the event.
      if (++event.count > event.cycles)
        event.done = true;
      else
        applyShifts(event, country, d);
      continue;
    }
    // Worked out afresh for each candidate: the running event may stand later in the list, and one
    // that ended earlier in this pass no longer blocks a draw.
    bool anyRunning = false;
    for (const WorldEvent& other : Events)
      anyRunning = anyRunning || other.running();
    if (anyRunning || event.done || event.probN < 1) continue;
    if (QV.random(event.probN) <= event.probK) {
      event.count = 1;
      applyShifts(event, country, d);
      return eventMessage(event);
    }
  }
  return std::nullopt;
}

std::optional<std::string> checkEvents() {
  return checkEvents(model::BB.currentPlayer, model::utils::decade());
}

// Switching off puts back the default 2 in 10. The run state is untouched, so an event already
// done stays done.
void setDebugChance(bool debugOn) {
  if (Events.empty()) return;
  Events[0].probK = debugOn ? 9 : 2;
  Events[0].probN = 10;
}

} // namespace events
