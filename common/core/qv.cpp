// The utility table's set-up, console log, settings helpers, the die and the identifiers.
#include "common/core/qv.h"

#include <cctype>
#include <cmath>
#include <cstdio>

#include "common/core/console_log.h"
#include "common/core/device.h"
#include "common/core/diagnostics/app_flags.h"
#include "common/core/settings.h"
#include "engine/runtime/runtime.h"

common::QVTable QV;
bool DEBUG = true;
int64_t numSecs = 0;
std::optional<int64_t> QVstartTime;

namespace common {

QVTable::QVTable() : fallback_(0), idRandom_(0) {}

std::string settleAppName(const std::string& platform, const std::string& global,
                          const std::string& backup) {
  for (const std::string* name : {&platform, &global, &backup})
    if (!name->empty()) return *name;
  return "Quorvel Games";
}

void QVTable::setUp(engine::Runtime& rt) {
  rt_ = &rt;
  const auto& sys = rt.system();
  appName = settleAppName(sys.appName, ::appName, BackupAPPName);
  consoleLog.clear();
  connectConsoleLog();
  numSecs = 0;
  QVstartTime.reset();
  debugCounter_ = 0;
  tapLast_ = tapCount_ = 0;
  forgetNotes();
  device = readDeviceFlags(sys);
  // Identifiers get their own stream: it never touches the model's draws, and it keeps moving,
  // so two identifiers made in one second differ.
  idRandom_.seed(rt.clock().fineTicks() ^ (static_cast<uint64_t>(rt.clock().wallSeconds()) << 20));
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

std::string makeUID(const std::string& context, int64_t seconds, int64_t draw) {
  return context + std::to_string(seconds) + str(QV.decimalPlaces(static_cast<double>(draw), 0));
}

std::string QVTable::fetchUID(const std::string& context) {
  const int64_t seconds = rt_ ? rt_->clock().wallSeconds() : 0;
  return makeUID(context, seconds, random(999));
}

namespace {
const char* const UID2_SYMBOLS = "!#$%&*_-QWERTYUIOPASDFGHJKLZXCVBNMqwertyuiopasdfghjklzxcvbnm";
}

std::string QVTable::fetchUID2(const std::string& context) {
  const std::string id = rt_ ? rt_->system().deviceId : "";
  const std::string part = id.size() > 6 ? id.substr(6, 4) : "";
  std::string sym;
  for (int i = 0; i < 6; ++i)
    sym += UID2_SYMBOLS[idRandom_.whole(60) - 1];
  return context + sym.substr(0, 3) + part + sym.substr(3, 3);
}

int64_t QVTable::idDraw(int64_t max) { return idRandom_.whole(max < 1 ? 1 : max); }

std::string QVTable::uuid() {
  static const char* const PATTERN = "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx";
  static const char* const HEX = "0123456789abcdef";
  std::string out;
  for (const char* p = PATTERN; *p; ++p) {
    if (*p == 'x')
      out += HEX[idRandom_.whole(16) - 1];
    else if (*p == 'y')
      out += HEX[7 + idRandom_.whole(4)];
    else
      out += *p;
  }
  return out;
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

} // namespace common

double rnd(double num, int dec) { return QV.decimalPlaces(num, dec); }

std::string str(double value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.14g", value);
  return buf;
}
std::string str(const std::string& value) { return value; }
std::string str(const char* value) { return value ? value : ""; }
std::string str(const common::Json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number()) return str(value.get<double>());
  if (value.is_boolean()) return value.get<bool>() ? "true" : "false";
  if (value.is_null()) return "nil";
  return common::encodeJson(value);
}
