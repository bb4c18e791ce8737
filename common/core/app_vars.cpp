// App-wide constants, the default economy, the settings defaults and the app's own texts.
#include "common/core/app_vars.h"

using nlohmann::json;

namespace common {
// Defines the app's constant tables and its few changeable variables, and gives the latter one
// reset. The settings in globalist are built from BALANCES plus entries of their own, so BALANCES
// has to stay above it: objects in one file are initialised from top to bottom. The constants are
// never reset; resetAppVars restores the sliders, names and versions to the values they start
// with.
const json BALANCES = {
    {"remote", false},     {"useCards", false},  {"govtBonds", 2.68},   {"electricRate", 0.11},
    {"waterRate", 5.77},   {"intRate", 3.75},    {"taxTop", 39},        {"taxInvest", 15},
    {"taxCorp", 35},       {"taxMid", 15},       {"govtSpend", 1.22},   {"consumerSpend", 70.2},
    {"consumerSave", 1.1}, {"priceIndex", 11.5}, {"execSalaries", 300}, {"workerSalaries", 35},
    {"unionRate", 35},     {"randPct", 10},      {"educSpend", 77.4},   {"militSpend", 619},
};
} // namespace common

namespace {
// Lists the settings first, then copies 18 of the 20 entries of BALANCES in by key, so a
// coefficient changed there changes here too: taxTop 39 there gives taxTop 39 here. The copy
// overwrites a key that is already listed, so a new setting must not share a name with a
// coefficient unless the loop skips it.
json makeGlobalist() {
  json g = {
      {"alias", "?"},
      {"remote", true},
      {"noTabBtns", true},
      {"useCards", false},
      {"experience", 0},
      {"balanceExperience", 0},
      {"update", 0},
      {"prefersblack", false},
      {"sound", true},
      {"learnmode", true},
      {"testlevel", true},
      {"fbmode", true},
      {"multistep", false},
      {"hints", true},
      {"speak", false},
      {"currency", ""},
      {"decade", 1},
      {"playermode", "single"},
      {"numPlayers", 1},
      {"simYears", 10},
      {"winMetric", "tradeBalance"},
      {"startCatast", 5},
      {"numStarted", 0},
      {"catasPct", 7.5},
      {"whenCatTre", 5},
      {"catasProb", 0.33},
      {"allowAllPrio", true},
      {"viewEveryRound", true},
  };
  // The coefficients, not the two flags: globalist has its own remote (true) and useCards.
  for (const auto& [key, value] : common::BALANCES.items())
    if (key != "remote" && key != "useCards") g[key] = value;
  return g;
}
} // namespace

namespace common {
// On a const json, operator[] with a missing key is undefined and adds nothing, so use contains,
// value or at for a key that may be absent.
const json globalist = makeGlobalist();

// A std::map is walked in key order, not as written: corporate, fedres, legislation, policy,
// power. The keys do not all match those of resetSliders: corporate here is corporates there.
const std::map<std::string, std::string> roles = {
    {"policy", "Policy"},           {"fedres", "Money supply"}, {"corporate", "Corporate"},
    {"legislation", "Legislation"}, {"power", "Utilities"},
};

// consumerSpend is a key of BALANCES as well, where it holds the number 70.2; here it holds a
// label.
const std::map<std::string, std::string> econometrics = {
    {"unempl", "Unemployment"},
    {"profit", "Corporate profits"},
    {"deficit", "Government deficit"},
    {"col", "Cost of living"},
    {"consumerSpend", "Consumer spending"},
    {"gap", "Wealth gap"},
};
} // namespace common

namespace {
// Builds a new map on each call, so the starting values and the reset come from one list, and a
// change made to resetSliders cannot reach it.
std::map<std::string, bool> slidersAtStart() {
  return {
      {"legislation", false}, {"fiscal", false},     {"workers", false},
      {"fedres", false},      {"corporates", false}, {"power", false},
  };
}
} // namespace

namespace common {
std::map<std::string, bool> resetSliders = slidersAtStart();

// The values of app, game and gameApp are written again in resetAppVars; change both places, or a
// reset would bring back the old name.
std::string app = "tessary";
std::string game = "mtessary";
std::string gameApp = "Velbora";
std::string QVserver;
std::string madwiz;
std::string madness;
// An empty object rather than the null that a plain json starts as, so is_object holds before the
// first entry is added.
json QVversions = json::object();
} // namespace common

void common::resetAppVars() {
  // The whole map is replaced, so a key added while running goes away and every flag is false
  // again.
  resetSliders = slidersAtStart();
  app = "tessary";
  game = "mtessary";
  gameApp = "Velbora";
  QVserver.clear();
  madwiz.clear();
  madness.clear();
  QVversions = json::object();
}

namespace common {
// The compiler joins these pieces into one string, so each needs its own \n or two lines run
// together; a piece with only \n makes the blank line between sections.
const std::string creditsMessage = "\nDesign and development\n"
                                   "The Velbora team\n"
                                   "\n"
                                   "Economic model\n"
                                   "Built with advice from teachers of economics\n"
                                   "who tried every draft in class\n"
                                   "\n"
                                   "Country and spending art\n"
                                   "Drawn by the Velbora team\n"
                                   "\n"
                                   "App icon\n"
                                   "Velbora team, free to share with the game\n"
                                   "\n"
                                   "Icons for help, settings, exit, back and graphs\n"
                                   "Drawn for this game, free to share with it\n"
                                   "\n\n";

// Keys are matched by exact case, so Start is found and start is not. The pieces of a text are
// joined as they stand: the space that ends one piece keeps its last word apart from the next, as
// between "every player" and "spreads".
const std::map<std::string, std::string> helpOverlayTexts = {
    {"Start",
     "Velbora puts up to five players in charge of five countries. Each decade every player "
     "spreads the national budget over seven priorities and sets four taxes. The economic "
     "model then works out the next decade: unemployment, corporate profits, the deficit, "
     "the cost of living, consumer spending, GDP and the wealth gap.\n\nCountries without a "
     "player are run by the app. World trade is a fixed total, so one country's gain in a "
     "product is another's loss. Watch the warnings: a country that goes bust ends the game "
     "for everybody."},
    {"Corporates",
     "You speak for the corporations. Move the sliders to set research spending and "
     "executive pay, then see how profits, jobs and the wealth gap answer over the next "
     "decade."},
    {"Fedres",
     "You run the money supply. The interest rate and the bond rate change what borrowing "
     "costs for the government, firms and households. Lower rates lift spending; higher "
     "rates cool prices."},
    {"Fiscal",
     "You set the budget. Government spending and the taxes on the top 10%, the middle 50% "
     "and investments decide the deficit and how much money people have to spend."},
    {"Legislation",
     "You write the laws that shape the economy. Corporate tax and consumer saving rules "
     "move profits, prices and the gap between rich and poor."},
    {"Power", "You run the utilities. Electricity and water rates reach every home and every "
              "factory, so small changes show up in the cost of living and in profits."},
    {"Unions", "You speak for the workers. Union rates and worker pay raise incomes, but push on "
               "prices and on corporate profits."},
};

// Setup and setup are two keys with the same text, since the map tells case apart; edit both
// together. priorities and priorities2 are separate entries for the first and the second pick.
// operator[] does not compile on a const map, so look up with find, or with at, which throws on an
// unknown key.
const std::map<std::string, std::string> contextHelp = {
    {"country",
     "This is your country's hub. Look at the global trade balance and at your economy, "
     "review the economic model the game uses, and give foreign aid to a country in trouble."},
    {"balance",
     "Each product's world trade is a fixed total. Raise a product's priority to win a larger "
     "share of it, and remember that another country loses what you gain."},
    {"Setup", "Tap the names of the countries that people will play, then tap Done. The app "
              "plays every other country."},
    {"setup", "Tap the names of the countries that people will play, then tap Done. The app "
              "plays every other country."},
    {"login", "Tap your country's card to begin your turn for this decade."},
    {"priorities",
     "Pick your first priority: the area that gets the largest share of the budget this "
     "decade."},
    {"priorities2",
     "Now pick your second priority. It gets a smaller share than the first, with a smaller "
     "effect on the economy."},
    {"taxes", "Set the four taxes: the top 10%, the middle 50%, corporations and tariffs. Each tap "
              "moves a rate by 5%."},
    {"calculate",
     "Your choices are in. Tap calculate to see how your economy comes through the decade."},
    {"catastrophe",
     "A catastrophe has struck. It weakens some indicators of the countries it hits; a "
     "treaty softens the blow."},
    {"newyear",
     "The decade is over. Look at the warnings, then start the next decade when everyone is "
     "ready."},
    {"waiting", "The app is working out the countries it plays. This takes a moment."},
    {"done", "The game is over. Look at the economies to see who led on fairness, industry and "
             "standard of living."},
};
} // namespace common
