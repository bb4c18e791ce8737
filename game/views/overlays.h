// The two overlays of the decade close: the global trade balance by product with the countries
// ranked by the victory condition, and the economies compared on the seven indicators with the
// leaders of the three goals.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "common/ui/qv_panels.h"

namespace views {

// The open overlays; building one again removes the earlier one.
extern common::PanelGroup tbGroup, econGroup;

// The countries in the order the victory condition ranks them, the favoured first: the highest
// score for "tradeBalance", "GDP" and "profit", the lowest for "col" and "deficit"; ties in play
// order; busted countries after the others and countries without a score last.
std::vector<int> victoryRanking(const std::string& metric);
// A country's score by the victory metric: the treaty-adjusted trade balance, or the latest value
// of the metric's indicator.
double victoryScore(const std::string& metric, int country);

// The global trade balance overlay over the current scene; its mask is kept in APPmask.
void setTradeBal();
// The economies overlay over the current scene; the first one of an installation also queues
// the "Bar graphs" alert.
void showEconomies();

// The goal leaders' line of the economies overlay: the leading country or "none", further tied
// countries, and ": " and the value when it is above 0; cut to 25 characters, "..." and the
// value when longer than 30.
std::string leaderLine(const std::vector<int>& countries, double value);

// No camera scanner is part of the game: does nothing. Returns true.
bool scanCard(const std::function<void(const std::string&)>& listener, const std::string& header);

} // namespace views
