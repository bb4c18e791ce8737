// Device flags read once from the system information, and the density table.
#pragma once

#include <optional>
#include <string>

namespace engine {
struct SystemInfo;
}

namespace common {

struct DeviceFlags {
  bool isHTML5 = false;
  bool isSimulator = false;
  bool isTall = false;
  std::optional<bool> isWindows; // absent unless the platform is Windows
  std::optional<bool> isMac;
  bool isApple = false, isIOS = false;
  bool is_iPhone = false, is_X = false, is_iPad = false;
  bool isAndroid = false, isGoogle = false;
  bool isKindleFire = false, isNook = false;
  double dpi = 326;
  int width = 0, height = 0; // pixels
  std::string model;         // kept for the density lookup
};

DeviceFlags readDeviceFlags(const engine::SystemInfo& info);
// The density table by model and long side in pixels; nothing for an unknown model.
std::optional<double> densityFor(const std::string& model, int longSide);

extern common::DeviceFlags device;
} // namespace common

// The screen's pixel density: the stored setting PPI (outside the simulator), else the table.
// A result is stored in lobal PPI (not saved) and in device.dpi.
std::optional<double> QVgetDeviceDPI();
