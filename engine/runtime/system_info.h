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
  std::string language = "en";
  int pixelWidth = 0;
  int pixelHeight = 0;

  bool isSimulator() const { return environment == "simulator"; }

  // Reads the running machine: uname, the machine id, the locale.
  static SystemInfo detect();
};

} // namespace engine
