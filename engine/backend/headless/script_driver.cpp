// The script commands of the headless driver.
#include "engine/backend/headless/script_driver.h"

#include <charconv>
#include <cmath>
#include <istream>
#include <ostream>
#include <sstream>

#include "engine/runtime/stop_signals.h"

namespace engine {

namespace {
// Carries out script lines on a display and reports each as a pass or a failure. run reads the
// lines and stops at the first failure or stop signal; runLine splits a line into words, looks the
// first up in commands_ and calls that command under the runtime's error guard. The constructor
// fills the map, and addCommand adds to it or replaces entries. The constructor also listens for
// requests for unregistered scenes, which runLine turns into a failure of the line that made them.
std::optional<double> number(const std::string& s) {
  double v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The whole word must be a number, so "12px" and an empty word are refused; from_chars accepts
  // "inf" and "nan", which the last test turns away.
  if (ec != std::errc() || p != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::string fmt(double v) {
  std::ostringstream o;
  // Rounds to a tenth for the replies only, so 12.34 prints as 12.3; taps and drags use the full
  // value.
  o << std::round(v * 10) / 10;
  return o.str();
}

// Keeps a reply on one line, with escapes that split can read back.
std::string quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '\n')
      out += "\\n";
    else if (c == '"' || c == '\\')
      out += '\\', out += c;
    else
      out += c;
  }
  return out + "\"";
}

// A pass here only means "go on": callers return the result when it failed and otherwise drop it.
CommandResult needArgs(const std::vector<std::string>& a, size_t n, const char* usage) {
  if (a.size() != n) return CommandResult::fail(std::string("usage: ") + usage);
  return CommandResult::pass("");
}
} // namespace

// Fails only on a quote left open. The line tap "a \"b\"" gives the two words tap and a "b".
bool ScriptDriver::split(const std::string& line, std::vector<std::string>& words) {
  words.clear();
  size_t i = 0;
  while (i < line.size()) {
    // The cast matters because isspace is undefined for negative char values, which bytes beyond
    // ASCII can be.
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i])))
      ++i;
    if (i >= line.size()) break;
    std::string w;
    // A quote opens a quoted word only at the word's start; in ab"c it is an ordinary character. A
    // pair of quotes with nothing between gives an empty word.
    if (line[i] == '"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char c = line[i++];
        if (c == '"') {
          closed = true;
          break;
        }
        if (c == '\\' && i < line.size()) {
          char n = line[i++];
          // Apart from \n and \t, an escaped character stands for itself, which covers quotes and
          // backslashes.
          w += n == 'n' ? '\n' : n == 't' ? '\t' : n;
        } else {
          w += c;
        }
      }
      if (!closed) return false;
    } else {
      while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])))
        w += line[i++];
    }
    words.push_back(std::move(w));
  }
  return true;
}

ScriptDriver::ScriptDriver(Display& display, ShotFn shot)
    : display_(display), shot_(std::move(shot)) {
  // The command lambdas keep this reference, so the display must outlive the driver.
  auto& d = display_;
  commands_["wait"] = [&d](const std::vector<std::string>& a) {
    if (auto r = needArgs(a, 1, "wait MS"); !r.ok) return r;
    auto ms = number(a[0]);
    if (!ms || *ms < 0) return CommandResult::fail("wait needs milliseconds, not " + a[0]);
    // The fraction is cut off, so 16.9 moves the clock by 16.
    d.runtime().advance(static_cast<int64_t>(*ms));
    return CommandResult::pass("wait " + a[0]);
  };
  commands_["tap"] = [this](const std::vector<std::string>& a) { return tap(a); };
  commands_["tap-image"] = [this](const std::vector<std::string>& a) { return tapImage(a); };
  commands_["drag"] = [this](const std::vector<std::string>& a) { return drag(a); };
  commands_["wheel"] = [&d](const std::vector<std::string>& a) {
    if (a.size() != 3) return CommandResult::fail("usage: wheel X Y STEPS");
    auto x = number(a[0]), y = number(a[1]), steps = number(a[2]);
    if (!x || !y || !steps) return CommandResult::fail("wheel needs numbers");
    // A wheel that scrolls nothing still passes; only the reply tells the two apart.
    const bool scrolled = d.wheel(*x, *y, *steps);
    return CommandResult::pass("wheel " + a[2] +
                               (scrolled ? " (scrolled)" : " (nothing scrolled)"));
  };
  commands_["key"] = [&d](const std::vector<std::string>& a) {
    if (auto r = needArgs(a, 1, "key NAME"); !r.ok) return r;
    bool handled = d.key(a[0], "down");
    // The call stands before the ||, so "up" is sent even when "down" was handled.
    handled = d.key(a[0], "up") || handled;
    return CommandResult::pass("key " + a[0] + (handled ? " (handled)" : " (not handled)"));
  };
  commands_["type"] = [&d](const std::vector<std::string>& a) {
    if (auto r = needArgs(a, 1, "type \"TEXT\""); !r.ok) return r;
    auto field = d.textFocus();
    if (!field) return CommandResult::fail("type: no text field has the focus");
    field->typeText(a[0]);
    return CommandResult::pass("type " + quoted(a[0]));
  };
  commands_["submit"] = [&d](const std::vector<std::string>& a) {
    if (auto r = needArgs(a, 0, "submit"); !r.ok) return r;
    auto field = d.textFocus();
    if (!field) return CommandResult::fail("submit: no text field has the focus");
    field->submit();
    return CommandResult::pass("submit");
  };
  commands_["expect"] = [this](const std::vector<std::string>& a) { return expect(a, true); };
  commands_["expect-not"] = [this](const std::vector<std::string>& a) { return expect(a, false); };
  // Only checks which scene is current; goto-scene is the command that changes it.
  commands_["scene"] = [&d](const std::vector<std::string>& a) {
    if (auto r = needArgs(a, 1, "scene NAME"); !r.ok) return r;
    const std::string& cur = d.scenes().current();
    if (cur != a[0])
      return CommandResult::fail("the scene is " + (cur.empty() ? "none" : quoted(cur)) + ", not " +
                                 quoted(a[0]));
    return CommandResult::pass("scene " + a[0]);
  };
  // A way straight to a screen, for scripts only: the game itself has no such way in.
  commands_["goto-scene"] = [&d](const std::vector<std::string>& a) {
    if (auto r = needArgs(a, 1, "goto-scene NAME"); !r.ok) return r;
    if (!d.scenes().registered(a[0]))
      return CommandResult::fail("goto-scene: no scene named " + quoted(a[0]));
    if (!d.scenes().showScene(a[0]))
      return CommandResult::fail("goto-scene: scene " + quoted(a[0]) + " could not be shown");
    return CommandResult::pass("goto-scene " + a[0]);
  };
  commands_["shot"] = [this](const std::vector<std::string>& a) {
    if (auto r = needArgs(a, 1, "shot FILE"); !r.ok) return r;
    std::string err;
    // With no shot function err stays empty, and the reply falls back to "no screen".
    if (!shot_ || !shot_(a[0], &err))
      return CommandResult::fail("shot: " + (err.empty() ? "no screen" : err));
    return CommandResult::pass("shot " + a[0]);
  };
  commands_["dump"] = [&d](const std::vector<std::string>& a) {
    if (auto r = needArgs(a, 1, "dump FILE"); !r.ok) return r;
    if (const auto w = writeFileAtomic(a[0], d.dump().dump(2) + "\n"); !w)
      return CommandResult::fail("dump: " + w.error());
    return CommandResult::pass("dump " + a[0]);
  };
  display_.scenes().onUnknownScene([this](const std::string& name) {
    // Keeps the first missing scene of a command, as later ones may only follow from it.
    if (unknownScene_.empty()) unknownScene_ = name;
  });
  // Placeholders that fail with a clear message until addCommand replaces them under the same
  // name.
  for (const char* name : {"print-log", "print-settings"}) {
    std::string n = name;
    commands_[n] = [n](const std::vector<std::string>&) {
      return CommandResult::fail(n + ": nothing is registered to serve it");
    };
  }
}

// The listener captured this driver and the display lives on after it, so it must be taken off
// here.
ScriptDriver::~ScriptDriver() { display_.scenes().onUnknownScene(nullptr); }

void ScriptDriver::addCommand(const std::string& name, Command fn) {
  commands_[name] = std::move(fn);
}

CommandResult ScriptDriver::tap(const std::vector<std::string>& a) {
  // Two words are read as coordinates, so a text with a space needs quotes: tap Start game fails,
  // tap "Start game" looks for the text.
  if (a.size() == 2) {
    auto x = number(a[0]), y = number(a[1]);
    if (!x || !y) return CommandResult::fail("tap needs \"TEXT\" or X Y");
    display_.tapAt(*x, *y);
    return CommandResult::pass("tap " + fmt(*x) + " " + fmt(*y));
  }
  if (a.size() != 1) return CommandResult::fail("usage: tap \"TEXT\" | tap X Y");
  // The text must match in full, unlike in expect, and the first match in the display's order is
  // the one tapped.
  for (auto& t : display_.visibleTexts()) {
    if (t->text() != a[0]) continue;
    // The middle of what shows: a text half scrolled out of a clipped view is tapped inside.
    Point c = t->clippedBounds().value_or(t->designBounds()).centre();
    display_.tapAt(c.x, c.y);
    return CommandResult::pass("tap " + quoted(a[0]) + " at " + fmt(c.x) + " " + fmt(c.y));
  }
  return CommandResult::fail("no visible text " + quoted(a[0]));
}

CommandResult ScriptDriver::tapImage(const std::vector<std::string>& a) {
  if (auto r = needArgs(a, 1, "tap-image PATH"); !r.ok) return r;
  for (auto& img : display_.visibleImages()) {
    const std::string& f = img->file();
    // Accepts the full path or its tail after a slash: "exit.png" finds "common/pics/exit.png" but
    // not "pics/my_exit.png".
    if (f != a[0] && !(f.size() > a[0].size() && f.ends_with("/" + a[0]))) continue;
    Point c = img->clippedBounds().value_or(img->designBounds()).centre();
    display_.tapAt(c.x, c.y);
    return CommandResult::pass("tap-image " + a[0] + " at " + fmt(c.x) + " " + fmt(c.y));
  }
  return CommandResult::fail("no visible image " + a[0]);
}

CommandResult ScriptDriver::drag(const std::vector<std::string>& a) {
  if (a.size() != 5) return CommandResult::fail("usage: drag X1 Y1 X2 Y2 MS");
  double v[5];
  // All five numbers are read before the first touch, so a bad one leaves the display untouched.
  for (int i = 0; i < 5; ++i) {
    auto n = number(a[static_cast<size_t>(i)]);
    if (!n) return CommandResult::fail("drag needs numbers, not " + a[static_cast<size_t>(i)]);
    v[i] = *n;
  }
  if (v[4] < 0) return CommandResult::fail("drag needs a time of 0 or more");
  const int64_t total = static_cast<int64_t>(v[4]);
  // At least one step, so a drag shorter than DRAG_STEP_MS, even of 0 ms, still gets its ended
  // touch.
  const int steps = std::max<int>(1, static_cast<int>(total / DRAG_STEP_MS));
  display_.touch(Phase::began, v[0], v[1]);
  int64_t done = 0;
  for (int i = 1; i <= steps; ++i) {
    // Taken from the total each time, so rounding does not add up: 100 ms in 3 steps gives 33, 66
    // and 100, which are advances of 33, 33 and 34.
    const int64_t at = total * i / steps;
    display_.runtime().advance(at - done);
    done = at;
    const double f = static_cast<double>(i) / steps;
    const double x = v[0] + (v[2] - v[0]) * f, y = v[1] + (v[3] - v[1]) * f;
    // The last step has f at 1, so the touch ends at the target point, with no separate move there
    // first.
    display_.touch(i == steps ? Phase::ended : Phase::moved, x, y);
  }
  return CommandResult::pass("drag " + fmt(v[0]) + " " + fmt(v[1]) + " to " + fmt(v[2]) + " " +
                             fmt(v[3]));
}

// Serves both commands, with present telling which outcome passes. A part of a text is enough:
// "Lev" is found in "Level 3".
CommandResult ScriptDriver::expect(const std::vector<std::string>& a, bool present) {
  if (auto r = needArgs(a, 1, present ? "expect \"TEXT\"" : "expect-not \"TEXT\""); !r.ok) return r;
  bool found = false;
  for (auto& t : display_.visibleTexts())
    if (t->text().find(a[0]) != std::string::npos) {
      found = true;
      break;
    }
  if (found != present)
    return CommandResult::fail(present ? "no visible text contains " + quoted(a[0])
                                       : "a visible text contains " + quoted(a[0]));
  return CommandResult::pass(std::string(present ? "expect " : "expect-not ") + quoted(a[0]));
}

CommandResult ScriptDriver::runLine(const std::string& raw) {
  std::string line = raw;
  // getline leaves the carriage return of a Windows line ending, which would otherwise count as
  // part of the line.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  size_t start = line.find_first_not_of(" \t");
  // Blank lines and comments pass with an empty reply, which run does not print. A # later in a
  // line is an ordinary character.
  if (start == std::string::npos || line[start] == '#') return CommandResult::pass("");
  std::vector<std::string> words;
  if (!split(line, words)) return CommandResult::fail("a quote is not closed");
  auto it = commands_.find(words[0]);
  if (it == commands_.end()) return CommandResult::fail("unknown command " + words[0]);
  std::vector<std::string> args(words.begin() + 1, words.end());
  // Starts as a failure, so a command that throws before r is assigned is reported as failed.
  CommandResult r = CommandResult::fail("the command threw");
  // Cleared for each command, so a missing scene is charged to the line that asked for it.
  unknownScene_.clear();
  display_.runtime().errors().guard("script", [&] { r = it->second(args); });
  // A request for a missing scene leaves the screen as it was, which would pass unseen.
  const std::string& unknown = unknownScene_;
  // Only a pass is overruled; a command that failed keeps its own message.
  if (r.ok && !unknown.empty())
    return CommandResult::fail("the game asked for scene " + quoted(unknown) +
                               ", which is not registered");
  return r;
}

ScriptResult ScriptDriver::run(std::istream& in, std::ostream& out) {
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    // Blank and comment lines count too, so the number matches the script as seen in an editor.
    ++n;
    CommandResult r = runLine(line);
    if (!r.ok) {
      out << "script failed at line " << n << ": " << r.line << "\n";
      return {false, n, r.line};
    }
    if (!r.line.empty()) out << r.line << "\n";
    // Looked at after the command, so the running line finishes and prints its reply before the
    // script stops.
    if (const int sig = stopSignal()) {
      const std::string why = "stopped by signal " + std::to_string(sig);
      out << "script stopped at line " << n << ": " << why << "\n";
      return {false, n, why};
    }
  }
  out << "script passed\n";
  return {true, 0, ""};
}

ScriptResult ScriptDriver::runText(const std::string& script, std::ostream& out) {
  std::istringstream in(script);
  return run(in, out);
}

} // namespace engine
