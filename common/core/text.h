// Number, text and time formatting, URL and base64 codings, UTF-8: pure functions, byte by
// byte. QV's members of the same names forward here; code that needs only these includes
// this header alone.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

namespace common {

using Json = nlohmann::json;

// Nearest whole number, an exact half going up (towards positive infinity): the rounding of
// decimalPlaces. x - floor(x) is exact, unlike floor(x + 0.5), which rounds
// 0.49999999999999994 up. Inline, since the model rounds with it on its per-decade path.
inline double roundHalfUp(double x) {
  double r = std::floor(x);
  if (x - r >= 0.5) r += 1;
  return r;
}

namespace text {

// ---- numbers
double decimalPlaces(double num, int places = 2);
double forceRange(double val, double min, double max);
// Digit texts count as numbers; anything else counts 0, with a console line.
double forceRange(const Json& val, const Json& min, const Json& max);
std::string commasNum(double num);
std::string plur(double num);
std::string zero(double num);

// ---- texts
// Literal separator; nothing for the empty separator.
std::optional<std::vector<std::string>> split(const std::string& str, const std::string& pattern);
std::string trim(const std::string& s);
std::string trimString(const std::string& str, int64_t lnth);
std::string urlEncode(const std::string& str);
std::string url_encode(const std::string& str);
std::string url_decode(const std::string& str);
std::string stripHTML(const std::string& strng);
std::optional<size_t> isUpper(const std::string& str); // position from 1
// base64 in the URL alphabet ("-" and "_"), padded with "=" unless pad is false.
std::string encode64(const std::string& data, bool pad = true);
// Characters outside the URL alphabet are dropped before decoding.
std::string decode64(const std::string& data);
// The UTF-8 bytes of a code point; nothing (and a console line) for surrogates and values
// beyond the last code point.
std::optional<std::string> getUTF8(int64_t num);
// arr[idx1][idx2] when it has a non-empty text form, else "[...]" ("default_icon.png" for
// an image). idx1 is a key or a position from 1.
std::string Safe(const Json& arr, const Json& idx1, const std::string& idx2);

// ---- time
std::string secondsToClock(double sSeconds);
std::string sec2HMS(const Json& sSeconds);
std::string convertToTime(double num);

} // namespace text
} // namespace common

// The text form of a value: whole numbers without a point, others with up to 14 significant
// digits, booleans as "true"/"false".
std::string str(double value);
std::string str(const std::string& value);
std::string str(const char* value);
std::string str(const common::Json& value);
template <class T>
requires std::is_arithmetic_v<T> &&(!std::is_same_v<T, double>)std::string str(T value) {
  if constexpr (std::is_same_v<T, bool>)
    return value ? "true" : "false";
  else
    return str(static_cast<double>(value));
}
