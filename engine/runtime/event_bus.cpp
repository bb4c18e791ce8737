// Bus dispatch.
#include "engine/runtime/event_bus.h"

#include <algorithm>

#include "engine/runtime/same_text.h"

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
  byName_[name].push_back({id, std::make_unique<const Listener>(std::move(fn))});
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
  names_.erase(n);
  auto it = std::find_if(list.begin(), list.end(), [&](const Entry& e) { return e.id == id; });
  if (it == list.end()) return true;
  if (dispatching_ == 0) {
    list.erase(it);
    return true;
  }
  // It may be the listener that is running: it lives on until the dispatches are over.
  retired_.push_back(std::move(it->fn));
  if (std::find(untidy_.begin(), untidy_.end(), &list) == untidy_.end()) untidy_.push_back(&list);
  return true;
}

void EventBus::tidy() {
  for (std::vector<Entry>* list : untidy_)
    std::erase_if(*list, [](const Entry& e) { return !e.fn; });
  untidy_.clear();
  // Destroyed last: a listener's own members may remove further listeners as they go.
  auto gone = std::move(retired_);
  retired_.clear();
}

std::vector<EventBus::Entry>* EventBus::listenersOf(const Event& event) {
  using Node = std::pair<const std::string, std::vector<Entry>>;
  // Names are never erased and the map's entries stay where they are while it grows, so a
  // hint of this bus points at a live entry; it is followed only while it names the event.
  if (event.route_.bus == serial_) [[likely]] {
    Node* node = static_cast<Node*>(const_cast<void*>(event.route_.entry));
    if (sameText(node->first, event.name)) [[likely]]
      return &node->second;
  }
  return findListeners(event);
}

std::vector<EventBus::Entry>* EventBus::findListeners(const Event& event) {
  auto found = byName_.find(event.name);
  if (found == byName_.end()) return nullptr;
  event.route_ = {serial_, &*found};
  return &found->second;
}

bool EventBus::broadcast(const Event& event) {
  std::vector<Entry>* list = listenersOf(event);
  if (!list) return false;
  // The listeners present now, by place: while a dispatch runs, removal leaves places as they
  // are and additions go after them, so the list may grow but no place moves. References into
  // the map survive its rehashing, so the list itself stays where it is.
  const size_t count = list->size();
  struct Depth {
    EventBus& bus;
    explicit Depth(EventBus& b) : bus(b) { ++bus.dispatching_; }
    ~Depth() {
      if (--bus.dispatching_ == 0 && !bus.untidy_.empty()) bus.tidy();
    }
  } depth(*this);
  bool handled = false;
  for (size_t i = 0; i < count; ++i) {
    const Listener* fn = (*list)[i].fn.get();
    if (!fn) continue; // removed meanwhile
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
  if (it == byName_.end()) return 0;
  return static_cast<size_t>(std::count_if(it->second.begin(), it->second.end(),
                                           [](const Entry& e) { return e.fn != nullptr; }));
}

} // namespace engine
