// Bus dispatch.
#include "engine/runtime/event_bus.h"

#include <algorithm>

namespace engine {

ListenerId EventBus::addEventListener(const std::string& name, Listener fn) {
  ListenerId id = nextId_++;
  byName_[name].push_back({id, std::make_shared<const Listener>(std::move(fn))});
  names_.emplace(id, name);
  return id;
}

bool EventBus::removeEventListener(ListenerId id) {
  auto n = names_.find(id);
  if (n == names_.end()) return false;
  auto& list = byName_[n->second];
  std::erase_if(list, [&](const Entry& e) { return e.id == id; });
  names_.erase(n);
  return true;
}

bool EventBus::dispatchEvent(const Event& event) {
  auto found = byName_.find(event.name);
  if (found == byName_.end()) return false;
  // Listeners may add or remove listeners; take the ids present now and check each is
  // still registered just before calling it.
  std::vector<ListenerId> ids;
  ids.reserve(found->second.size());
  for (const auto& e : found->second) ids.push_back(e.id);

  bool handled = false;
  const std::string where = "bus:" + event.name;
  for (ListenerId id : ids) {
    if (names_.count(id) == 0) continue;
    auto& list = byName_[event.name];
    auto it = std::find_if(list.begin(), list.end(), [&](const Entry& e) { return e.id == id; });
    if (it == list.end()) continue;
    auto fn = it->fn; // the listener may remove itself while it runs
    errors_.guard(where.c_str(), [&] { handled = (*fn)(event) || handled; });
  }
  return handled;
}

size_t EventBus::listenerCount(const std::string& name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? 0 : it->second.size();
}

} // namespace engine
