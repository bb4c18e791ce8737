// The utility table's JSON data files, under the names the model's loaders use.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "common/core/qv.h"
#include "engine/runtime/files.h"

namespace model {

inline std::optional<nlohmann::json> loadDataFile(const std::string& tname,
                                                  std::optional<engine::Dir> dir = std::nullopt,
                                                  bool nodata = false, bool makelist = false) {
  return QV.loadDataFile(tname, dir, nodata, makelist);
}
using common::dataFileText;

} // namespace model
