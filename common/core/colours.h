// Colour conversions between hex texts ("rrggbb") and channel lists, in 0..1 or 0..255. A
// missing channel counts 0; a hex group that does not read as hex counts 0.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace common {

using RGBA = std::array<double, 4>; // red, green, blue, alpha in 0..1
using RGB = std::array<double, 3>;

namespace colours {
bool isDark(const std::vector<double>& tcol);
bool isDark(const std::string& hex);
RGBA convHexColor(const std::optional<std::string>& hex = std::nullopt,
                  std::optional<double> alp = std::nullopt);
RGBA hColSet(const std::optional<std::string>& hex = std::nullopt,
             std::optional<double> alp = std::nullopt);
RGB getColor(const std::vector<double>& arr);
RGBA convRGBColor(const std::vector<double>& rgb, std::optional<double> alp = std::nullopt);
std::string convDecimal2HexColor(const std::vector<double>& decimset);
RGB getAntiAlias(const std::vector<double>& color1, const std::vector<double>& colorb);
std::string ensureColorHex(const std::string& hnum);
} // namespace colours
} // namespace common
