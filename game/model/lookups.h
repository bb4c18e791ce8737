// Look-ups the screens share: a card of the card table by its number, the display name of a
// key, and whether some country still has to play this decade.
#pragma once

#include <string>
#include <string_view>

#include "game/model/blackboard.h"

namespace model::utils {

// The card-number text of a text: its first run of digits with the leading zeros dropped and
// padded to at least two digits ("7", "007" -> "07"; "123" stays). Empty when there is no digit.
// The digits stay a text, so a run of any length is never read as a number.
std::string cardNumberText(std::string_view text);

// The first card whose qrcode contains "VL" and the card-number text of `text`; null ("not
// found") when none does or the text holds no digit.
const CardRecord* findCard(std::string_view text);

// The card's number: its place in the table, counted from 1; 0 for a card not in the table.
int cardNumber(const CardRecord* card);

// The display name of a key, else the key itself.
std::string DN(std::string_view key);

// True while some country has no calculate flag this decade.
bool notDoneAll();

} // namespace model::utils
