// The per-role unlock codes `unlock`: a four-digit code per role scope, asked for by a keypad in
// the role scene's view while the setting playermode is "multiple", or the role handed to the
// computer. Codes live in memory only and are never written anywhere.
#pragma once

#include <string>
#include <vector>

namespace board::unlock {

// Opens the keypad over the current scene for the scope, replacing an open one; nothing unless
// playermode is "multiple".
void APPunlock(const std::string& scope);
// The role scene is left: the keypad closes; no code is made and nothing is checked.
void cleanupUnlock();
// True when every element of `first` equals the one at the same place in `second`; elements of
// `second` beyond the length of `first` are not compared.
bool QVequivArray(const std::vector<int>& first, const std::vector<int>& second);

// Sets the app's hooks APPunlock and cleanupUnlock to this module.
void installUnlock();
// Forgets every code, computer-played mark and the open keypad (tests; a new run).
void resetUnlock();

// What the module holds, for tests.
bool hasCode(const std::string& scope);
bool computerPlays(const std::string& scope);
bool keypadOpen();

} // namespace board::unlock
