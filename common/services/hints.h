// The quiz hint table of this app: for each topic, which fields of an entry serve as hints.
#pragma once

namespace common {

// Fills the global `hints` under the app's name with a row for each of the eight quiz topics
// and "other" for any topic without a row; getHints of QV reads it.
void loadHints();

} // namespace common
