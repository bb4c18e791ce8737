// Trace lines: the generator's draws and the state at each reset, decade start, country step,
// decade close and the end of the game.
#include "tools/sim/trace.h"

#include <cerrno>
#include <cstring>

#include "common/core/settings.h"
#include "game/model/app_utils.h"
#include "game/model/blackboard.h"
#include "game/model/cycle/calculations.h"
#include "game/model/cycle/end_game.h"

namespace sim {

using OJson = nlohmann::ordered_json;
using namespace model;

namespace {

// An ordered_json object keeps its keys in the order they were added, so products appear in the
// order of all<Product>() on every line.
OJson products(const ByKey<Product, double>& v) {
  OJson out = OJson::object();
  for (Product p : all<Product>())
    out[std::string(keyName(p))] = v[p];
  return out;
}

// `d` picks the decade's entry in each of the country's series; callers choose between the current
// decade and the one after it.
OJson econAt(int c, int d) {
  OJson out = OJson::object();
  for (Econ k : all<Econ>())
    out[std::string(keyName(k))] = BB.econState[static_cast<size_t>(c)][k][d];
  return out;
}

// Calls `fn` with each country index and files the result under that country's name, so the names
// must differ or a later country would replace an earlier one.
OJson perCountry(const auto& fn) {
  OJson out = OJson::object();
  for (int c = 0; c < NUMCOUNTRIES; ++c)
    out[BB.countryName(c)] = fn(c);
  return out;
}

// Gives pairs of a country name and its keys, such as [["A", ["x", "y"]]]. An array keeps the
// list's own order and would keep a country that occurs twice.
OJson keyLists(const std::vector<CountryKeys>& list) {
  OJson out = OJson::array();
  for (const auto& e : list) {
    OJson keys = OJson::array();
    for (Econ k : e.keys.list())
      keys.push_back(std::string(keyName(k)));
    out.push_back(OJson::array({BB.countryName(e.country), keys}));
  }
  return out;
}

// Only text that is a number to its last character becomes one: "12" gives 12, but for "12a" stoll
// stops after 2 of 3 characters and the text is kept. Empty or out-of-range text makes stoll throw
// and is kept as well.
OJson cardNumber(const std::string& text) {
  try {
    size_t used = 0;
    const long long n = std::stoll(text, &used);
    if (used == text.size()) return n;
  } catch (...) {
  }
  return text;
}

} // namespace

Trace::~Trace() {
  if (file_) std::fclose(file_);
}

// Mode "w" empties an existing file, so each run starts a new trace.
bool Trace::open(const std::string& path, std::string* error) {
  path_ = path;
  file_ = std::fopen(path.c_str(), "w");
  if (!file_ && error) *error = "cannot write the trace " + path + ": " + std::strerror(errno);
  return file_ != nullptr;
}

// Needs an open file. The message is built before fclose, which may change errno. Setting the
// handle to null is what makes line() and isOpen() treat the trace as finished.
void Trace::fail() {
  error_ = "cannot write the trace " + path_ + ": " + std::strerror(errno);
  std::fclose(file_);
  file_ = nullptr;
}

// Does nothing without an open file, so callers need no check of their own. Writes are buffered,
// so a full disk may show up only some lines later or at the flush in end().
void Trace::line(const OJson& j) {
  if (!file_) return;
  const std::string text = j.dump() + "\n";
  if (std::fwrite(text.data(), 1, text.size(), file_) != text.size()) fail();
}

void Trace::draw(const engine::Draw& d) {
  switch (d.kind) {
  case engine::Draw::Kind::whole:
    // The value is cast to an integer so that a whole draw is written as 5 and not 5.0.
    line(OJson{{"type", "draw"},
               {"kind", "int"},
               {"max", d.max},
               {"value", static_cast<int64_t>(d.value)}});
    break;
  case engine::Draw::Kind::uniform:
    line(OJson{{"type", "draw"}, {"kind", "real"}, {"value", d.value}});
    break;
  case engine::Draw::Kind::seed:
    line(OJson{{"type", "seed"}, {"value", d.seed}});
    break;
  }
}

void Trace::reset() {
  OJson start = OJson::object();
  for (Econ k : all<Econ>())
    start[std::string(keyName(k))] = BB.startValues[k];
  line(OJson{{"type", "reset"}, {"decade", utils::decade()}, {"start", start}});
}

void Trace::decadeStart(const DecadeStart& s) {
  const int d = utils::decade();
  // A roll, card or population that is absent is written as null, so the line has the same keys
  // each time.
  line(OJson{
      {"type", "decadeStart"},
      {"decade", d},
      {"roll", s.roll ? OJson(*s.roll) : OJson(nullptr)},
      {"card", s.card ? cardNumber(s.card->cardnum) : OJson(nullptr)},
      {"PCTAVAIL", BB.PCTAVAIL},
      {"populations", perCountry([](int c) {
         const auto& p = BB.populations[static_cast<size_t>(c)];
         return p ? OJson(*p) : OJson(nullptr);
       })},
      {"currentValues",
       perCountry([](int c) { return products(BB.currentValues[static_cast<size_t>(c)]); })},
      {"econ", perCountry([d](int c) { return econAt(c, d); })},
  });
}

// Runs after a country's calculation and combines what lastStep kept of it (weights, order, rate)
// with the country's present state on the blackboard.
void Trace::step(int c) {
  const int d = utils::decade();
  const size_t ci = static_cast<size_t>(c);
  const auto& rec = calculations::lastStep(c);
  OJson order = OJson::array();
  for (Product p : rec.order)
    order.push_back(std::string(keyName(p)));
  OJson taxes = OJson::object();
  for (TaxKind k : Blackboard::taxOptions)
    taxes[std::string(keyName(k))] = BB.taxChoices[ci][k];
  OJson deltas = OJson::object();
  for (Coef k : all<Coef>())
    deltas[std::string(keyName(k))] = BB.deltas[ci][k];
  // The economy is read at d + 1 because a step's results belong to the coming decade: a step
  // taken in decade 3 shows entry 4. The decade starts and closes read entry d instead.
  line(OJson{
      {"type", "step"},
      {"decade", d},
      {"country", BB.countryName(c)},
      {"weights", products(rec.weights)},
      {"order", order},
      {"rate", rec.rate},
      {"taxChoices", taxes},
      {"deltas", deltas},
      {"currentValues", products(BB.currentValues[ci])},
      {"tradePrices", products(BB.tradePrices[ci])},
      {"econ", econAt(c, d + 1)},
  });
}

// Unlike step(), this covers all countries at once, together with the busted and warning lists and
// whether the game is over.
void Trace::close() {
  const int d = utils::decade();
  line(OJson{
      {"type", "close"},
      {"decade", d},
      {"currentValues",
       perCountry([](int c) { return products(BB.currentValues[static_cast<size_t>(c)]); })},
      {"econ", perCountry([d](int c) { return econAt(c, d); })},
      {"busted", keyLists(BB.busted)},
      {"warnings", keyLists(BB.warnings)},
      {"gameOver", BB.gameOver},
  });
}

// Takes the first of the pair findWinners returns and writes its value with the country's name.
// The file is tested again before the flush because line() may just have failed and closed it.
void Trace::end() {
  const auto w = calculations::findWinners().first;
  line(OJson{
      {"type", "end"},
      {"decade", utils::decade()},
      {"winner", OJson::array({w.value, BB.countryName(w.country)})},
      {"summary", BB.gameSummary},
  });
  // A game's lines are on the disk when it ends, or the run hears why not.
  if (file_ && std::fflush(file_) != 0) fail();
}

} // namespace sim
