// The one error hook: exceptions caught at dispatch boundaries end up here.
#pragma once

#include <functional>
#include <string>

namespace engine {

struct ErrorInfo {
  std::string where;   // the dispatch boundary: "timer", "bus:calculateDecade", "tap", ...
  std::string message; // what() of the exception, or a fixed text for unknown ones
};

class ErrorHook {
public:
  using Handler = std::function<void(const ErrorInfo&)>;

  // Replaces the handler; without one, errors go to stderr.
  void set(Handler handler) { handler_ = std::move(handler); }
  void report(const ErrorInfo& info);
  int reported() const { return count_; }

  // Runs fn; an exception escaping it is reported and swallowed, so the loop goes on.
  // Returns false when fn threw.
  template <class Fn> bool guard(const char* where, Fn&& fn) {
    try {
      fn();
      return true;
    } catch (const std::exception& e) {
      report({where, e.what()});
    } catch (...) {
      report({where, "unknown exception"});
    }
    return false;
  }

private:
  Handler handler_;
  int count_ = 0;
  bool inHandler_ = false;
};

} // namespace engine
