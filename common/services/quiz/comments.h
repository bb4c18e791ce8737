// Comments, server saves and quiz scores of QV, the comment hooks of a Windows host, and the
// small display helpers that go with them.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/display/display_object.h"

namespace engine {
class Display;
struct Event;
struct TapEvent;
} // namespace engine

namespace common {
// How many of the latest scores count, and the last total (set with the quiz tables).
extern int MAXNUMSCORES;
extern double RHVtotalScore;
} // namespace common

namespace comm {

// Sends the comment, or applies the debug command (the configured code and " on" or " off").
void sendComment(const std::string& text);
// Posts a content record to `page`.
void saveToServer(const nlohmann::json& content, const std::string& topic, const std::string& page);
// Makes the score list of the current game and topic exist; unless nozero, empties it.
void ensureScores(bool nozero = false);
// The sum of the latest MAXNUMSCORES scores of the current game and topic.
double calcTotalScore();

// Ends the comment box: closes its pause window, then turns developer mode on or sends. The
// typed text is the box's (the panel field `comment`) unless given. Returns true.
bool finishComment(const std::optional<std::string>& typed = std::nullopt);
// The listener of "onComment" from a Windows host.
bool WinGotComment(const engine::Event& propset);
// Asks the host for a comment ("requestingComment").
void WinGetComment();
// Opens the comment form in the system browser on a tap or an ended touch. Returns true.
bool getComment(const engine::TapEvent* event = nullptr);
// Registers the "onComment" listener on a Windows device (once; the layer must be loaded).
void installCommentHooks();

// Scales img to touch the box (default WIDTH by HEIGHT) on one side; returns the factor.
double setImageFull(const engine::DisplayRef& img, std::optional<double> widmax = std::nullopt,
                    std::optional<double> hgtmax = std::nullopt);
// The tail of text from its first blank within the last n + 1 code points (the last code point
// alone without one); the whole text when n is not below its length in code points.
std::string longestFit(const std::string& text, size_t n);
// A new label showing text in the old one's place, colour, anchors and visibility.
engine::TextRef changeText(engine::Display& display, const engine::TextRef& label,
                           const std::string& text, double size, const std::string& bold = "",
                           std::optional<double> inwid = std::nullopt);
// Moves item back to its fields origx and origy, when it has both.
void itemReset(const engine::DisplayRef& item);

} // namespace comm
