// Linux system information.
#include "engine/runtime/system_info.h"

#include <cstdlib>
#include <sys/utsname.h>

#include "engine/runtime/files.h"

namespace engine {

// Fills a SystemInfo from uname, the machine id file and the locale variables; a source that fails
// or yields nothing leaves the struct's defaults standing.
SystemInfo SystemInfo::detect() {
  SystemInfo info;
  struct utsname u {};
  if (uname(&u) == 0) {
    info.platformVersion = u.release;
    info.architecture = u.machine;
    info.model = std::string(u.sysname) + " " + u.machine;
  }
  info.manufacturer = "PC";
  if (auto id = readFile("/etc/machine-id")) {
    std::string s = *id;
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
      s.pop_back();
    info.deviceId = s;
  }
  // The first variable that yields a locale wins: LC_ALL=C is passed over, so LANG=zh_TW.UTF-8
  // still gives locale zh_TW and language zh.
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    const std::string locale = localeFromEnvironment(v ? v : "");
    if (!locale.empty()) {
      info.locale = locale;
      info.language = locale.substr(0, locale.find('_'));
      break;
    }
  }
  return info;
}

std::string localeFromEnvironment(const std::string& value) {
  // Without a '.' or '@' the search gives npos, and substr keeps the whole value.
  const std::string id = value.substr(0, value.find_first_of(".@"));
  if (id == "C" || id == "POSIX") return "";
  return id;
}

} // namespace engine
