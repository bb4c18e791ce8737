// The log's loggers, output, sinks and scrubber. One thread: no locks.
#include "engine/runtime/log.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <utility>
#include <vector>

namespace engine::log {

namespace {
struct State {
  std::deque<Logger> loggers; // a deque: a logger never moves once handed out
  Sink output = writeStderr;
  std::vector<std::pair<uint64_t, Sink>> sinks;
  uint64_t nextId = 1;
  Scrubber scrubber;
};

State& state() {
  static State s;
  return s;
}
} // namespace

std::string_view levelName(Level level) {
  switch (level) {
  case Level::debug:
    return "debug";
  case Level::info:
    return "info";
  case Level::warn:
    return "warn";
  case Level::error:
    return "error";
  case Level::off:
    break;
  }
  return "off";
}

bool Logger::enabled(Level level) const {
  if (level < level_ || level == Level::off) return false;
  if (shown_ && !shown_()) return false;
  const State& s = state();
  return s.output || !s.sinks.empty();
}

void Logger::write(Level level, const std::string& text) const {
  if (!enabled(level)) return;
  State& s = state();
  const std::string clean = s.scrubber ? s.scrubber(text) : text;
  const Record record{name_, level, clean};
  if (s.output) s.output(record);
  // A sink may add or remove sinks while it writes: the next one is the first with a later id
  // (ids grow in the order sinks are added), and the one running is a copy.
  for (uint64_t after = 0;;) {
    auto next = std::find_if(s.sinks.begin(), s.sinks.end(),
                             [after](const auto& entry) { return entry.first > after; });
    if (next == s.sinks.end()) break;
    after = next->first;
    const Sink sink = next->second;
    sink(record);
  }
}

Logger& logger(std::string_view name) {
  State& s = state();
  for (Logger& l : s.loggers)
    if (l.name() == name) return l;
  return s.loggers.emplace_back(std::string(name));
}

Sink replaceOutput(Sink sink) { return std::exchange(state().output, std::move(sink)); }

void writeStderr(const Record& record) { std::fprintf(stderr, "%s\n", record.text.c_str()); }

uint64_t addSink(Sink sink) {
  State& s = state();
  s.sinks.emplace_back(s.nextId, std::move(sink));
  return s.nextId++;
}

void removeSink(uint64_t id) {
  auto& sinks = state().sinks;
  std::erase_if(sinks, [id](const auto& entry) { return entry.first == id; });
}

Scrubber replaceScrubber(Scrubber scrubber) {
  return std::exchange(state().scrubber, std::move(scrubber));
}

} // namespace engine::log
