// The global event bus: listeners by name, synchronous dispatch in registration order, and
// owning subscriptions that remove their listener when they go.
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

// Unique across every bus of the process, so an id kept past its bus can never name a
// listener of a later bus.
using ListenerId = uint64_t;

// A listener returns true when it handled the event, false for "nothing".
using Listener = std::function<bool(const Event&)>;

class EventBus;

// Owns one listener: destroying or resetting it removes the listener from its bus, and does
// nothing once the bus itself is gone. Move-only.
class Subscription {
public:
  Subscription() = default;
  ~Subscription() { reset(); }
  Subscription(Subscription&& other) noexcept;
  Subscription& operator=(Subscription&& other) noexcept;
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;

  // Removes the listener now; harmless when already removed or when the bus is gone.
  void reset();
  // Whether the listener is still registered on a bus that still exists.
  bool active() const;
  ListenerId id() const { return id_; }

private:
  friend class EventBus;
  Subscription(std::weak_ptr<EventBus*> bus, ListenerId id) : bus_(std::move(bus)), id_(id) {}
  std::weak_ptr<EventBus*> bus_;
  ListenerId id_ = 0;
};

class EventBus {
public:
  explicit EventBus(ErrorHook& errors);
  EventBus(const EventBus&) = delete;
  EventBus& operator=(const EventBus&) = delete;

  // The listener stays until stopListening(id) or until the bus goes.
  ListenerId listenFor(const std::string& name, Listener fn);
  // The listener stays while the returned subscription lives.
  [[nodiscard]] Subscription subscribe(const std::string& name, Listener fn);
  // Harmless for an unknown or already removed id; a listener removed during a dispatch
  // is not called after its removal, and is destroyed once the outermost dispatch returns.
  bool stopListening(ListenerId id);
  bool hasListener(ListenerId id) const { return names_.count(id) != 0; }
  // Calls every listener registered for the name when the dispatch starts, in order.
  // Returns true when any listener returned true.
  bool broadcast(const Event& event);
  size_t listenerCount(const std::string& name) const;

private:
  struct Entry {
    ListenerId id;
    // On the heap, so it stays where it is while the list grows under a running listener;
    // null once removed during a dispatch, until the list is tidied.
    std::unique_ptr<const Listener> fn;
  };
  inline std::vector<Entry>* listenersOf(const Event& event);
  std::vector<Entry>* findListeners(const Event& event);
  void tidy();

  ErrorHook& errors_;
  // Dispatches under way, nested ones counted. While any runs, a removed listener only leaves
  // its place empty: every running dispatch then still finds its listeners where they were.
  int dispatching_ = 0;
  std::vector<std::unique_ptr<const Listener>> retired_; // removed meanwhile; may be running
  std::vector<std::vector<Entry>*> untidy_;              // lists with empty places
  // Never 0, and never the same for two buses of the process, so an event's route hint
  // cannot lead into another bus.
  const uint64_t serial_;
  std::unordered_map<std::string, std::vector<Entry>> byName_;
  std::unordered_map<ListenerId, std::string> names_;
  // Subscriptions watch this: it expires with the bus.
  std::shared_ptr<EventBus*> self_ = std::make_shared<EventBus*>(this);
};

} // namespace engine
