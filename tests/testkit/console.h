// The console side of the test kit: the lines a test captured and the two ways to ask for one.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

namespace testkit {

// Console lines in the order they were written. hasLine asks for a whole line; a check on a
// part of a line says so in its name, so a test never passes on a longer line by accident.
struct ConsoleLines {
  std::vector<std::string> lines;

  bool hasLine(const std::string& line) const {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  bool hasLineContaining(const std::string& part) const {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(part) != std::string::npos; });
  }
  int countLine(const std::string& line) const {
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
  }
  // Where a sink writes: appends to these lines.
  auto sink() {
    return [this](const std::string& l) { lines.push_back(l); };
  }
};

} // namespace testkit
