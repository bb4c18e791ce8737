// The board's step (`BB.step`) and its texts, which the prompts, the context help, the logs and
// the tests read.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "game/model/keys.h"

namespace model {

enum class Step : uint8_t {
  // Two steps before the first turn, both kept: "Setup" is where a reset or the menu leaves the
  // board, before it has shown; "setup" is where the board puts a new game when it shows. Each
  // has its own context help, and only "setup" has a prompt.
  Setup,
  setup,
  login, // a human taps their country card
  priorities,
  priorities2,
  taxes,
  calculate,
  treaty,
  catastrophe,
  newyear,
  waiting, // networked: the remote players are still at their turns
  done     // the game has ended
};

template <> struct KeyNames<Step> {
  static constexpr std::array<std::string_view, 12> names{
      "Setup",     "setup",  "login",       "priorities", "priorities2", "taxes",
      "calculate", "treaty", "catastrophe", "newyear",    "waiting",     "done"};
};

inline std::string toText(Step s) { return std::string(keyName(s)); }
// Nothing for a text that names no step.
inline std::optional<Step> stepFromText(std::string_view text) { return fromKey<Step>(text); }

} // namespace model
