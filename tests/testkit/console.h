// The console side of the test kit: the lines a test captured from the log and the two ways to
// ask for one.
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/runtime/log.h"

namespace testkit {

// Console lines in the order they were written. hasLine asks for a whole line; a check on a
// part of a line says so in its name, so a test never passes on a longer line by accident.
struct ConsoleLines {
  std::vector<std::string> lines;

  ConsoleLines() = default;
  ConsoleLines(const ConsoleLines&) = delete;
  ConsoleLines& operator=(const ConsoleLines&) = delete;
  ~ConsoleLines() { release(); }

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

  // Keeps the log's lines of these loggers (the console's, the engine's lines being console
  // lines too, unless told otherwise) until release; meanwhile the standard error stays quiet.
  void capture(std::vector<std::string> loggers = {"console", "engine"}) {
    release();
    quieted_ = engine::log::replaceOutput({});
    sink_ = engine::log::addSink([this, loggers = std::move(loggers)](const auto& r) {
      if (std::find(loggers.begin(), loggers.end(), r.logger) != loggers.end())
        lines.push_back(r.text);
    });
  }
  void release() {
    if (!sink_) return;
    engine::log::removeSink(*sink_);
    engine::log::replaceOutput(std::move(quieted_));
    sink_.reset();
  }

private:
  std::optional<uint64_t> sink_;
  engine::log::Sink quieted_;
};

} // namespace testkit
