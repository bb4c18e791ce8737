// The program's one log: named loggers per subsystem, levels, and the sinks every line goes to.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace engine::log {

enum class Level { debug, info, warn, error, off };

// "debug", "info", "warn", "error" or "off".
std::string_view levelName(Level level);

// One line as the sinks see it: the text is already scrubbed.
struct Record {
  std::string_view logger;
  Level level;
  const std::string& text;
};

using Sink = std::function<void(const Record&)>;
// Turns a line into what may be written (secrets out); it sits in front of every sink.
using Scrubber = std::function<std::string(const std::string&)>;

// A subsystem's logger: "engine", "net", "toolkit", "services", "model", "board", "app", and
// "console" for the toolkit's console. Lines below its level are dropped before any work.
class Logger {
public:
  explicit Logger(std::string name) : name_(std::move(name)) {}
  Logger(const Logger&) = delete;
  Logger& operator=(const Logger&) = delete;

  const std::string& name() const { return name_; }
  Level level() const { return level_; }
  void setLevel(Level level) { level_ = level; }
  // A switch its owner flips: while it answers false, nothing of this logger is written. The
  // console uses it for "shown only while debugging".
  void setShownWhen(std::function<bool()> shown) { shown_ = std::move(shown); }
  bool enabled(Level level) const;

  void write(Level level, const std::string& text) const;
  void debug(const std::string& text) const { write(Level::debug, text); }
  void info(const std::string& text) const { write(Level::info, text); }
  void warn(const std::string& text) const { write(Level::warn, text); }
  void error(const std::string& text) const { write(Level::error, text); }

private:
  std::string name_;
  Level level_ = Level::info;
  std::function<bool()> shown_;
};

// The logger of that name, made on first ask; it lives as long as the program.
Logger& logger(std::string_view name);

// The output: where every line is written, the standard error (text and a newline) until it
// is replaced. Returns the one it replaced; an empty sink writes nowhere.
Sink replaceOutput(Sink sink);
// Writes the text and a newline to the standard error.
void writeStderr(const Record& record);

// More sinks beside the output (the console log, a test's capture), in the order added.
uint64_t addSink(Sink sink);
void removeSink(uint64_t id);

// Replaces the scrubber (none: the text passes as it is); returns the one it replaced.
Scrubber replaceScrubber(Scrubber scrubber);

// A sink for a scope: added on construction, removed on destruction.
class ScopedSink {
public:
  explicit ScopedSink(Sink sink) : id_(addSink(std::move(sink))) {}
  ~ScopedSink() { removeSink(id_); }
  ScopedSink(const ScopedSink&) = delete;
  ScopedSink& operator=(const ScopedSink&) = delete;

private:
  uint64_t id_;
};

} // namespace engine::log
