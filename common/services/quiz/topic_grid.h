// The topic grid of QV: eight topic icons a page, page turns, the choice of a topic, and the
// restart of the quiz screen or the way back to the start screen behind the pause windows.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "common/ui/qv_panels.h"
#include "engine/display/display.h"

namespace common {
// The current topic's title on a screen that shows one (none in this game), and the number of
// the current topic's entries.
extern engine::TextRef topicTitle;
extern int64_t EventNum;
} // namespace common

namespace comm {

// What opened the grid: a touch's phase or an event's name (a tap). Only a touch that ended or
// a named event opens it. The panel's place, size and fill are optional.
struct TopicGridParams {
  std::string phase;
  std::string name;
  std::optional<double> xloc{}, yloc{}, width{}, height{};
  std::optional<common::Colour> color{};
  static TopicGridParams tap() { return {.phase = "", .name = "tap"}; }
  static TopicGridParams ended() { return {.phase = "ended", .name = ""}; }
};

inline constexpr int TOPICS_PER_PAGE = 8;

bool askForTopic(const TopicGridParams& params);
void nextTopicPage(int incr);
// The touch handler of a topic icon (its field "id" holds the topic).
bool gotNewTopic(const engine::TouchEvent& event);
bool APPnewTopic();
bool APPplayAgain();
bool returnToMenu();

// Fills the pause windows' routines (APPplayAgain, askForTopic, returnToMenu) with the above.
// `removeAppMask` removes the app's latest overlay mask, which the toolkit cannot reach.
void installTopicGrid(std::function<void()> removeAppMask);

// The page shown (from 0) and the grid's pages for the current topic list.
int topicPage();
int topicPages();
// Restart marks by `gameApp`: set by the restart of the quiz screen and by a topic import.
void markRestart();
const nlohmann::json& restartMarks();

// Page 0, no saved topic, no marks, no hook (tests, a fresh start).
void resetTopicGrid();

} // namespace comm
