// Networked games: the decade and move records and the decoder of the server's replies.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace board {

// Country name to its seven latest indicator values, in sortedEconList order, one-key records.
nlohmann::json makeUpdate();
// {country, values: {prio, tax}} of myCountry, else the current player.
nlohmann::json makeMoveUpdate();
// The decade record's fields; `isok` is left out of what is logged.
nlohmann::json decadeRecord(bool withAccess);
nlohmann::json moveRecord();

// A reply of the maker's server: an allowed action becomes a bus event with the reply as
// `result`; a plain `out_gameID` is stored. Anything else gets a console line.
void gotHttpResponse(const std::string& text);

} // namespace board
