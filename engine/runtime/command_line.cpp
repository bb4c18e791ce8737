// Command-line parsing.
#include "engine/runtime/command_line.h"

#include <algorithm>
#include <charconv>

namespace engine {

CommandLine::CommandLine(int argc, const char* const* argv, const std::vector<std::string>& flags) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a.rfind("--", 0) != 0 || a.size() == 2) {
      positional_.push_back(a);
      continue;
    }
    std::string name = a.substr(2);
    std::string inlineValue;
    bool hasInline = false;
    if (auto eq = name.find('='); eq != std::string::npos) {
      inlineValue = name.substr(eq + 1);
      name = name.substr(0, eq);
      hasInline = true;
    }
    if (std::find(flags.begin(), flags.end(), name) != flags.end()) {
      values_[name].push_back("");
    } else if (hasInline) {
      values_[name].push_back(inlineValue);
    } else if (i + 1 < argc) {
      values_[name].push_back(argv[++i]);
    } else {
      errors_.push_back("option --" + name + " needs a value");
    }
  }
}

std::optional<std::string> CommandLine::value(const std::string& name) const {
  auto it = values_.find(name);
  if (it == values_.end() || it->second.empty()) return std::nullopt;
  return it->second.back();
}

std::vector<std::string> CommandLine::values(const std::string& name) const {
  auto it = values_.find(name);
  return it == values_.end() ? std::vector<std::string>{} : it->second;
}

std::optional<long long> CommandLine::integer(const std::string& name) const {
  auto v = value(name);
  if (!v) return std::nullopt;
  long long out = 0;
  auto [p, ec] = std::from_chars(v->data(), v->data() + v->size(), out);
  if (ec != std::errc() || p != v->data() + v->size()) {
    errors_.push_back("option --" + name + " wants a whole number, not \"" + *v + "\"");
    return std::nullopt;
  }
  return out;
}

} // namespace engine
