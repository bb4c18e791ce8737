// A bus event: a name and fields of any kind (texts, numbers, booleans, tables, objects).
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/runtime/object.h"

namespace engine {

using Json = nlohmann::json;

struct Event {
  std::string name;
  Json fields = Json::object();             // plain data fields
  std::map<std::string, ObjectRef> objects; // fields that carry an object by reference
  // A place among the sender's things (the model: a country's) for the listeners that know
  // what it counts, read without a field look-up; -1 when the sender gives none. It is set
  // beside the fields, never instead of them: every other reader keeps reading the fields.
  int index = -1;

  Event() = default;
  explicit Event(std::string n, Json f = Json::object())
      : name(std::move(n)), fields(std::move(f)) {}

  bool has(const std::string& key) const { return fields.contains(key) || objects.count(key) != 0; }
  // Typed reads give the default when the field is absent or of another type.
  std::string text(const std::string& key, const std::string& def = "") const {
    auto it = fields.find(key);
    return it != fields.end() && it->is_string() ? it->get<std::string>() : def;
  }
  double number(const std::string& key, double def = 0) const {
    auto it = fields.find(key);
    return it != fields.end() && it->is_number() ? it->get<double>() : def;
  }
  bool flag(const std::string& key, bool def = false) const {
    auto it = fields.find(key);
    return it != fields.end() && it->is_boolean() ? it->get<bool>() : def;
  }
  ObjectRef object(const std::string& key) const {
    auto it = objects.find(key);
    return it == objects.end() ? nullptr : it->second;
  }

private:
  friend class EventBus;
  // Where the latest bus that carried this event keeps the listeners of its name. An event
  // object sent again and again (the model's per-step ones) skips the name look-up; the bus
  // checks that the hint is its own and still names this event before it follows it.
  struct Route {
    uint64_t bus = 0;
    const void* entry = nullptr;
  };
  mutable Route route_;
};

} // namespace engine
