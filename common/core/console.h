// One console line from code that includes no utility table (the modules of text, lists...):
// the same as QV.console.
#pragma once

#include <string>

namespace common {
void consoleLine(const std::string& msg);
}
