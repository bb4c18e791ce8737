// A bus event: a name and fields of any kind (texts, numbers, booleans, tables, objects).
#pragma once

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
};

} // namespace engine
