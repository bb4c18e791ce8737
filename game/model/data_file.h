// Reading a JSON data file of the utility table, as the analysis of batch results needs it.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/runtime/files.h"

namespace model {

// tname with blanks made "_" plus ".json" (nodata) or "_data.json", in dir (documents when
// absent). makelist wraps the text in "[" and "]", so a file of comma-separated values reads
// as one list; every "null," becomes "0,". Nothing when the file cannot be read or decoded.
std::optional<nlohmann::json> loadDataFile(const std::string& tname,
                                           std::optional<engine::Dir> dir = std::nullopt,
                                           bool nodata = false, bool makelist = false);

// The text the decoder is given for a file's text; the same rules as above.
std::string dataFileText(std::string text, bool makelist);

} // namespace model
