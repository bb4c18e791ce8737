// A field of the game-state table whose value belongs to a screen or service outside the
// model: the owner binds the field to its own slot, and reads and writes through BB then reach
// that slot. Unbound (a run with no screens, a model test) the field keeps the value itself.
#pragma once

#include <type_traits>
#include <utility>

namespace model {

template <class T> class Borrowed {
public:
  Borrowed() = default;
  // A copy is unbound; it starts with the value.
  Borrowed(const Borrowed& other) : own_(other.get()) {}
  // Assigning a table (BB = Blackboard{}) keeps each binding and gives the owner's slot the
  // new value, so a reset of the table resets what the owners keep.
  Borrowed& operator=(const Borrowed& other) {
    if (this != &other) get() = other.get();
    return *this;
  }
  Borrowed& operator=(T value) {
    get() = std::move(value);
    return *this;
  }

  // The owner's slot takes the value held so far; nullptr makes the field keep values itself.
  void bind(T* slot) {
    if (slot == at_) return;
    T current = std::move(get());
    at_ = slot;
    get() = std::move(current);
  }
  bool bound() const { return at_ != nullptr; }

  T& get() { return at_ ? *at_ : own_; }
  const T& get() const { return at_ ? *at_ : own_; }
  operator T&() { return get(); }
  operator const T&() const { return get(); }
  T* operator->() { return &get(); }
  const T* operator->() const { return &get(); }
  explicit operator bool() const requires(!std::is_same_v<T, bool>) {
    return static_cast<bool>(get());
  }

  friend bool operator==(const Borrowed& a, const T& b) { return a.get() == b; }

private:
  T* at_ = nullptr;
  T own_{};
};

} // namespace model
