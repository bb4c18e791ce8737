// Strict number reading and the common answer to --help and bad arguments.
#include "engine/runtime/command_line.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

namespace engine::cli {

namespace {

// Reads numbers strictly and turns command-line trouble into exit codes. decimal() does the
// reading, the three number functions add the range, and the validators call those same functions,
// so a text that passes the check also converts later with the same bounds. parse() runs the app
// and returns a code only when the program should stop.
template <class T> std::optional<T> decimal(const std::string& text) {
  // from_chars takes a leading '-' for signed types only and never a '+' or a space.
  T out{};
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, out);
  // from_chars stops at the first character it cannot use, so "12x" reads 12 with p short of the
  // end and is refused here.
  if (text.empty() || ec != std::errc() || p != end) return std::nullopt;
  return out;
}

// %g keeps six significant digits, so a bound of 1234567 shows as 1.23457e+06 in the message; the
// check itself uses the exact value.
std::string text(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

} // namespace

std::optional<int64_t> wholeNumber(const std::string& text, int64_t min, int64_t max) {
  auto v = decimal<int64_t>(text);
  if (!v || *v < min || *v > max) return std::nullopt;
  return v;
}

std::optional<uint64_t> unsignedNumber(const std::string& text, uint64_t max) {
  auto v = decimal<uint64_t>(text);
  if (!v || *v > max) return std::nullopt;
  return v;
}

std::optional<double> realNumber(const std::string& text, double min, double max) {
  auto v = decimal<double>(text);
  // from_chars also reads "inf" and "nan", and a NaN would pass both range comparisons, as each is
  // false for it.
  if (!v || !std::isfinite(*v) || *v < min || *v > max) return std::nullopt;
  return v;
}

CLI::Validator whole(int64_t min, int64_t max) {
  const std::string want =
      "wants a whole number from " + std::to_string(min) + " to " + std::to_string(max);
  // An empty string tells CLI11 that the value is accepted. The captures are copies because the
  // validator outlives this call.
  return CLI::Validator(
      [=](std::string& s) {
        return wholeNumber(s, min, max) ? std::string() : want + ", not \"" + s + "\"";
      },
      "");
}

CLI::Validator unsignedWhole(uint64_t max) {
  const std::string want = "wants a whole number from 0 to " + std::to_string(max);
  return CLI::Validator(
      [=](std::string& s) {
        return unsignedNumber(s, max) ? std::string() : want + ", not \"" + s + "\"";
      },
      "");
}

CLI::Validator real(double min, double max) {
  const std::string want = "wants a number from " + text(min) + " to " + text(max);
  return CLI::Validator(
      [=](std::string& s) {
        return realNumber(s, min, max) ? std::string() : want + ", not \"" + s + "\"";
      },
      "");
}

std::optional<int> parse(CLI::App& app, int argc, const char* const* argv) {
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    // CallForHelp derives from ParseError, so its handler has to stand first or --help would end
    // as an error with 2.
    std::fputs(app.help().c_str(), stdout);
    return 0;
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr, "%s: %s\n%s", app.get_name().c_str(), e.what(), app.help().c_str());
    return 2;
  }
  return std::nullopt;
}

} // namespace engine::cli
