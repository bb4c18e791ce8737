// The world-events table `Events` and the decade check that starts, applies and ends them.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace model {

struct WorldEvent {
  int probK = 2; // starts with chance probK in probN at a check
  int probN = 10;
  int cycles = 3; // decades it lasts
  std::string text;
  // Indicator key to the amount added at the current decade for every decade it lasts, in the
  // order written; keys that are not world-event indicators (GDP, products) are not applied.
  std::vector<std::pair<std::string, double>> shifts;

  // Run state: decades counted since it started (0: not started), and ended for good.
  int count = 0;
  bool done = false;
  bool running() const { return count > 0 && !done; }
};

// The three events as the table starts, in list order.
std::vector<WorldEvent> defaultEvents();

extern std::vector<model::WorldEvent> Events;
extern int EventVersion;

// The table's three events as they start, version 1.
void resetWorldEventGlobals();
} // namespace model

namespace events {

// The decade check for the current player's country at the current decade: counts and applies
// a running event, or, when none runs, draws the chance of each event not yet done in list
// order. Returns the news message of an event that starts. At most one event runs at a time
// and each happens at most once in a run.
std::optional<std::string> checkEvents();
std::optional<std::string> checkEvents(int country, int decade);

// The debug switch of the settings: event 1 gets the chance 9 in 10 while debugging is on.
void setDebugChance(bool debugOn);

// The message of an event as it starts.
std::string eventMessage(const model::WorldEvent& event);

} // namespace events
