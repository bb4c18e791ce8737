// Number, text and time formatting, URL and base64 codings, UTF-8.
#include "common/core/text.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "common/core/console.h"
#include "common/core/settings.h"

namespace common::text {

namespace {
// Stateless helpers that turn numbers, texts and times into display or wire form, working byte by
// byte and returning new values. Number formatters lean on the global str at the end of the file,
// which fixes how a double is spelled, and the clock formatters share twoDigits for their padding.
// Unusable input does not throw here: it gives a fallback, an empty optional or the input
// unchanged, and forceRange and getUTF8 also write a console line.
bool isSpace(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// Resumes after the inserted text, so replacing "\n" by "\r\n" does not find its own newline again
// and loop. `from` must not be empty, since an empty text matches at every position.
std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
  size_t pos = 0;
  while ((pos = s.find(from, pos)) != std::string::npos) {
    s.replace(pos, from.size(), to);
    pos += to.size();
  }
  return s;
}

// Line ends are widened first, so "\n" goes out as "%0D%0A". Spaces pass through the loop and
// become '+' at the end; a real '+' is by then "%2B", so the two stay distinct: "a b+c" gives
// "a+b%2Bc".
std::string percentEncode(const std::string& str, const char* keep) {
  static const char* const HEX = "0123456789ABCDEF";
  std::string s = replaceAll(str, "\n", "\r\n");
  std::string out;
  for (unsigned char c : s) {
    // strchr also matches the terminator of `keep`, so without the zero test a NUL byte would go
    // out unescaped.
    if (std::isalnum(c) || c == ' ' || (c != 0 && std::strchr(keep, c))) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += HEX[c >> 4];
      out += HEX[c & 15];
    }
  }
  for (char& c : out)
    if (c == ' ') c = '+';
  return out;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Two is the least width, not a limit: 5 gives "05" and 125 stays "125".
std::string twoDigits(int64_t v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02lld", static_cast<long long>(v));
  return buf;
}

} // namespace

// ---- numbers

namespace {
// 10^0 .. 10^22 are whole doubles held exactly, the very values pow gives for them; the rounding
// of every game draw need not pay for a pow call.
constexpr double POWERS_OF_TEN[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                    1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                    1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int EXACT_POWERS = static_cast<int>(std::size(POWERS_OF_TEN));
} // namespace

double decimalPlaces(double num, int places) {
  const double f =
      places >= 0 && places < EXACT_POWERS ? POWERS_OF_TEN[places] : std::pow(10.0, places);
  const double x = num * f;
  // Covers NaN, infinity and a product that overflows: the number comes back unrounded.
  if (!std::isfinite(x)) return num;
  return roundHalfUp(x) / f;
}

// The upper bound is tested first, so it wins if the bounds are crossed. NaN fails both tests and
// is returned as it is.
double forceRange(double val, double min, double max) {
  if (val > max) return max;
  if (val < min) return min;
  return val;
}

double forceRange(const Json& val, const Json& min, const Json& max) {
  auto read = [&](const Json& v) {
    if (v.is_number()) return v.get<double>();
    if (v.is_string()) {
      const std::string s = v.get<std::string>();
      char* end = nullptr;
      const double d = std::strtod(s.c_str(), &end);
      // strtod leaves `end` at the start when it read nothing. A numeric beginning is enough:
      // "12abc" counts as 12.
      if (end != s.c_str()) return d;
    }
    consoleLine("forceRange: " + str(v) + " is not a number");
    return 0.0;
  };
  return forceRange(read(val), read(min), read(max));
}

// Groups only the leading digits after the sign; a fraction, an exponent or "nan" is copied
// unchanged.
std::string commasNum(double num) {
  std::string s = str(num);
  size_t start = (!s.empty() && (s[0] == '-' || s[0] == '+')) ? 1 : 0;
  size_t end = start;
  while (end < s.size() && std::isdigit(static_cast<unsigned char>(s[end])))
    ++end;
  // Built afresh rather than by inserting into s: GCC's -O3 sees the inserts as overlapping
  // copies and warns.
  std::string out(s, 0, start);
  out.reserve(s.size() + (end - start) / 3);
  for (size_t i = start; i < end; ++i) {
    // Counts the digits still to come: in "1234567.5" commas fall before those with 6 and 3 left,
    // giving "1,234,567.5". The first digit is exempt, or "123456" would start with a comma.
    if (i > start && (end - i) % 3 == 0) out += ',';
    out += s[i];
  }
  out.append(s, end, std::string::npos);
  return out;
}

std::string plur(double num) { return num == 1 ? "" : "s"; }
std::string zero(double num) { return num == 0 ? "no" : str(num); }

// ---- texts

std::optional<std::vector<std::string>> split(const std::string& str, const std::string& pattern) {
  // An empty separator would match without moving `pos`, and the loop would not end.
  if (pattern.empty()) return std::nullopt;
  std::vector<std::string> out;
  size_t pos = 0;
  for (;;) {
    const size_t next = str.find(pattern, pos);
    // The rest is pushed even when empty, so there is at least one piece: "a,,b" gives "a", "",
    // "b", and an empty text gives one empty piece.
    if (next == std::string::npos) {
      out.push_back(str.substr(pos));
      return out;
    }
    out.push_back(str.substr(pos, next - pos));
    pos = next + pattern.size();
  }
}

std::string trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && isSpace(static_cast<unsigned char>(s[b])))
    ++b;
  while (e > b && isSpace(static_cast<unsigned char>(s[e - 1])))
    --e;
  return s.substr(b, e - b);
}

// The length counts bytes. Zero and negative lengths must leave before the cast to size_t, which
// would make them huge.
std::string trimString(const std::string& str, int64_t lnth) {
  if (lnth <= 0) return "";
  return str.substr(0,
                    static_cast<size_t>(std::min<int64_t>(lnth, static_cast<int64_t>(str.size()))));
}

// Escapes '-', '_', '.' and '~' as well, which url_encode keeps: "a-b" becomes "a%2Db" here.
std::string urlEncode(const std::string& str) { return percentEncode(str, ""); }
std::string url_encode(const std::string& str) { return percentEncode(str, "-_.~"); }

std::string url_decode(const std::string& str) {
  std::string out;
  for (size_t i = 0; i < str.size(); ++i) {
    if (str[i] == '+') {
      // Must be decided on the raw text: a '+' that comes out of "%2B" is not looked at again.
      out += ' ';
    } else if (str[i] == '%' && i + 2 < str.size() && hexValue(str[i + 1]) >= 0 &&
               hexValue(str[i + 2]) >= 0) {
      out += static_cast<char>(hexValue(str[i + 1]) * 16 + hexValue(str[i + 2]));
      i += 2;
    } else {
      // An incomplete or non-hex escape such as "%2G" stays as written.
      out += str[i];
    }
  }
  // Runs after decoding so that line ends sent as "%0D%0A" are folded too.
  return replaceAll(out, "\r\n", "\n");
}

// Brackets are matched by depth, so "a<b<i>>c" gives "ac". A '<' that is never balanced is kept as
// text and the scan resumes one byte later, so "a < b <i>c" still loses its "<i>".
std::string stripHTML(const std::string& strng) {
  std::string out;
  size_t i = 0;
  while (i < strng.size()) {
    if (strng[i] == '<') {
      int depth = 0;
      size_t j = i;
      for (; j < strng.size(); ++j) {
        if (strng[j] == '<')
          ++depth;
        else if (strng[j] == '>' && --depth == 0)
          break;
      }
      if (j < strng.size()) {
        i = j + 1;
        continue;
      }
    }
    out += strng[i++];
  }
  return out;
}

// Tests ASCII letters only, so bytes of multi-byte characters do not match.
std::optional<size_t> isUpper(const std::string& str) {
  for (size_t i = 0; i < str.size(); ++i)
    if (str[i] >= 'A' && str[i] <= 'Z') return i + 1;
  return std::nullopt;
}

std::optional<std::string> getUTF8(int64_t num) {
  if (num < 0 || (num >= 55296 && num <= 57343) || num >= 1114112) {
    consoleLine("Bad Unicode code point: " + str(num) + ".");
    return std::nullopt;
  }
  const uint32_t c = static_cast<uint32_t>(num);
  std::string out;
  // The lead byte takes the high bits and each following byte six more: 233 gives C3 A9, 8364
  // gives E2 82 AC.
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

std::string Safe(const Json& arr, const Json& idx1, const std::string& idx2) {
  const std::string fallback = idx2 == "image" ? "default_icon.png" : "[...]";
  const Json* row = nullptr;
  if (idx1.is_number())
    row = byNumber(arr, idx1.get<int64_t>());
  else if (idx1.is_string() && arr.is_object() && arr.contains(idx1.get<std::string>()))
    row = &arr[idx1.get<std::string>()];
  // A missing row, a row that is not a map, an absent field and a null one all end in the same
  // fallback.
  if (!row || !row->is_object()) return fallback;
  auto it = row->find(idx2);
  if (it == row->end() || it->is_null()) return fallback;
  const std::string s = str(*it);
  // Only an empty text falls back here; false and 0 show as "false" and "0".
  return s.empty() ? fallback : s;
}

// ---- time

std::string secondsToClock(double sSeconds) {
  if (sSeconds == 0) return "00:00:00";
  const int64_t h = static_cast<int64_t>(std::floor(sSeconds / 3600));
  const int64_t m = static_cast<int64_t>(std::floor(sSeconds / 60 - static_cast<double>(h) * 60));
  const int64_t s = static_cast<int64_t>(
      std::floor(sSeconds - static_cast<double>(h) * 3600 - static_cast<double>(m) * 60));
  return twoDigits(h) + ":" + twoDigits(m) + ":" + twoDigits(s);
}

// Leading units that are zero are left out, and minutes are padded only from ten minutes up: 5
// gives "5", 65 "1:05", 605 "10:05", 3725 "01:02:05".
std::string sec2HMS(const Json& sSeconds) {
  if (!sSeconds.is_number()) return "0";
  const double d = sSeconds.get<double>();
  if (d == 0 || !std::isfinite(d)) return "0";
  const int64_t total = static_cast<int64_t>(std::floor(d));
  const int64_t h = total / 3600, m = (total % 3600) / 60, s = total % 60;
  std::string out;
  if (total >= 3600) out += twoDigits(h) + ":";
  if (total >= 600)
    out += twoDigits(m) + ":";
  else if (total >= 60)
    out += std::to_string(m) + ":";
  out += total >= 10 ? twoDigits(s) : std::to_string(s);
  return out;
}

// Minutes are not carried into hours: 3725 gives "62:05".
std::string convertToTime(double num) {
  const int64_t m = static_cast<int64_t>(std::floor(num / 60));
  const int64_t s = static_cast<int64_t>(std::floor(std::fmod(num, 60)));
  return twoDigits(m) + ":" + twoDigits(s);
}

} // namespace common::text

// NaN and infinities are spelled by hand because printf's wording varies between C libraries.
// Fourteen digits hide binary noise: 0.1 + 0.2 reads "0.3".
std::string str(double value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.14g", value);
  return buf;
}
std::string str(const std::string& value) { return value; }
std::string str(const char* value) { return value ? value : ""; }
// Numbers pass through double, so 3 and 3.0 both read "3". Null reads "nil", and lists and maps
// become JSON text.
std::string str(const common::Json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number()) return str(value.get<double>());
  if (value.is_boolean()) return value.get<bool>() ? "true" : "false";
  if (value.is_null()) return "nil";
  return common::encodeJson(value);
}
