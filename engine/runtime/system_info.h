// System information: real values on Linux, replaceable in tests.
#pragma once

#include <string>

namespace engine {

struct SystemInfo {
  std::string platform = "linux"; // "android", "ios", "win32", "macos", "linux", ...
  std::string platformVersion;
  std::string environment = "device"; // "simulator" in the developers' desktop mode
  std::string model;
  std::string manufacturer;
  std::string architecture;
  std::string deviceId;
  std::string appName = "Velbora";
  std::string appVersion = "1.23";
  std::string language = "en"; // the preferred language: "zh"
  std::string locale = "en";   // the whole locale identifier: "zh_TW"
  int pixelWidth = 0;
  int pixelHeight = 0;

  bool isSimulator() const { return environment == "simulator"; }

  // Reads the running machine: uname, the machine id, the locale.
  static SystemInfo detect();
};

// The locale identifier of an environment value such as "zh_TW.UTF-8@stroke": "zh_TW" (the
// encoding and modifier dropped); nothing for "", "C" and "POSIX".
std::string localeFromEnvironment(const std::string& value);

} // namespace engine
