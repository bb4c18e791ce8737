// The game-state table `BB`: vocabulary, per-country state, effect tables in use, the reset.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/runtime/event.h"
#include "engine/runtime/event_bus.h"
#include "engine/runtime/object.h"
#include "game/model/borrowed.h"
#include "game/model/keys.h"
#include "game/model/step.h"
#include "game/model/vocabulary.h"

namespace model {

class ModelUi;
using Json = nlohmann::json;

// Room reserved once for the per-decade lists, so a game of usual length never allocates.
inline constexpr size_t HISTORYROOM = 32;

// One indicator's values by decade, counted from 1 as the decade is: [1] is the start value,
// [d] the state at the start of decade d. The first HISTORYROOM decades are held in place, and
// the places not written yet hold NaN, so that the step reads a decade with no pointer to follow
// and no check of the length; a longer game's later decades go on in a list.
class History {
public:
  History() { head_.fill(NONE); }
  // NaN for a decade that has no value yet.
  double operator[](int d) const {
    if (inRoom(d)) return head_[static_cast<size_t>(d - 1)];
    return beyondRoom(d);
  }
  // The entry of decade d for writing; a missing entry (and any gap before it) is created as NaN.
  // A decade before the first writes the first.
  double& at(int d) {
    if (d < 1) d = 1;
    if (inRoom(d)) {
      if (n_ < d) n_ = d;
      return head_[static_cast<size_t>(d - 1)];
    }
    return extend(d);
  }
  void set(int d, double value) { at(d) = value; }
  int size() const { return n_ + static_cast<int>(more_.size()); }
  bool empty() const { return n_ == 0; }
  double last() const { return (*this)[size()]; }
  // Starts the list again with one value.
  void restart(double start) {
    clear();
    head_[0] = start;
    n_ = 1;
  }
  void clear() {
#pragma GCC unroll 4
    for (int i = 0; i < n_; ++i)
      head_[static_cast<size_t>(i)] = NONE;
    n_ = 0;
    more_.clear();
  }
  std::vector<double> values() const {
    std::vector<double> out(head_.begin(), head_.begin() + n_);
    out.insert(out.end(), more_.begin(), more_.end());
    return out;
  }

private:
  static constexpr int ROOM = static_cast<int>(HISTORYROOM);
  static constexpr double NONE = std::numeric_limits<double>::quiet_NaN();
  static bool inRoom(int d) { return d >= 1 && d <= ROOM; }
  // more_ holds decades ROOM + 1 on, and is empty until the room is full.
  double beyondRoom(int d) const {
    if (d > ROOM && static_cast<size_t>(d - ROOM) <= more_.size())
      return more_[static_cast<size_t>(d - ROOM - 1)];
    return NONE;
  }
  double& extend(int d) {
    n_ = ROOM;
    const size_t k = static_cast<size_t>(d - ROOM);
    if (more_.size() < k) more_.resize(k, NONE);
    return more_[k - 1];
  }
  std::array<double, HISTORYROOM> head_;
  int n_ = 0;                // decades held in head_; the places after them hold NaN
  std::vector<double> more_; // decades after the room
};

// `changedState` of a country: the coefficient keys plus the indicator keys, as one key space
// ("consumerSpend" is both a coefficient and an indicator and is one entry). Keys can be absent.
class ChangedState {
public:
  double get(Coef k) const { return v_[slot(k)]; }
  double get(Econ k) const { return v_[slot(k)]; }
  bool has(Coef k) const { return (set_ >> slot(k)) & 1u; }
  bool has(Econ k) const { return (set_ >> slot(k)) & 1u; }
  void set(Coef k, double x) { put(slot(k), x); }
  void set(Econ k, double x) { put(slot(k), x); }
  void clear() {
    set_ = 0;
    v_.fill(0);
  }

private:
  static constexpr size_t NCOEF = COUNT<Coef>;
  static constexpr size_t slot(Coef k) { return static_cast<size_t>(k); }
  static constexpr size_t slot(Econ k) {
    constexpr std::array<size_t, 7> map{
        NCOEF,     NCOEF + 1, NCOEF + 2, NCOEF + 3, static_cast<size_t>(Coef::consumerSpend),
        NCOEF + 4, NCOEF + 5};
    return map[static_cast<size_t>(k)];
  }
  void put(size_t s, double x) {
    v_[s] = x;
    set_ |= uint64_t{1} << s;
  }
  std::array<double, NCOEF + 6> v_{};
  uint64_t set_ = 0;
};

// `countries` entry: the first and second priority (empty is "none") and a tax choice.
struct CountryChoice {
  std::array<std::optional<Product>, 2> prio{};
  std::array<std::string, 2> tax{"noChange", "noChange"};
  // The trade balance with treaties, stored by the trade screen at its first showing in a decade.
  std::optional<double> balance{};
};

// `doneSets` entry: what is done this decade.
struct DoneSet {
  bool calculate = false;
  bool priorities = false;
  bool taxes = false;
  std::vector<std::string> scenes; // role scenes left by their "Done" button
  bool has(std::string_view scene) const {
    for (const auto& s : scenes)
      if (s == scene) return true;
    return false;
  }
  void clear() {
    calculate = priorities = taxes = false;
    scenes.clear();
  }
};

// `choices` entry: decade to the first and second priority used in that decade and, where the
// batch run records it, the text of that decade's highest tax ("taxCorp:40").
class DecadeChoices {
public:
  DecadeChoices() { v_.reserve(HISTORYROOM); }
  // Leaves the decade's tax text as it is.
  void set(int d, std::array<Product, 2> pair) {
    if (Entry* e = entry(d)) e->pair = pair;
  }
  std::optional<std::array<Product, 2>> get(int d) const {
    const Entry* e = entry(d);
    return e ? e->pair : std::nullopt;
  }
  void setTax(int d, std::string text) {
    if (Entry* e = entry(d)) e->tax = std::move(text);
  }
  std::optional<std::string> tax(int d) const {
    const Entry* e = entry(d);
    return e ? e->tax : std::nullopt;
  }
  bool empty() const { return v_.empty(); }
  void clear() { v_.clear(); }

private:
  struct Entry {
    std::optional<std::array<Product, 2>> pair;
    std::optional<std::string> tax;
  };
  // The entry of decade d (from 1), made when a write reaches past the end.
  Entry* entry(int d) {
    if (d < 1) return nullptr;
    while (static_cast<int>(v_.size()) < d)
      v_.emplace_back();
    return &v_[static_cast<size_t>(d - 1)];
  }
  const Entry* entry(int d) const {
    if (d < 1 || d > static_cast<int>(v_.size())) return nullptr;
    return &v_[static_cast<size_t>(d - 1)];
  }
  std::vector<Entry> v_;
};

// An entry of `busted` or `warnings`: a country and its indicator keys, in model order.
struct CountryKeys {
  int country = NOCOUNTRY;
  EconSet keys;
  friend bool operator==(const CountryKeys&, const CountryKeys&) = default;
};

// One record of the card table, by the lower-cased header names.
struct CardRecord {
  std::string topic, subtopic, priority, qrcode, cardnum, helper;
};

// How the app wires the table in: where the model shows things, and a fixed seed (--seed).
struct BlackboardSetup {
  ModelUi* ui = nullptr;
  std::optional<uint64_t> seed;
};

struct Blackboard : Vocabulary {
  Blackboard();

  // ---- constants and slots
  double INPUTFSIZE = 84;
  int MAXCYCLES = 10;      // decades of a game; start-up takes the setting simYears
  double CATASPCT = 7.5;   // mean catastrophe effect in percent
  double PCTAVAIL = 100;   // percent of the budget available to the priorities this decade
  double FOREIGNAID = 0.5; // one foreign-aid step on an indicator
  // The touch masks the screens keep (the latest masked overlay's, and the board's while all
  // five are simulated at once): named here, held by the board (board::bindTouchMasks).
  Borrowed<engine::ObjectRef> APPmask;
  Borrowed<engine::ObjectRef> APPcover;
  // The next show of the board starts a new game; the start screen sets it, and the run starts
  // with one.
  bool newGame = true;
  Json rhv; // result of the developer-device check

  // ---- per-country state, by place in countryNames
  PerCountry<ByKey<Econ, History>> econState;
  PerCountry<ByKey<Coef, double>> deltas;
  PerCountry<ChangedState> changedState;
  PerCountry<ByKey<Coef, Json>> starts; // the settings' values at the reset (numbers, flags)
  // lobal.otherWrites() when starts was last taken from the settings; none before the first.
  std::optional<uint64_t> startsTakenAt;
  PerCountry<ByKey<Product, double>> currentValues;
  PerCountry<std::optional<double>> populations; // also the need per product
  PerCountry<ByKey<Product, double>> tradePrices;
  PerCountry<TaxRates> taxChoices;
  PerCountry<CountryChoice> countries;
  PerCountry<DecadeChoices> choices;
  PerCountry<DoneSet> doneSets;
  PerCountry<ByKey<Product, int>> treaties;       // product to partner, NOCOUNTRY for none
  PerCountry<ByKey<Product, int>> brokenTreaties; // product to partner of a broken treaty
  PerCountry<RGB> pcolors;
  Json prodVals = Json::object();    // kept by the trade views: country, product, decade
  Json prodAdjVals = Json::object(); // kept by the trade screen: country, product

  // The start values of the latest reset, one set for all countries.
  ByKey<Econ, double> startValues{};

  // ---- flow of the turn
  double balance = 20; // starting production per product and population of every country
  std::vector<CountryKeys> busted;
  std::vector<CountryKeys> warnings;
  std::vector<int> turnTaken;
  bool turnsOver = false;
  int myCountry = NOCOUNTRY;
  FixedList<int, NUMCOUNTRIES> NPCs; // simulated countries in the order they are computed
  PerCountry<bool> isSimulated{};
  PerCountry<std::optional<Strategy>> npcPriorities{};
  PerCountry<int> foreignAid; // giver to beneficiary, NOCOUNTRY for none
  PerCountry<std::optional<Econ>> lowestEcons{};
  PerCountry<std::optional<ByKey<Product, double>>> prioritySelections{};
  int currentPlayer = NOCOUNTRY;
  std::string context;
  Step step = Step::Setup;
  std::vector<CardRecord> cards;
  bool gameOver = false;
  std::string gameSummary;
  // Off where nothing shows or reads the summary (a runner's untraced games): the game's end
  // then leaves it empty rather than build the text.
  bool summaryWanted = true;

  // ---- store game services: which is loaded ("gpgs", "gameCenter" or none), a sign-in;
  // named here, held by the store services module (game/services/game_setup)
  Borrowed<std::string> gameService;
  Borrowed<bool> gpgsConnected;

  // ---- networked games
  std::string GAMEplayerID;
  bool gameOwner = true;
  std::string currentGame = "not real";
  std::optional<std::string> gameID;
  Json hostedGamePlayers; // null: absent
  std::string hostedGame; // the game this device hosts, empty for none
  Json remoteGame;        // the server's record of the joined game; null: none

  // ---- effect tables in use: the defaults with the persisted overrides
  ByKey<Product, Effects> priorityEffects = priorityEffectsDef;
  ByKey<TaxKind, Effects> taxEffects = taxEffectsDef;

  // ---- wiring, not game state
  ModelUi* ui = nullptr;
  std::optional<uint64_t> fixedSeed;
  uint64_t gamesReset = 0; // resets so far, which a fixed seed is offset by
  uint64_t seedings = 0;   // mixed into a seed taken from the clock
  engine::Subscription resetListener;

  // ---- names
  // The place of a country name, NOCOUNTRY when it is none of the five.
  int countryIndex(std::string_view name) const;
  // The name of a place; "none" for NOCOUNTRY.
  const std::string& countryName(int c) const;

  // ---- operations
  void setPlayerNum();
  void setAllDeltas();
  void setAllStarts();
  void resetGameVals(int nump = NUMCOUNTRIES);
  void setTaxChoiceSetup();
  void setTaxChoiceDefaults();
};

// Builds what the table needs at load: the effect tables from the overrides `prio` and `tax`,
// the simulated countries, a first resetParams, and the "resetGame" listener on the bus of QV's
// runtime. Call after the settings and QV are set up.
void loadBlackboard(const BlackboardSetup& setup = {});
// Rebuilds priorityEffects and taxEffects from the defaults and the overrides in lobal.
void buildEffectTables();
// Seeds the generator, draws the start values and empties the game's state.
void resetParams();
// The "resetGame" listener.
bool BlackboardReset(const engine::Event& event);

extern model::Blackboard BB;
// A game is under way.
extern bool gameStarted;

// A fresh table and no game under way; the listener goes with the old table.
void resetBlackboardGlobals();
// Every global of the model back to its start-of-run value, each module through its own
// reset; no listener stays registered. loadBlackboard and loadTurns register them again.
void resetModelGlobals();
} // namespace model
