// Where a library keeps the one object that answers what it asks of the rest of the program (its
// port), handed in by the app when it composes the game.
#pragma once

#include <cstdlib>
#include <string>

#include "engine/runtime/log.h"

namespace common {

template <class Interface> class PortSlot {
public:
  // `name` says whose port it is in the message of a use before hand-in.
  explicit constexpr PortSlot(const char* name) : name_(name) {}
  // nullptr takes it back (the game's end).
  void set(Interface* port) { port_ = port; }
  Interface& get() const {
    // A programmer error: the app hands every port in before any screen runs.
    if (!port_) {
      engine::log::logger("toolkit").error(std::string(name_) +
                                           " used before the app handed its port in");
      std::abort();
    }
    return *port_;
  }

private:
  const char* name_;
  Interface* port_ = nullptr;
};

} // namespace common
