// Bus dispatch.
#include "engine/runtime/event_bus.h"

#include <algorithm>

namespace engine {

namespace {
// One thread drives every bus, so plain counters are enough.
ListenerId nextListenerId = 1;
uint64_t nextBusSerial = 1;
} // namespace

EventBus::EventBus(ErrorHook& errors) : errors_(errors), serial_(nextBusSerial++) {}

Subscription::Subscription(Subscription&& other) noexcept
    : bus_(std::move(other.bus_)), id_(other.id_) {
  other.bus_.reset();
  other.id_ = 0;
}

Subscription& Subscription::operator=(Subscription&& other) noexcept {
  if (this != &other) {
    reset();
    bus_ = std::move(other.bus_);
    id_ = other.id_;
    other.bus_.reset();
    other.id_ = 0;
  }
  return *this;
}

void Subscription::reset() {
  if (auto bus = bus_.lock()) (*bus)->stopListening(id_);
  bus_.reset();
  id_ = 0;
}

bool Subscription::active() const {
  auto bus = bus_.lock();
  return bus && (*bus)->hasListener(id_);
}

ListenerId EventBus::listenFor(const std::string& name, Listener fn) {
  ListenerId id = nextListenerId++;
  byName_[name].push_back({id, std::make_shared<const Listener>(std::move(fn))});
  names_.emplace(id, name);
  return id;
}

Subscription EventBus::subscribe(const std::string& name, Listener fn) {
  return Subscription(self_, listenFor(name, std::move(fn)));
}

bool EventBus::stopListening(ListenerId id) {
  auto n = names_.find(id);
  if (n == names_.end()) return false;
  auto& list = byName_[n->second];
  std::erase_if(list, [&](const Entry& e) { return e.id == id; });
  names_.erase(n);
  return true;
}

std::vector<EventBus::Entry>* EventBus::listenersOf(const Event& event) {
  using Node = std::pair<const std::string, std::vector<Entry>>;
  // Names are never erased and the map's entries stay where they are while it grows, so a
  // hint of this bus points at a live entry; it is followed only while it names the event.
  if (event.route_.bus == serial_) {
    Node* node = static_cast<Node*>(const_cast<void*>(event.route_.entry));
    if (node->first == event.name) return &node->second;
  }
  auto found = byName_.find(event.name);
  if (found == byName_.end()) return nullptr;
  event.route_ = {serial_, &*found};
  return &found->second;
}

bool EventBus::broadcast(const Event& event) {
  std::vector<Entry>* listeners = listenersOf(event);
  if (!listeners) return false;
  // References into the map survive its rehashing, so the list stays valid while listeners
  // add or remove listeners, of this name or others.
  std::vector<Entry>& list = *listeners;
  // Take the ids present now and check each is still registered just before calling it. A
  // few listeners per name is the rule: their ids sit on the stack, not in a new vector.
  constexpr size_t INLINE_IDS = 8;
  ListenerId inlineIds[INLINE_IDS];
  std::vector<ListenerId> moreIds;
  const size_t count = list.size();
  ListenerId* ids = inlineIds;
  if (count > INLINE_IDS) {
    moreIds.resize(count);
    ids = moreIds.data();
  }
  for (size_t i = 0; i < count; ++i)
    ids[i] = list[i].id;

  bool handled = false;
  for (size_t i = 0; i < count; ++i) {
    const ListenerId id = ids[i];
    auto it = std::find_if(list.begin(), list.end(), [&](const Entry& e) { return e.id == id; });
    if (it == list.end()) continue; // removed meanwhile
    auto fn = it->fn;               // the listener may remove itself while it runs
    // ErrorHook::guard's boundary, with the "bus:<name>" text built only when something threw.
    try {
      handled = (*fn)(event) || handled;
    } catch (const std::exception& e) {
      errors_.report({"bus:" + event.name, e.what()});
    } catch (...) {
      errors_.report({"bus:" + event.name, "unknown exception"});
    }
  }
  return handled;
}

size_t EventBus::listenerCount(const std::string& name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? 0 : it->second.size();
}

} // namespace engine
