// The utility table's set-up, console log, settings helpers, the die, the identifiers, the
// platform calls, screen lengths and the stopwatch.
#include "common/core/qv.h"

#include <cctype>
#include <cmath>
#include <cstdio>

#include "common/core/console.h"
#include "common/core/console_log.h"
#include "common/core/device.h"
#include "common/core/diagnostics/app_flags.h"
#include "common/core/metrics.h"
#include "common/core/settings.h"
#include "engine/runtime/runtime.h"

namespace common {
bool DEBUG = true;
int64_t numSecs = 0;
std::optional<int64_t> QVstartTime;

// The table's fields, once for the program (plain definitions: inline ones would each cost
// the dynamic loader a lookup at every start).
QVTable nonvisual::QV;
std::string QVTable::appName = "Velbora";
std::string QVTable::consoleLog;
int64_t QVTable::imgError = 0;
std::vector<std::string> QVTable::tinyFiles;
std::function<bool(const std::string&)> QVTable::browserHook;
std::function<bool()> QVTable::photoCapture;
std::function<void(const std::string&, const std::string&)> QVTable::alertHook;
engine::ObjectRef QVTable::consoleMessages;
std::function<void(const engine::ObjectRef&, const std::string&)> QVTable::setObjectText;
engine::Runtime* QVTable::rt_ = nullptr;
engine::Random QVTable::fallback_{0};
Identifiers QVTable::ids_;
int64_t QVTable::debugCounter_ = 0;
int64_t QVTable::tapLast_ = 0, QVTable::tapCount_ = 0;

std::string settleAppName(const std::string& platform, const std::string& global,
                          const std::string& backup) {
  for (const std::string* name : {&platform, &global, &backup})
    if (!name->empty()) return *name;
  return "Quorvel Games";
}

void QVTable::setUp(engine::Runtime& rt) {
  rt_ = &rt;
  const auto& sys = rt.system();
  appName = settleAppName(sys.appName, common::appName, BackupAPPName);
  consoleLog.clear();
  connectConsoleLog();
  numSecs = 0;
  QVstartTime.reset();
  debugCounter_ = 0;
  tapLast_ = tapCount_ = 0;
  device = readDeviceFlags(sys);
  // Identifiers get their own stream: it never touches the model's draws, and it keeps moving,
  // so two identifiers made in one second differ.
  ids_.seed(rt.clock().fineTicks() ^ (static_cast<uint64_t>(rt.clock().wallSeconds()) << 20));
}

engine::Random& QVTable::generator() {
  if (rt_) return rt_->random();
  return fallback_;
}

bool QVTable::consoleShows() const { return DEBUG || lobal.has("isRHV") || device.isHTML5; }

void QVTable::console(const std::string& msg) {
  // Asked first, so a hidden console costs the runner no more than the question; the log's sinks
  // write the line out and keep it in consoleLog.
  if (consoleShows()) consoleLogger().info(msg);
  if (lobal.has("realuser") && consoleMessages && setObjectText)
    setObjectText(consoleMessages, msg);
}

void QVTable::console(double num) { console(str(num)); }

void consoleLine(const std::string& msg) { QV.console(msg); }

void QVTable::debug() {
  if (!(device.isSimulator || lobal.has("realuser"))) return;
  ++debugCounter_;
  console(str(debugCounter_));
}

void QVTable::debug(int64_t value) {
  if (!(device.isSimulator || lobal.has("realuser"))) return;
  debugCounter_ = value;
  console(str(debugCounter_));
}

void QVTable::debug(bool reset) {
  if (!reset) {
    debug();
    return;
  }
  if (!(device.isSimulator || lobal.has("realuser"))) return;
  debugCounter_ = 0;
}

bool QVTable::recognizeDeveloperTaps() {
  const int64_t now = rt_ ? rt_->now() : 0;
  const int64_t delta = now - tapLast_;
  console("delta: " + str(delta));
  const int64_t gap = device.isWindows.value_or(false) ? 300 : 120;
  tapCount_ = delta < gap ? tapCount_ + 1 : 1;
  tapLast_ = now;
  if (tapCount_ > 4) {
    tapCount_ = 0;
    std::string msg;
    if (lobal.has("realuser")) {
      lobal.remove("realuser");
      msg = "Goodbye, Chief Scientist.";
    } else {
      lobal.set("realuser", "chief-scientist");
      msg = "Welcome, Chief Scientist.";
    }
    alertOrLog("QVCS", msg);
    saveDefaults();
  }
  return true;
}

namespace {
bool absentOrFalse(const Json* v) {
  return !v || v->is_null() || (v->is_boolean() && !v->get<bool>());
}
} // namespace

void QVTable::ensureGlobal(const std::string& item, Json val,
                           const std::optional<std::string>& item2) {
  if (absentOrFalse(&val)) val = 0;
  if (!item2) {
    if (absentOrFalse(lobal.find(item))) lobal.set(item, std::move(val));
    return;
  }
  Json& entry = lobal[item];
  if (absentOrFalse(&entry)) entry = Json::object();
  if (!entry.is_object()) {
    // A list or a plain value under item cannot hold a named key.
    console("ensureGlobal: " + item + " is not a map");
    return;
  }
  auto it = entry.find(*item2);
  if (it == entry.end() || absentOrFalse(&*it)) entry[*item2] = std::move(val);
}

Json& QVTable::ensureTable(Json& tab, const std::string& first,
                           const std::optional<std::string>& second,
                           const std::optional<std::string>& third) {
  auto level = [](Json& t, const std::string& key) -> Json* {
    Json& v = t[key];
    if (absentOrFalse(&v)) v = Json::object();
    return v.is_object() ? &v : nullptr;
  };
  if (!tab.is_object()) tab = Json::object();
  Json* a = level(tab, first);
  if (a && second) {
    Json* b = level(*a, *second);
    if (b && third) level(*b, *third);
  }
  return tab;
}

// Kept apart from random: the model draws hundreds of times a game, and building this line
// inside it would cost every draw a larger frame.
[[gnu::cold, gnu::noinline]] int64_t QVTable::randomBelowOne(int64_t max) {
  console("random: bound " + str(max) + " is below 1; giving 1");
  return 1;
}

int64_t QVTable::random(int64_t max) {
  if (max < 1) [[unlikely]]
    return randomBelowOne(max);
  return generator().whole(max);
}

double QVTable::randomVariation(double mid, double variation) {
  const double f = variation < 1.01 ? variation : variation / 100;
  const double v = mid * f;
  const double spread = 2 * v;
  // random of a spread that is not whole: draw up to the next whole number, never above it.
  double draw;
  if (spread < 1) {
    draw = static_cast<double>(random(1));
  } else {
    const double top = std::ceil(spread);
    draw = static_cast<double>(random(static_cast<int64_t>(top)));
    if (draw > spread) draw = spread;
  }
  return mid + (draw - v);
}

Json& QVTable::shuffleArray(Json& array) {
  if (!array.is_array()) array = Json::array({array});
  return shuffleSequence(array);
}

std::string QVTable::fetchUID(const std::string& context) {
  const int64_t seconds = rt_ ? rt_->clock().wallSeconds() : 0;
  return makeUID(context, seconds, random(999));
}

std::string QVTable::fetchUID2(const std::string& context) {
  return ids_.fetchUID2(context, rt_ ? rt_->system().deviceId : "");
}

void QVTable::alertOrLog(const std::string& head, const std::string& msg) {
  if (alertHook)
    alertHook(head, msg);
  else
    console(head + ": " + msg);
}

bool QVTable::openURL(const std::string& url) {
  auto starts = [&](const char* prefix) {
    const std::string p = prefix;
    if (url.size() <= p.size()) return false;
    for (size_t i = 0; i < p.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(url[i])) != p[i]) return false;
    return true;
  };
  if (!starts("http://") && !starts("https://")) {
    console("openURL: refused, not an http or https address: " + url);
    return false;
  }
  for (unsigned char c : url)
    if (c < 0x20 || c == 0x7F) {
      console("openURL: refused, control character in the address");
      return false;
    }
  if (!browserHook) {
    console("openURL: no browser available for " + url);
    return false;
  }
  return browserHook(url);
}

bool QVTable::screenCapture() {
  if (!photoCapture || !photoCapture()) console("screenCapture: the screen could not be saved");
  return true;
}

// ---- screen lengths and the stopwatch

double QVTable::rat(double pixs) const {
  const double side = HEIGHT > WIDTH ? WIDTH : HEIGHT;
  return pixs * side / 1080;
}

double QVTable::scaleToFillScreen(double width, double height) const {
  return std::max(FULLWID / width, FULLHGT / height);
}

void QVTable::cancel(std::optional<engine::TimerId> tmr) {
  if (tmr && rt_) rt_->timers().cancel(*tmr);
}

void QVTable::startTimer() {
  numSecs = 0;
  if (!QVstartTime) QVstartTime = rt_ ? rt_->clock().wallSeconds() : 0;
}

int64_t QVTable::stopTimer() {
  if (QVstartTime)
    numSecs = (rt_ ? rt_->clock().wallSeconds() : 0) - *QVstartTime;
  else
    numSecs = 0;
  QVstartTime.reset();
  return numSecs;
}

} // namespace common

double rnd(double num, int dec) { return common::text::decimalPlaces(num, dec); }
