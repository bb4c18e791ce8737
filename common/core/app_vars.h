// App-wide constants: the model's tuning values, the default economy, label tables, the
// defaults of the settings and the app's own texts.
#pragma once

#include <array>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

// Tuning constants of the economic model.
inline constexpr double TAXRATE = 0.075;
inline constexpr double ECONSHIFT = 0.2;
inline constexpr double PRIOSHIFT = 0.05;
inline constexpr double PRICE2TRADE = 0.2;
inline constexpr double TREATMITIG = 0.02;
// Seven entries, one per priority rank; the model reads only the first four.
inline constexpr std::array<double, 7> PRIODIST = {0.35, 0.25, 0.15, 0.1, 0, 0, 0};
inline constexpr int NUMCOUNTRIES = 5;
inline constexpr int ALERTTIME = 3000;
inline constexpr double CARDRAT = 197.0 / 276.0;

namespace common {
// Start-up replaces both by the setting whenCatTre; the board lowers SCANWAIT to 500.
inline int WHENCATAS = 6;
inline int WHENTREATY = WHENCATAS;
inline int SCANWAIT = 1000;

// The default economy: coefficient key to default (plus the two flags remote and useCards).
// A JSON object, so its keys come back sorted; no caller relies on an order.
extern const nlohmann::json BALANCES;
// The defaults of the persisted settings; the store fills every missing key from it.
extern const nlohmann::json globalist;

// Label tables.
extern const std::map<std::string, std::string> roles;
extern const std::map<std::string, std::string> econometrics;

// Reset flags of the role scenes: legislation, fiscal, workers, fedres, corporates, power.
extern std::map<std::string, bool> resetSliders;

// Identity of the app towards the shared library and the maker's server.
// Kept in this namespace: a global named `app` or `game` would clash with the layers'
// namespaces.
extern std::string app;      // "tessary"
extern std::string game;     // "mtessary"
extern std::string gameApp;  // the product name; scenes put their own names into it
extern std::string QVserver; // host of the maker's server (a setting; empty until configured)
extern std::string madwiz;   // server access values, filled by the access module
extern std::string madness;
extern nlohmann::json QVversions; // topic name to version

// Puts the settable variables above (reset flags, identity, server values) back to their
// start-of-run values.
void resetAppVars();

// The app's own texts.
extern const std::string creditsMessage;
// Help texts of the help overlay by context: "Start" and the role scenes' names. Named in the
// plural because the game's help module keeps its own list of paragraphs as helpMessage.
extern const std::map<std::string, std::string> helpOverlayTexts;
// Context help by screen or board step ("country", "balance", "Setup", "priorities", ...).
extern const std::map<std::string, std::string> contextHelp;
} // namespace common
