// The board's button size: the board, the hub screens and the generated pictures share it.
#pragma once

namespace board {

inline constexpr double B = 141;

} // namespace board
