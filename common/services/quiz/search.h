// The "Search All Topics" overlay of QV: the query against every question and event, the
// three classes of hits, paging through them by swipes, and the query from a Windows host.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/ui/dialogs/pause_windows.h"
#include "common/ui/qv_panels.h"

namespace engine {
class TextField;
struct TextFieldEvent;
struct TouchEvent;
} // namespace engine
namespace common {
class ScrollArea;
}

namespace common {
// Topic name to its quiz questions ({question, answers, reasons, picture}); no module of the
// library fills it.
extern nlohmann::json Questions;
// The hits of the last search by class: whole phrase, all words, some words.
extern std::vector<nlohmann::json> BonusHits, FullHits, PartHits;
// The result window of the hit on show, the overlay's text field and its touch mask.
extern std::shared_ptr<common::ScrollArea> SearchResWindow;
extern std::weak_ptr<engine::TextField> searchinput;
extern common::PanelGroup QVtouchCover;
} // namespace common

inline constexpr int MAXHITS = 40;

// Opens the overlay in the pause slot; an event whose phase is not "ended" is ignored.
bool QVsearch(const common::PauseOpener& quit = {});
// The text field's listener (a submit runs the query) and the search icon's (its "began").
bool searchListener(const engine::TextFieldEvent& event);
bool searchListener2(const engine::TouchEvent& event);
// The window's touches: a horizontal swipe of at least the threshold pages through the hits.
bool onSearchTouch(const engine::TouchEvent& event);

namespace comm {

// The module's load: takes the swipe threshold (5 % of HEIGHT).
void loadSearch();
double searchThreshold();
// Scores every entry against the query and fills the class lists and the hit list; true when
// anything scored above 0.
bool searchFor(const std::string& query);
// The text an entry is searched in, and the text the result window shows for it.
std::string searchText(const nlohmann::json& entry, bool isEvent);
std::string hitText(const nlohmann::json& entry);
// Shows the hit `step` away from the one on show (wrapping), or the first one on `reset`.
void showHit(int step, bool reset = false);
const std::vector<nlohmann::json>& searchHits();
int searchPosition(); // 1-based; 0 before any hit was shown

// Forgets the hits, the overlay's parts and the host's handlers (tests, a fresh run).
void resetSearch();

} // namespace comm
