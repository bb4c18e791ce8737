// Device flags from the system information, and the density table.
#include "common/core/device.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <vector>

#include "common/core/settings.h"
#include "engine/runtime/ascii.h"
#include "engine/runtime/system_info.h"

using common::device;
using common::lobal;

namespace common {
// Starts with the header's defaults. readDeviceFlags returns a new struct and does not write here,
// so the caller has to assign it before QVgetDeviceDPI; with an empty model the density table
// finds nothing.
common::DeviceFlags device;

namespace {
bool startsWith(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }
bool contains(const std::string& s, const char* p) { return s.find(p) != std::string::npos; }
// The engine names platforms in lower case ("win32", "macos").
bool containsNoCase(const std::string& s, const std::string& p) {
  return engine::asciiLower(s).find(engine::asciiLower(p)) != std::string::npos;
}

// The first number in a text ("iPhone10,3" gives 10), or nothing.
std::optional<long> firstNumber(const std::string& s) {
  // The cast matters because isdigit is undefined for negative char values, which bytes above 127
  // can be. strtol stops at the first non-digit.
  for (size_t i = 0; i < s.size(); ++i)
    if (std::isdigit(static_cast<unsigned char>(s[i])))
      return std::strtol(s.c_str() + i, nullptr, 10);
  return std::nullopt;
}

// Densities of one model by the screen's long side in pixels; the fallback serves a known model
// with a side that is not listed.
struct DensityRow {
  std::map<int, double> byLongSide;
  double fallback;
};

const std::map<std::string, DensityRow>& densityTable() {
  static const std::map<std::string, DensityRow> table = {
      {"iPhone", {{{1136, 326}, {960, 326}, {1334, 326}, {1920, 326}}, 326}},
      {"iPad", {{{1024, 163}, {2048, 264}, {2732, 264}}, 324}},
      {"iPod", {{{480, 163}}, 163}},
      {"Nexus", {{{2560, 515}, {2048, 288}, {1920, 445}, {1280, 318}}, 445}},
      {"Nexus 6P", {{{2560, 515}}, 515}},
      {"Nexus 6", {{{2560, 493}}, 493}},
      {"Nexus 10", {{{2560, 300}}, 300}},
      {"Nexus 5", {{{1920, 445}}, 445}},
      {"Nexus 5X", {{{1920, 424}}, 424}},
      {"Nexus 7", {{{1920, 323}}, 323}},
      {"Nexus 4", {{{1280, 318}}, 318}},
      {"Nexus 9", {{{2048, 288}}, 288}},
      {"Galaxy",
       {{{800, 233}, {480, 176}, {1024, 169}, {1280, 306}, {1920, 432}, {2560, 577}}, 306}},
      {"Galaxy Tab",
       {{{800, 233}, {480, 176}, {1024, 169}, {1280, 306}, {1920, 432}, {2560, 577}}, 306}},
      {"Kindle Fire", {{{1024, 326}}, 323}},
      {"Nook", {{{1920, 256}, {1440, 243}}, 256}},
      {"KFTT", {{{1024, 170}, {1280, 256}, {1920, 323}, {2560, 339}}, 323}},
      {"KFJWI", {{{1920, 323}}, 323}},
  };
  return table;
}
} // namespace

DeviceFlags readDeviceFlags(const engine::SystemInfo& info) {
  DeviceFlags d;
  d.isHTML5 = info.environment == "html5" || info.environment == "browser";
  d.isSimulator = info.environment == "simulator";
  d.width = info.pixelWidth;
  d.height = info.pixelHeight;
  d.model = info.model;
  // The width test avoids a division by zero. A screen 1080 wide and 1920 high gives 1.78 and is
  // tall; turned to landscape it gives 0.56 and is not.
  d.isTall = info.pixelWidth > 0 && static_cast<double>(info.pixelHeight) / info.pixelWidth > 1.5;
  // Only the first three letters are compared, so a name that merely contains "win", such as
  // "darwin", does not match.
  const bool windows = containsNoCase(info.platform.substr(0, 3), "win");
  if (windows)
    d.isWindows = true;
  else if (containsNoCase(info.platform, "mac"))
    d.isMac = true;

  const std::string& model = info.model;
  if (windows) {
    d.dpi = 326;
  }
  if (startsWith(model, "iP")) {
    d.isApple = d.isIOS = true;
    // A model starting with "iP" that is no iPad counts as an iPhone, iPod included.
    d.is_iPhone = contains(info.architecture, "iPhone") || !startsWith(model, "iPad");
    if (contains(info.architecture, "iPhone")) {
      const auto n = firstNumber(info.architecture);
      // "iPhone10,3" gives 10 and sets the flag, "iPhone9,1" gives 9 and does not; without a
      // number it stays false.
      d.is_X = n && *n > 9;
    }
    d.dpi = info.pixelWidth < 1400 ? 326 : 401;
    if (startsWith(model, "iPad")) {
      d.is_iPad = true;
      d.dpi = info.pixelWidth < 1100 ? 132 : 264;
    }
  } else if (!windows) {
    // Google is assumed first and withdrawn below for Kindle Fire and Nook.
    d.isAndroid = d.isGoogle = true;
    if (model == "Kindle Fire" || info.manufacturer == "Amazon") {
      d.isKindleFire = true;
      d.isGoogle = false;
    }
    if (startsWith(model, "Nook") || startsWith(model, "BNRV")) {
      d.isNook = true;
      d.isGoogle = false;
    }
    // The system information carries no display density; 326 as for an unknown one.
    d.dpi = 326;
  }
  return d;
}

// The model must match a key exactly. An iPad with long side 2048 gives 264; with an unlisted 2000
// it gives the fallback 324.
std::optional<double> densityFor(const std::string& model, int longSide) {
  const auto& table = densityTable();
  auto row = table.find(model);
  if (row == table.end()) return std::nullopt;
  auto it = row->second.byLongSide.find(longSide);
  return it != row->second.byLongSide.end() ? it->second : row->second.fallback;
}

} // namespace common

std::optional<double> QVgetDeviceDPI() {
  // In the simulator the stored value is passed over and the table is asked each time. A stored
  // value that is not a number also falls through to the table.
  if (!device.isSimulator && lobal.has("PPI")) {
    const common::Json* v = lobal.find("PPI");
    if (v->is_number()) return v->get<double>();
  }
  // Taking the larger side makes the look-up independent of the screen's orientation.
  const auto r = common::densityFor(device.model, std::max(device.width, device.height));
  // An unknown model leaves both the setting PPI and device.dpi as they were.
  if (!r) return std::nullopt;
  lobal.set("PPI", *r);
  device.dpi = *r;
  return r;
}
