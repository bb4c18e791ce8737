// App lifecycle events: start, suspend, resume, exit.
#pragma once

#include <functional>
#include <vector>

#include "engine/runtime/errors.h"

namespace engine {

enum class AppEvent { start, suspend, resume, exit };

class Lifecycle {
public:
  explicit Lifecycle(ErrorHook& errors) : errors_(errors) {}
  void add(std::function<void(AppEvent)> fn) { listeners_.push_back(std::move(fn)); }
  void dispatch(AppEvent e) {
    // The size is read anew each round, so a listener added during the dispatch also gets this
    // event.
    for (size_t i = 0; i < listeners_.size(); ++i) {
      // A copy, since an add from inside the listener may reallocate the vector and move the
      // running function.
      auto fn = listeners_[i];
      errors_.guard("lifecycle", [&] { fn(e); });
    }
  }

private:
  ErrorHook& errors_;
  std::vector<std::function<void(AppEvent)>> listeners_;
};

} // namespace engine
