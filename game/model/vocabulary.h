// The fixed vocabulary of the game state: countries, products, indicators, goals, strategies,
// default effect tables, tax kinds, display labels and the colour palette.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "game/model/keys.h"

namespace model {

using RGB = std::array<double, 3>;

// A text-keyed table kept in the order written here, looked up without allocating.
template <class V> struct Entry {
  // The key is a view and owns no text, so whatever it points to must outlive the table; the
  // tables below use string literals.
  std::string_view key;
  V value;
};
template <class V, size_t N> using Dict = std::array<Entry<V>, N>;
// A linear scan with an exact, case-sensitive match, where the first of two equal keys wins. The
// result points into the table itself, so it is valid as long as the table is, and null means that
// no row has the key.
template <class V, size_t N> constexpr const V* lookup(const Dict<V, N>& d, std::string_view key) {
  for (const auto& e : d)
    if (e.key == key) return &e.value;
  return nullptr;
}

// A value of `inverseEcon`: one key, or a list of keys (list is true even for one entry).
struct KeyList {
  std::array<std::string_view, 3> keys{};
  // The default of 1 lets a one-key row be written as {{"unempl"}}. A row with more keys must give
  // its count, as in {{"unempl", "gap"}, 2, true}, because the places of `keys` that are not
  // filled stay empty views.
  size_t size = 1;
  bool list = false;
  // For a list this is just its first key: "social contract" gives "unempl", and a caller that
  // also needs "gap" has to walk `keys` up to `size`.
  constexpr std::string_view first() const { return keys[0]; }
};

// One indicator of a goal's metric: "-unempl" is {unempl, -1}.
struct GoalTerm {
  Econ key;
  // 1 where a rise of the indicator helps the goal, -1 where a fall does.
  double sign;
};

using TaxRates = ByKey<TaxKind, double, NUMTAXOPTIONS>; // taxMid, taxTop, taxCorp, tariffs
using Effects = ByKey<Param, double>;                   // parameter to effect

// A strategy of a simulated country; an empty priority stands for "random".
struct StrategyDef {
  // Both places are optional because the random strategy names no product at all, while its tax
  // rates are still fixed.
  std::array<std::optional<Product>, 2> major;
  std::optional<Product> minor;
  TaxRates taxes;
};

// What a simulated country takes when an indicator carries an early warning.
struct EconFix {
  Product first;
  Product second;
  TaxRates taxes;
};

// The values are stored by position, so the parameters must keep the order of the first four
// TaxKind values. They are all doubles, and a swapped pair would compile without a word. rates(10,
// 25, 20, 15) puts 20 under taxCorp and 15 under tariffs.
constexpr TaxRates rates(double taxMid, double taxTop, double taxCorp, double tariffs) {
  return TaxRates{{taxMid, taxTop, taxCorp, tariffs}};
}
// Positional in the same way, in the order of Param: fx(0, 0, 1, 1, -0.25) raises priceIndex and
// randPct by a full step and lowers consumerSpend by a quarter.
constexpr Effects fx(double exec, double worker, double price, double randPct, double spend) {
  return Effects{{exec, worker, price, randPct, spend}};
}
// Brings channels of 0 to 255 into the range 0 to 1 that the palette uses: of255(255, 215, 0) is
// about {1, 0.843, 0}. Colours already written as fractions must not pass through it.
constexpr RGB of255(double r, double g, double b) { return RGB{r / 255, g / 255, b / 255}; }

// The tables are static constants shared by every object; only `countryNames` belongs to the
// object and can change. A ByKey table is filled by position, so a new or moved enum value needs
// its row at the same place in each table indexed by that enum. A row left out at the end does not
// stop the build: the last entry is silently zero or empty.
struct Vocabulary {
  // ---- countries
  static constexpr std::array<std::string_view, NUMCOUNTRIES> DEFAULTCOUNTRYNAMES{
      "Alhambra", "Laucatan", "Sinhasa", "Bucillo", "Xingha"};
  // Play order; the board may replace the names from the card table.
  std::array<std::string, NUMCOUNTRIES> countryNames{"Alhambra", "Laucatan", "Sinhasa", "Bucillo",
                                                     "Xingha"};
  // Keyed by name and not by place, so a name that the board has put into `countryNames` finds a
  // description only if it equals one of these keys exactly.
  static constexpr auto countryDescriptions = std::to_array<Entry<std::string_view>>({
      {"Alhambra", "\nJust another country"},
      {"Laucatan", "\nA red country"},
      {"Sinhasa", "\nWhatever"},
      {"Bucillo", "\nA friendly country"},
      {"Xingha", "\nA large remote country"},
  });
  static constexpr PerCountry<Strategy> startNpcPriorities{
      Strategy::random, Strategy::random, Strategy::random, Strategy::random, Strategy::random};
  static constexpr std::array<std::string_view, 5> countryPolicies{"fiscal", "fedres", "unions",
                                                                   "legislation", "corporates"};
  // Read by key, so its order need not follow `countryPolicies`. It also names "balance", which is
  // not one of those policies, so the two tables cannot be walked side by side.
  static constexpr auto policyNames = std::to_array<Entry<std::string_view>>({
      {"fiscal", "Tax Rates"},
      {"fedres", "Money Supply"},
      {"corporates", "Corporations"},
      {"legislation", "Legislation"},
      {"unions", "Unions"},
      {"balance", "State of the Economy"},
  });
  static constexpr std::array<std::string_view, 3> globalCommerce{"buyMix", "tariffs", "aid"};
  // By place in countryNames; the sixth is never given to a country.
  static constexpr std::array<RGB, 6> playerColors{RGB{1, 1, 1}, RGB{0.44, 0.44, 1}, RGB{1, 1, 0},
                                                   RGB{1, 0, 0}, RGB{0, 1, 0},       RGB{0, 1, 1}};

  // ---- priorities and products
  static constexpr auto products = KeyNames<Product>::names;
  // The same seven labels stand in `displayNames` under the product keys. A label changed in one
  // place has to be changed in the other, or a product would show under two names.
  static constexpr ByKey<Product, std::string_view> prodNames{
      {"Security & Infrastructure", "Healthcare & Medical Research", "Arts & Entertainment",
       "Education", "Science & Technology", "Agriculture", "Manufacturing"}};
  // Lower-cased card text to key.
  static constexpr auto prodInverse = std::to_array<Entry<std::string_view>>({
      {"security", "security"},
      {"security & infrastructure", "security"},
      {"agriculture", "agriculture"},
      {"science and technology", "science"},
      {"science & technology", "science"},
      {"healthcare & medical research", "healthcare"},
      {"healthcare and medical research", "healthcare"},
      {"manufacturing", "manufacturing"},
      {"education", "education"},
      {"arts & entertainment", "humanities"},
      {"tax corporations", "taxCorp"},
      {"tax top 10%", "taxTop"},
      {"tax middle 50%", "taxMid"},
      {"tariffs", "tariffs"},
      {"increase", "increase"},
      {"decrease", "decrease"},
      {"no change", "noChange"},
  });

  // ---- indicators
  static constexpr auto econStateList = KeyNames<Econ>::names;
  // Each of the seven indicators once, in an order of its own. It is a list to walk and cannot be
  // indexed by Econ: place 1 holds gap, while Econ value 1 is profit.
  static constexpr std::array<Econ, 7> sortedEconList{Econ::unempl, Econ::gap,           Econ::col,
                                                      Econ::profit, Econ::consumerSpend, Econ::GDP,
                                                      Econ::deficit};
  // Together with `upIsGood` this splits the seven indicators into two groups without overlap. An
  // indicator that changes sides has to move here, in `downP` and in `upIsGood`.
  static constexpr std::array<Econ, 4> downIsGood{Econ::unempl, Econ::deficit, Econ::col,
                                                  Econ::gap};
  // The same four indicators as a bit set, so isDownGood tests one bit and needs no search. Their
  // places 0, 2, 3 and 6 give the bits 1 + 4 + 8 + 64 = 77.
  static constexpr EconSet downP{Econ::unempl, Econ::deficit, Econ::col, Econ::gap};
  static constexpr std::array<Econ, 3> upIsGood{Econ::profit, Econ::consumerSpend, Econ::GDP};
  // Lower-cased catastrophe-card word to key.
  static constexpr auto inverseEcon = std::to_array<Entry<KeyList>>({
      {"unemployment", {{"unempl"}}},
      {"profit", {{"profit"}}},
      {"corporate profit", {{"profit"}}},
      {"deficit", {{"deficit"}}},
      {"low deficit", {{"deficit"}}},
      {"prices", {{"col"}}},
      {"cost of living", {{"col"}}},
      {"consumer", {{"consumerSpend"}}},
      {"consumer spend", {{"consumerSpend"}}},
      {"gdp", {{"GDP"}}},
      {"gross domestic product", {{"GDP"}}},
      {"wealth gap", {{"gap"}}},
      {"social contract", {{"unempl", "gap"}, 2, true}},
      {"overall tax rate", {{"taxTop", "taxCorp", "taxMid"}, 3, true}},
      {"taxes", {{"taxTop", "taxCorp", "taxMid"}, 3, true}},
      {"population", {{"population"}}},
      {"agriculture", {{"agriculture"}}},
      {"healthcare", {{"healthcare"}}},
      {"education", {{"education"}}},
      {"security", {{"security"}}},
  });

  // ---- victory metrics and goals
  static constexpr std::array<std::string_view, 5> winMetrics{"tradeBalance", "GDP", "col",
                                                              "profit", "deficit"};
  // The keys are those of `winMetrics`. They are texts because "tradeBalance" is not an Econ
  // value. "Lowest" stands at col and deficit, which are also in `downIsGood`, so wording and
  // direction must change together.
  static constexpr auto victoryNames = std::to_array<Entry<std::string_view>>({
      {"tradeBalance", "Highest Trade Surplus"},
      {"GDP", "Highest GDP"},
      {"col", "Lowest Cost of Living"},
      {"profit", "Highest Corporate Profits"},
      {"deficit", "Lowest Deficit"},
  });
  // Rows follow Goal, and the sign turns a change for the better into a positive number. For
  // living, a consumerSpend change of 3 and a col change of 1 give 3 - 1 = 2. The table holds only
  // indicators and signs; the special case for fairness, where a rise in either indicator makes
  // the goal negative, is described in `econGoals` and cannot be read from here.
  static constexpr ByKey<Goal, std::array<GoalTerm, 2>> econGoalsMetrics{{{
      {{{Econ::unempl, -1}, {Econ::gap, -1}}},
      {{{Econ::profit, 1}, {Econ::GDP, 1}}},
      {{{Econ::consumerSpend, 1}, {Econ::col, -1}}},
  }}};
  // These texts explain to the player how each goal is measured, so they have to be kept in line
  // with the indicators and signs in `econGoalsMetrics`.
  static constexpr ByKey<Goal, std::string_view> econGoals{{
      "\nA society is economically fair when those who are better off look after those who "
      "are worse off.\n\nIn this game, the Economic Fairness goal is measured by Unemployment "
      "and Wealth Gap. If either of these is increased, the Economic Fairness goal is negative "
      "with the value of the largest change. If both are decreased, the Economic Fairness is "
      "the (positive) sum of both decreases.",
      "\nThe Industry goal is measured by the simple addition of the changes (since the start "
      "of the game) in Corporate Profits and Gross Domestic Product (GDP).",
      "\nThe Standard of Living goal is measured by adding the change (from start of the game) "
      "in Consumer Spending to the negative of the Cost of Living. \n\nPut another way, the "
      "Cost of Living change from start is subtracted from the change in Consumer Spending.",
  }};

  // ---- simulated countries
  static constexpr ByKey<Strategy, StrategyDef> strategies{{
      StrategyDef{
          {Product::manufacturing, Product::science}, Product::education, rates(10, 25, 20, 20)},
      StrategyDef{
          {Product::healthcare, Product::science}, Product::agriculture, rates(10, 35, 30, 10)},
      StrategyDef{
          {Product::security, Product::manufacturing}, Product::science, rates(10, 25, 40, 15)},
      StrategyDef{
          {Product::humanities, Product::education}, Product::agriculture, rates(10, 25, 30, 10)},
      StrategyDef{
          {Product::science, Product::education}, Product::healthcare, rates(10, 35, 30, 5)},
      StrategyDef{{std::nullopt, std::nullopt}, std::nullopt, rates(10, 25, 30, 10)},
  }};
  // Titles by Strategy, separate from the text keys: humanities has the key "humanities" but shows
  // as "Entertainment". A title therefore cannot be turned back into a strategy with fromKey.
  static constexpr ByKey<Strategy, std::string_view> stategyTitles{
      {"Corporate", "Health", "Security", "Entertainment", "Knowledge", "Random"}};
  // The row is picked by the indicator that carries the warning, and its rates act through their
  // distance from `taxDefaults`. The col row, rates(0, 15, 20, 0), lies 10 below the reference in
  // each of the four taxes; the deficit row, rates(10, 30, 40, 25), lies 0, 5, 10 and 15 above it.
  static constexpr ByKey<Econ, EconFix> econFixes{{
      EconFix{Product::security, Product::manufacturing, rates(10, 25, 20, 15)},  // unempl
      EconFix{Product::security, Product::education, rates(10, 25, 15, 25)},      // profit
      EconFix{Product::manufacturing, Product::science, rates(10, 30, 40, 25)},   // deficit
      EconFix{Product::healthcare, Product::education, rates(0, 15, 20, 0)},      // col
      EconFix{Product::agriculture, Product::humanities, rates(0, 25, 30, 10)},   // consumerSpend
      EconFix{Product::manufacturing, Product::healthcare, rates(5, 20, 25, 15)}, // GDP
      EconFix{Product::education, Product::healthcare, rates(10, 40, 30, 0)},     // gap
  }};

  // ---- taxes
  static constexpr std::array<TaxKind, NUMTAXOPTIONS> taxOptions{
      TaxKind::taxMid, TaxKind::taxTop, TaxKind::taxCorp, TaxKind::tariffs};
  // Reference rates: a tax choice acts through its distance from them.
  static constexpr TaxRates taxDefaults = rates(10, 25, 30, 10);
  // Every country's starting rates.
  static constexpr TaxRates taxSetup = rates(10, 10, 10, 10);

  // ---- default effect tables (the steps -1, -0.5, -0.25, 0, 0.25, 0.5, 1)
  static constexpr ByKey<Product, Effects> priorityEffectsDef{{
      fx(0, 0, 1, 1, -0.25),       // security
      fx(1, 0, -1, 0.5, 0),        // healthcare
      fx(-0.25, 0, 0, -0.5, 0.25), // humanities
      fx(0, 1, 1, 0, -0.25),       // education
      fx(-0.25, 1, -1, 1, -0.25),  // science
      fx(0, 0, -0.5, 0.5, 0.25),   // agriculture
      fx(1, 0, -1, -1, 0.25),      // manufacturing
  }};
  // The effect of an increase of each tax kind.
  static constexpr ByKey<TaxKind, Effects> taxEffectsDef{{
      fx(0, -1, 0, 0, -0.5),          // taxMid
      fx(-0.5, 0, 0, -0.25, -0.25),   // taxTop
      fx(-1, 0, 0.25, -0.25, 0),      // taxCorp
      fx(0, 0.25, 0.5, -0.25, -0.25), // tariffs
      fx(0, 0, 0, 0, 0),              // noChange
      fx(0, 0, 0, 0, 0),              // nochange
  }};
  // In the order of Param, which is also the order of the values in a row of the effect tables, so
  // walking this list visits a row from left to right.
  static constexpr auto parameters = all<Param>();
  // A heading, the explanation and the editing help. The third part starts with two line breaks,
  // which set it off when it follows the second. The seven effects it speaks of are the seven
  // steps of the tables above, so a change to the steps needs a change here.
  static constexpr std::array<std::string_view, 3> priorityExplain{
      "Effects of Priorities",
      "Each priority will increase or descrease some of the key economic indicators of each "
      "country that selects that priority. This table shows the effects of selecting each "
      "priority. Priority 1 items have twice the effect as priority 2 items.\n\nThere are 7 "
      "possible effects in the table: small negative, medium negative, large negative, none, "
      "small positive, medium positive, large positive.",
      "\n\nYou can change the Priorities Model used in the game by changing this table. To "
      "change an item, tap the arrow (or blank space). Each tap will cycle through the "
      "options.\n\nTap the Reset button to restore the game defaults."};
  // Built from the same three parts as `priorityExplain`. The table holds increases only, and a
  // decrease has the opposite effects: taxCorp with -1, 0, 0.25, -0.25, 0 becomes 1, 0, -0.25,
  // 0.25, 0.
  static constexpr std::array<std::string_view, 3> taxExplain{
      "Effects of Taxes",
      "Each tax will increase or descrease some of the key economic indicators of each country "
      "that changes that tax. This table shows the effects of an increase in each tax. Tax "
      "decreases have the opposite effects.\n\nThere are 7 possible effects in the table: "
      "small negative, medium negative, large negative, none, small positive, medium positive, "
      "large positive.",
      "\n\nYou can change the Tax effects Model used in the game by changing this table. To "
      "change an item, tap the arrow (or blank space). Each tap will cycle through the "
      "options.\n\nTax changes during play are not cumulative, they only affect the current "
      "round.\n\nTap the Reset button to restore the game defaults."};

  // ---- display labels
  static constexpr auto displayNames = std::to_array<Entry<std::string_view>>({
      {"govtBonds", "Govt Bonds"},
      {"electricRate", "Electric rate"},
      {"waterRate", "Water rate"},
      {"intRate", "Interest rate"},
      {"taxTop", "Tax top 10%"},
      {"taxInvest", "Tax Investments"},
      {"taxCorp", "Tax Corporations"},
      {"taxMid", "Tax Mid 50%"},
      {"tariffs", "Tariffs"},
      {"govtSpend", "Government Spend"},
      {"consumerSpend", "Consumer Spend"},
      {"consumerSave", "Consumer Saving"},
      {"execSalaries", "Executive Income"},
      {"workerSalaries", "Worker Income"},
      {"unionRate", "Union Rates"},
      {"randPct", "Corp. R&D spend"},
      {"educSpend", "Education Spend"},
      {"militSpend", "Military Spend"},
      {"priceIndex", "Price Index"},
      {"unempl", "Unemployment"},
      {"profit", "Corporate Profits"},
      {"deficit", "Budget Deficit"},
      {"col", "Cost of Living"},
      {"GDP", "Gross Domestic Product"},
      {"gap", "Wealth Gap"},
      {"none", "none"},
      {"noChange", "No change"},
      {"increase", "Increase"},
      {"decrease", "Decrease"},
      {"tradeBalance", "Trade Surplus"},
      {"security", "Security & Infrastructure"},
      {"agriculture", "Agriculture"},
      {"science", "Science & Technology"},
      {"science and technology", "Science & Technology"},
      {"healthcare", "Healthcare & Medical Research"},
      {"healthcare & medical research", "Healthcare & Medical Research"},
      {"manufacturing", "Manufacturing"},
      {"education", "Education"},
      {"humanities", "Arts & Entertainment"},
      {"arts & entertainment", "Arts & Entertainment"},
      {"pandemic", "Pandemic"},
      {"war", "War"},
      {"weather", "Weather disaster"},
      {"weather disaster", "Weather disaster"},
      {"finance", "Financial crash"},
      {"financial crisis", "Financial crash"},
      {"interest rate up", "Interest Rate Up"},
      {"interest rate down", "Interest Rate Down"},
  });

  // ---- colour palette
  static constexpr auto appColors = std::to_array<Entry<RGB>>({
      {"board", of255(253, 214, 177)},
      {"qv", of255(246, 240, 225)},
      {"wood", of255(193, 154, 107)},
      {"burnt", {0.396, 0.263, 0.129}},
      {"darkwood", of255(116, 79, 31)},
      {"vdark", {0.15, 0.13, 0.07}},
      {"siena", {0.296, 0.163, 0.059}},
      {"sand", of255(219, 194, 157)}, // hex "dbc29d"
      {"btn", {0.5, 0.7, 0.9}},
      {"btnsel", {0.4, 0.5, 0.7}},
      {"label", of255(241, 231, 216)},
      {"bg1", of255(97, 75, 58)},
      {"bg2", of255(75, 97, 58)},
      {"bg3", of255(139, 90, 43)},
      {"good", of255(56, 143, 113)},
      {"lose", {0.9, 0.3, 0.2}},
      {"black", {0, 0, 0}},
      {"red", {0.7, 0, 0}},
      {"blue", {0, 0, 0.7}},
      {"YInMn", {0.1804, 0.3137, 0.5647}},
      {"bestblue", of255(66, 100, 185)},
      {"gold", of255(255, 215, 0)}, // hex "ffd700"
      {"bonnieblue", of255(84, 117, 185)},
      {"skin", {1, 1, 0.835}},
      {"blood", of255(166, 16, 30)},
      {"priorities", {0.3, 0.3, 1}},
      {"taxes", {0, 0, 0}},
      {"calculate", {0, 0.5, 0}},
      {"viewState", {0.8, 0.3, 0.3}},
  });
  // Three groups of three shades, each running from dark at 1 to light at 3. This table is
  // separate from `appColors`, so a lookup in one does not find the names of the other.
  static constexpr auto kdr = std::to_array<Entry<RGB>>({
      {"learn1", of255(33, 38, 93)},
      {"learn2", of255(31, 67, 153)},
      {"learn3", of255(84, 117, 185)},
      {"grow1", of255(84, 131, 59)},
      {"grow2", of255(149, 202, 62)},
      {"grow3", of255(196, 219, 111)},
      {"serendip1", of255(117, 16, 58)},
      {"serendip2", of255(192, 30, 105)},
      {"serendip3", of255(219, 100, 156)},
  });

  // The label of a key, or the key itself when it has none.
  static constexpr std::string_view label(std::string_view key) {
    // A missing label is no error: "gap" gives "Wealth Gap", while "remote" has no row and comes
    // back as it is. In that case the result is a view of the caller's own text, which must stay
    // alive for as long as the result is used.
    const auto* l = lookup(displayNames, key);
    return l ? *l : key;
  }
  // The text of an enum key is a literal, so this result has no such limit on its lifetime. Econ,
  // Coef and Param each have a consumerSpend, and they share one label because only the text is
  // looked up.
  template <class E> static constexpr std::string_view label(E key) { return label(keyName(key)); }
  // Lets callers pick the sign of an improvement, as the foreign aid step of `turns` does.
  static constexpr bool isDownGood(Econ k) { return downP.contains(k); }
};

} // namespace model
