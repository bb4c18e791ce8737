// The global event bus: listeners by name, synchronous dispatch in registration order.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/runtime/errors.h"
#include "engine/runtime/event.h"

namespace engine {

using ListenerId = uint64_t;

// A listener returns true when it handled the event, false for "nothing".
using Listener = std::function<bool(const Event&)>;

class EventBus {
public:
  explicit EventBus(ErrorHook& errors) : errors_(errors) {}

  ListenerId addEventListener(const std::string& name, Listener fn);
  // Harmless for an unknown or already removed id; a listener removed during a dispatch
  // is not called after its removal.
  bool removeEventListener(ListenerId id);
  // Calls every listener registered for the name when the dispatch starts, in order.
  // Returns true when any listener returned true.
  bool dispatchEvent(const Event& event);
  size_t listenerCount(const std::string& name) const;

private:
  struct Entry {
    ListenerId id;
    std::shared_ptr<const Listener> fn; // shared, so a dispatch holds it while it runs
  };
  ErrorHook& errors_;
  ListenerId nextId_ = 1;
  std::unordered_map<std::string, std::vector<Entry>> byName_;
  std::unordered_map<ListenerId, std::string> names_;
};

} // namespace engine
