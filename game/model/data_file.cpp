// Reading a JSON data file of the utility table: name rules, list wrapping, "null," rewriting.
#include "game/model/data_file.h"

#include "common/qv.h"
#include "engine/runtime/runtime.h"

namespace model {

std::string dataFileText(std::string text, bool makelist) {
  if (makelist) {
    // Every fragment a batch appends ends in a comma; a strict decoder refuses "[..., ]".
    size_t end = text.find_last_not_of(" \t\r\n");
    if (end != std::string::npos && text[end] == ',') text.erase(end);
    text = "[" + text + "]";
  }
  for (size_t at = text.find("null,"); at != std::string::npos; at = text.find("null,", at + 2))
    text.replace(at, 5, "0,");
  return text;
}

std::optional<nlohmann::json> loadDataFile(const std::string& tname, std::optional<engine::Dir> dir,
                                           bool nodata, bool makelist) {
  std::string name = QV.trim(tname);
  for (char& ch : name)
    if (ch == ' ') ch = '_';
  name += nodata ? ".json" : "_data.json";
  QV.console("loading file: " + name);
  engine::Runtime* rt = QV.runtime();
  std::optional<std::string> text;
  if (rt) text = engine::readFile(rt->folders().path(name, dir.value_or(engine::Dir::documents)));
  if (!text) {
    QV.console("could not load data file: " + name);
    return std::nullopt;
  }
  nlohmann::json value =
      nlohmann::json::parse(dataFileText(std::move(*text), makelist), nullptr, false);
  if (value.is_discarded()) {
    QV.console("could not decode data file: " + name);
    return std::nullopt;
  }
  return value;
}

} // namespace model
