// Linux system information.
#include "engine/runtime/system_info.h"

#include <cstdlib>
#include <sys/utsname.h>

#include "engine/runtime/files.h"

namespace engine {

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
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    if (v && *v && std::string(v) != "C" && std::string(v) != "POSIX") {
      std::string lang(v);
      info.language = lang.substr(0, lang.find_first_of("_.@"));
      break;
    }
  }
  return info;
}

} // namespace engine
