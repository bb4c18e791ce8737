// The card table "topics/Velbora.csv" as the model keeps it, and what makes it unfit to play.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "game/model/blackboard.h"

namespace model {

using CardRows = std::vector<std::map<std::string, std::string>>;

// Card texts are held to 1,000 characters and country names to 64: a card is one picture.
constexpr size_t CARD_TEXT_CHARS = 1000;
constexpr size_t COUNTRY_NAME_CHARS = 64;

// The rows (keyed by lower-cased header names) as records, each text cut to its length.
std::vector<CardRecord> cardsFromRows(const CardRows& rows);

// What keeps the table from naming the countries, in words for the player: no cards, no
// topic or subtopic column, not five COUNTRY records, a COUNTRY record without a name. Empty
// when the table is fit.
std::string cardTableProblem(const CardRows& rows, const std::vector<CardRecord>& cards);

} // namespace model
