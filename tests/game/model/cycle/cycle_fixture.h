// A fresh game with the decade cycle's listeners loaded, its bus events and draws recorded.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "common/core/settings.h"
#include "game/model/cycle/calculations.h"
#include "game/model/cycle/turns.h"
#include "tests/game/model/model_fixture.h"

namespace cycletest {

using namespace model;

// What a test needs from an event, copied when it is heard; the time is the runtime clock's, so
// tests can compare the gaps between events.
struct Heard {
  std::string name;
  std::string country;
  int64_t time;
};

class Cycle : public modeltest::Model {
public:
  // humans: numPlayers; the rest are simulated, in play order, with the given strategy.
  explicit Cycle(int humans = 0, Strategy strategy = Strategy::random) {
    common::lobal.set("numPlayers", humans);
    common::lobal.set("allPriorities", false);
    TESTSTRAT = false;
    turns::loadTurns();
    BB.NPCs.clear();
    // Indices below humans are people and the rest are simulated: one human leaves 1 to 4 in NPCs.
    for (int c = humans; c < NUMCOUNTRIES; ++c) {
      BB.NPCs.push_back(c);
      BB.npcPriorities[static_cast<size_t>(c)] = strategy;
    }
    for (int c = 0; c < humans; ++c)
      BB.countries[static_cast<size_t>(c)].prio = {Product::security, Product::science};
    // Resetting comes before the listeners and the draw observer are attached, so its own events
    // and draws stay out of the records.
    reset();
    for (const char* name : {"calculateDecade", "countryDone", "doneSimulation", "gameOver"})
      tk.rt->bus().listenFor(name, [this](const engine::Event& e) {
        heard.push_back({e.name, e.text("country"), tk.rt->now()});
        return false;
      });
    tk.rt->random().setObserver([this](const engine::Draw& d) { draws.push_back(d); });
  }
  ~Cycle() {
    // The observer holds this, so it must go before draws is destroyed; the runtime belongs to the
    // base class and outlives the members here.
    tk.rt->random().setObserver({});
    TESTSTRAT = false;
  }

  void calculate(int country) {
    tk.rt->bus().broadcast(
        engine::Event("calculateDecade", {{"country", BB.countryName(country)}}));
  }
  void allSimulatedTap() {
    tk.rt->bus().broadcast(
        engine::Event("countryDone", {{"value", "calculate"}, {"country", "all"}}));
  }
  int count(const std::string& name) const {
    int n = 0;
    for (const auto& h : heard)
      n += h.name == name ? 1 : 0;
    return n;
  }
  // Gives the earliest match, and an empty country matches any. The pointer leads into heard, so
  // it is good just until another event is recorded and the vector may move.
  const Heard* find(const std::string& name, const std::string& country = "") const {
    for (const auto& h : heard)
      if (h.name == name && (country.empty() || h.country == country)) return &h;
    return nullptr;
  }

  std::vector<Heard> heard;
  std::vector<engine::Draw> draws;
};

} // namespace cycletest
