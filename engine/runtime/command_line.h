// A small parser for "--name value" and "--flag" command lines.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class CommandLine {
public:
  // flags: the names that take no value ("headless", "simulator", ...). Everything else
  // starting with "--" takes the next argument; a repeated option keeps every value.
  CommandLine(int argc, const char* const* argv, const std::vector<std::string>& flags);

  bool has(const std::string& name) const { return values_.count(name) != 0; }
  std::optional<std::string> value(const std::string& name) const;
  std::vector<std::string> values(const std::string& name) const;
  // A value that does not read as a whole number is an error, not a silent default.
  std::optional<long long> integer(const std::string& name) const;
  const std::vector<std::string>& errors() const { return errors_; }
  const std::vector<std::string>& positional() const { return positional_; }

private:
  std::map<std::string, std::vector<std::string>> values_;
  std::vector<std::string> positional_;
  mutable std::vector<std::string> errors_;
};

} // namespace engine
