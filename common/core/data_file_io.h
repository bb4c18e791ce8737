// The fallible steps under the utility table's data-file calls, each failing with its reason;
// the table's calls keep their own results and console lines on top of them.
#pragma once

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/runtime/result.h"

namespace common {

// The value of a data file's text under the rules of loadDataFile (dataFileText).
engine::Result<nlohmann::json> decodeDataFile(std::string text, bool makelist);
// The value pretty-printed, written whole or not at all.
engine::Result<void> writeDataFile(const std::filesystem::path& path, const nlohmann::json& value);
// The whole of `from` written over `to`; nothing is written when `from` cannot be read.
engine::Result<void> copyWholeFile(const std::filesystem::path& from,
                                   const std::filesystem::path& to);

} // namespace common
