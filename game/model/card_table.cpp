// Reading the card table's rows into records, and its fitness for play.
#include "game/model/card_table.h"

#include <algorithm>

#include "engine/runtime/clip.h"

namespace model {

std::vector<CardRecord> cardsFromRows(const CardRows& rows) {
  std::vector<CardRecord> cards;
  cards.reserve(rows.size());
  for (const auto& row : rows) {
    // A row without this column yields an empty string, so a record cannot tell a missing column
    // from an empty cell.
    auto field = [&](const char* key) {
      auto it = row.find(key);
      return it == row.end() ? std::string() : engine::clipUtf8(it->second, CARD_TEXT_CHARS);
    };
    CardRecord c{field("topic"),  field("subtopic"), field("priority"),
                 field("qrcode"), field("cardnum"),  field("helper")};
    // Every field was already cut to 1,000 characters above; a country name is cut again, to 64.
    // The topic must match exactly, capitals included.
    if (c.topic == "COUNTRY") c.subtopic = engine::clipUtf8(c.subtopic, COUNTRY_NAME_CHARS);
    cards.push_back(std::move(c));
  }
  return cards;
}

std::string cardTableProblem(const CardRows& rows, const std::vector<CardRecord>& cards) {
  // Asks the raw rows, because the records have lost that difference. One row holding the key is
  // enough.
  auto hasColumn = [&](const char* key) {
    return std::any_of(rows.begin(), rows.end(), [&](const auto& r) { return r.count(key) > 0; });
  };
  const bool anyCard =
      std::any_of(rows.begin(), rows.end(), [](const auto& r) { return !r.empty(); });
  if (!anyCard) return "holds no cards";
  if (!hasColumn("topic")) return "has no topic column";
  if (!hasColumn("subtopic")) return "has no subtopic column";
  size_t countries = 0;
  for (const CardRecord& c : cards) {
    if (c.topic != "COUNTRY") continue;
    ++countries;
    // An empty name or one of only spaces and tabs is refused before the count is judged, so this
    // message wins when both are wrong. The pointer difference plus 1 numbers cards from 1,
    // COUNTRY or not.
    if (c.subtopic.find_first_not_of(" \t") == std::string::npos)
      return "has a COUNTRY card without a name (card " + std::to_string(&c - cards.data() + 1) +
             ")";
  }
  if (countries != static_cast<size_t>(NUMCOUNTRIES))
    return "has " + std::to_string(countries) + " COUNTRY cards, not " +
           std::to_string(NUMCOUNTRIES);
  return "";
}

} // namespace model
