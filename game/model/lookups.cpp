// Card, display-name and decade look-ups.
#include "game/model/lookups.h"

namespace model::utils {

std::string cardNumberText(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && !(text[i] >= '0' && text[i] <= '9'))
    ++i;
  size_t end = i;
  while (end < text.size() && text[end] >= '0' && text[end] <= '9')
    ++end;
  if (i == end) return "";
  // One digit stays even when the run is nothing but zeros: "000" comes down to "0" and is then
  // padded to "00", so it still counts as a number and not as missing.
  while (i + 1 < end && text[i] == '0')
    ++i;
  std::string digits(text.substr(i, end - i));
  while (digits.size() < 2)
    digits.insert(digits.begin(), '0');
  return digits;
}

const CardRecord* findCard(std::string_view text) {
  const std::string digits = cardNumberText(text);
  if (digits.empty()) return nullptr;
  const std::string code = "VL" + digits;
  for (const CardRecord& c : BB.cards)
    if (c.qrcode.find(code) != std::string::npos) return &c;
  return nullptr;
}

int cardNumber(const CardRecord* card) {
  // Subtracting pointers is defined only within one array, so a pointer outside the table's
  // storage is turned away first. The second card, at index 1, gives 2, which leaves 0 free to
  // mean no card.
  if (!card || BB.cards.empty() || card < BB.cards.data() ||
      card >= BB.cards.data() + BB.cards.size())
    return 0;
  return static_cast<int>(card - BB.cards.data()) + 1;
}

std::string DN(std::string_view key) { return std::string(Blackboard::label(key)); }

bool notDoneAll() {
  for (const DoneSet& d : BB.doneSets)
    if (!d.calculate) return true;
  return false;
}

} // namespace model::utils
