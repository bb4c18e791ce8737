// Colour conversions: hex texts and channel lists in 0..1 or 0..255.
#include "common/core/colours.h"

#include <cmath>

namespace common::colours {

namespace {
// A two-digit group read as hex; a group that does not read as hex, or is missing, counts 0.
double hexPair(const std::string& hex, size_t at) {
  // A group cut short is read from the digit it has: "f" at the end of the text counts 15, not
  // 240. One unreadable character makes the whole group 0.
  if (at >= hex.size()) return 0;
  const std::string pair = hex.substr(at, 2);
  int v = 0;
  for (char c : pair) {
    int d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else
      return 0;
    v = v * 16 + d;
  }
  return v;
}
double channel(const std::vector<double>& c, size_t i) { return i < c.size() ? c[i] : 0; }
} // namespace

bool isDark(const std::vector<double>& tcol) {
  // A list with fewer than three channels is never dark, so the fixed indices below stay in range.
  if (tcol.size() < 3) return false;
  int count = 0;
  for (size_t i = 0; i < 3; ++i)
    if (tcol[i] < 0.6) ++count;
  // Blue has no upper limit here: {0, 0, 1} has two low channels and is dark, while {0.95, 0, 0}
  // also has two but fails on red.
  return count >= 2 && tcol[0] < 0.9 && tcol[1] < 0.9;
}

bool isDark(const std::string& hex) {
  const double r = hexPair(hex, 0), g = hexPair(hex, 2), b = hexPair(hex, 4);
  // Each comparison adds 0 or 1. These limits are on the 0..255 scale, and 80 is about 0.31, so
  // this overload is stricter than the 0.6 of the list overload.
  const int count = (r < 80) + (g < 80) + (b < 80);
  return count >= 2 && r < 229 && g < 229;
}

RGBA convHexColor(const std::optional<std::string>& hex, std::optional<double> alp) {
  // Without a hex text the result is opaque black, and alp is ignored.
  if (!hex) return {0, 0, 0, 1};
  return {hexPair(*hex, 0) / 255, hexPair(*hex, 2) / 255, hexPair(*hex, 4) / 255, alp.value_or(1)};
}

RGBA hColSet(const std::optional<std::string>& hex, std::optional<double> alp) {
  return convHexColor(hex, alp);
}

RGB getColor(const std::vector<double>& arr) {
  return {channel(arr, 0), channel(arr, 1), channel(arr, 2)};
}

RGBA convRGBColor(const std::vector<double>& rgb, std::optional<double> alp) {
  return {channel(rgb, 0) / 255, channel(rgb, 1) / 255, channel(rgb, 2) / 255, alp.value_or(1)};
}

std::string convDecimal2HexColor(const std::vector<double>& decimset) {
  static const char* const HEX = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < 3; ++i) {
    double v = std::trunc(channel(decimset, i) * 255);
    // Written as a negated comparison so that NaN becomes 0 too; casting NaN to int below would be
    // undefined.
    if (!(v >= 0)) v = 0;
    if (v > 255) v = 255;
    const int n = static_cast<int>(v);
    if (n >= 16) out += HEX[n >> 4];
    out += HEX[n & 15];
  }
  return out;
}

RGB getAntiAlias(const std::vector<double>& color1, const std::vector<double>& colorb) {
  return {(channel(color1, 0) + channel(colorb, 0)) / 2,
          (channel(color1, 1) + channel(colorb, 1)) / 2,
          (channel(color1, 2) + channel(colorb, 2)) / 2};
}

std::string ensureColorHex(const std::string& hnum) {
  std::string s = hnum;
  for (char& c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) c = 'F';
  // Taken after the replacement above, so the padding is itself a valid digit: "12G" becomes "12F"
  // and then "12FFFF". An empty text gives "FFFFFF". Lengths 6 and 8 pass unchanged.
  const char last = s.empty() ? 'F' : s.back();
  if (s.size() < 6)
    s.append(6 - s.size(), last);
  else if (s.size() == 7)
    s += last;
  else if (s.size() > 8)
    s.resize(8);
  return s;
}

} // namespace common::colours
