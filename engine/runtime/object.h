// The base of everything that can travel inside an event or a field bag by reference.
#pragma once

#include <memory>

namespace engine {

// Display objects derive from this, so the runtime can carry them without knowing them.
class Object : public std::enable_shared_from_this<Object> {
public:
  virtual ~Object() = default;
};

using ObjectRef = std::shared_ptr<Object>;

} // namespace engine
