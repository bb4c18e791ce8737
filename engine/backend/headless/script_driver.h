// The headless driver: runs a script of player actions and checks against a display on the
// virtual clock. Used in-process by tests and by `velbora --headless --script FILE`.
#pragma once

#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include "engine/display/display.h"

namespace engine {

// What one command gives back: ok, and the line it prints (or why it failed).
struct CommandResult {
  bool ok = true;
  std::string line;
  static CommandResult pass(std::string l) { return {true, std::move(l)}; }
  static CommandResult fail(std::string why) { return {false, std::move(why)}; }
};

struct ScriptResult {
  bool passed = true;
  int line = 0; // the failing line, 1-based
  std::string why;
};

class ScriptDriver {
public:
  // Arguments after the command name, quotes removed and \n, \" and \\ unescaped.
  using Command = std::function<CommandResult(const std::vector<std::string>& args)>;
  using ShotFn = std::function<bool(const std::string& file, std::string* error)>;

  ScriptDriver(Display& display, ShotFn shot);
  ~ScriptDriver();
  ScriptDriver(const ScriptDriver&) = delete;
  ScriptDriver& operator=(const ScriptDriver&) = delete;

  // Adds or replaces a command (the app registers print-log and print-settings).
  void addCommand(const std::string& name, Command fn);

  // One command line; blank lines and # comments pass silently with an empty line. A line
  // during which the game asked for a scene that is not registered fails.
  CommandResult runLine(const std::string& line);
  // Every line in order; prints one line per command to out, then "script passed" or
  // "script failed at line N: WHY". Stops at the first failure.
  ScriptResult run(std::istream& script, std::ostream& out);
  ScriptResult runText(const std::string& script, std::ostream& out);

  // Splits a command line into words, keeping quoted texts whole; false on an open quote.
  static bool split(const std::string& line, std::vector<std::string>& words);

  // Milliseconds between the steps of a drag (one frame).
  static constexpr int DRAG_STEP_MS = 1000 / 30;

private:
  CommandResult tap(const std::vector<std::string>& a);
  CommandResult tapImage(const std::vector<std::string>& a);
  CommandResult drag(const std::vector<std::string>& a);
  CommandResult expect(const std::vector<std::string>& a, bool present);

  Display& display_;
  ShotFn shot_;
  std::map<std::string, Command> commands_;
  std::string unknownScene_; // the first unregistered scene asked for during the current line
};

} // namespace engine
