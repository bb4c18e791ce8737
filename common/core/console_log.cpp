// The console's logger and the sink that keeps the console log.
#include "common/core/console_log.h"

#include <functional>

#include "common/core/qv.h"
#include "common/core/settings.h"

namespace common {

namespace {
constexpr size_t CONSOLE_LOG_LIMIT = 5000;

// Cuts s to at most limit bytes without splitting a UTF-8 sequence.
void cutUtf8(std::string& s, size_t limit) {
  if (s.size() <= limit) return;
  size_t p = limit;
  // A continuation byte at the cut means the character began before it; cut before that.
  while (p > 0 && (static_cast<unsigned char>(s[p]) & 0xC0) == 0x80)
    --p;
  s.resize(p);
}

void keep(const engine::log::Record& record) {
  if (record.logger != "console" && record.logger != "engine") return;
  // QV.console shows its own lines on the developer's screen; the engine's are shown here.
  if (record.logger == "engine" && lobal.has("realuser") && QV.consoleMessages && QV.setObjectText)
    QV.setObjectText(QV.consoleMessages, record.text);
  std::string& kept = QV.consoleLog;
  if (kept.size() >= CONSOLE_LOG_LIMIT) return;
  kept += '\n';
  kept += record.text;
  cutUtf8(kept, CONSOLE_LOG_LIMIT);
}
} // namespace

const engine::log::Logger& consoleLogger() {
  static const engine::log::Logger& console = [] {
    connectConsoleLog();
    return std::ref(engine::log::logger("console"));
  }();
  return console;
}

void connectConsoleLog() {
  static const bool connected = [] {
    auto shows = [] { return QV.consoleShows(); };
    engine::log::logger("console").setShownWhen(shows);
    engine::log::logger("engine").setShownWhen(shows);
    engine::log::addSink(keep);
    return true;
  }();
  (void)connected;
}

} // namespace common
