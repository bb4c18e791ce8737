// Command-line helpers shared by the executables: whole and real numbers read strictly in
// decimal within a range, and one way to answer --help and bad input.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>

namespace engine::cli {

// A decimal whole number from min to max: no sign for min >= 0, no spaces, no other base;
// nullopt for anything else, including a number past the range of the type.
std::optional<int64_t> wholeNumber(const std::string& text, int64_t min, int64_t max);
std::optional<uint64_t> unsignedNumber(const std::string& text, uint64_t max = UINT64_MAX);
// A finite number from min to max, written in decimal (an exponent is allowed).
std::optional<double> realNumber(const std::string& text, double min, double max);

// Checks for options read as text and converted after the parse with the functions above.
CLI::Validator whole(int64_t min, int64_t max);
CLI::Validator unsignedWhole(uint64_t max = UINT64_MAX);
CLI::Validator real(double min, double max);

// Parses the arguments. --help prints the options to stdout and gives 0; an unknown option or
// a bad value prints "NAME: what is wrong" and the options to stderr and gives 2; nullopt when
// the run goes on.
std::optional<int> parse(CLI::App& app, int argc, const char* const* argv);

} // namespace engine::cli
