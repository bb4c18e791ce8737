// CSV tables and JSON data files of the utility table.
#include <algorithm>
#include <filesystem>

#include "common/core/data_file_io.h"
#include "common/core/qv.h"
#include "common/core/settings.h"
#include "engine/runtime/ascii.h"
#include "engine/runtime/files.h"
#include "engine/runtime/runtime.h"

namespace common {

namespace {
// Stands after each complete record while parseCSVText joins the physical lines into one buffer;
// the buffer is then cut at these marks, so a line feed inside a quoted field ends no record.
const std::string RECORD_MARK = "@##@";

// Trims first, so only inner spaces turn into underscores: " my file " gives "my_file". Callers
// add the extension.
std::string fileName(const QVTable& qv, const std::string& tname) {
  std::string name = qv.trim(tname);
  std::replace(name.begin(), name.end(), ' ', '_');
  return name;
}

std::string without(const std::string& s, char a, char b) {
  std::string out;
  for (char c : s)
    if (c != a && c != b) out += c;
  return out;
}
} // namespace

// Quotes count only at the start of a field; later in an unquoted field they stay as plain
// characters. An empty line gives no fields, "a,,b" gives three with an empty middle one, and a
// trailing separator adds no field: "a," gives one.
std::vector<std::string> parseCSVLine(const std::string& line, char sep) {
  std::vector<std::string> res;
  const size_t n = line.size();
  size_t pos = 0;
  while (pos < n) {
    if (line[pos] == '"') {
      std::string field;
      for (;;) {
        // line[pos] opens a quoted piece; it runs to the next quote.
        const size_t close = line.find('"', pos + 1);
        if (close == std::string::npos) {
          // No closing quote: the field keeps the rest of the record.
          field += line.substr(pos + 1);
          pos = n;
          break;
        }
        field += line.substr(pos + 1, close - pos - 1);
        pos = close + 1;
        // For "a""b",c the first piece is a; the quote right after it adds one quote character and
        // opens the piece b, so the field is a"b. The comma then ends the quoted part and c is
        // read next.
        if (pos < n && line[pos] == '"') {
          field += '"'; // a doubled quote; this one also opens the next piece
          continue;
        }
        break;
      }
      res.push_back(std::move(field));
      pos += 1; // the separator, or whatever follows the closing quote
    } else {
      const size_t next = line.find(sep, pos);
      if (next == std::string::npos) {
        res.push_back(line.substr(pos));
        break;
      }
      res.push_back(line.substr(pos, next - pos));
      pos = next + 1;
    }
  }
  return res;
}

// Works in three steps: joins physical lines into records by counting quotes, cuts the buffer at
// the record marks, then maps each piece to the columns of the first piece that has fields. The
// optional out value receives the number of pieces, header included.
QVTable::Records parseCSVText(const std::string& text, bool nolower, bool markLineEnds,
                              size_t* pieces) {
  size_t start = 0;
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) start = 3; // byte-order mark

  // Physical lines, split at line feeds; a last line without one still counts.
  std::string buffer;
  int64_t quotes = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    // The count runs on over lines until it is even. A doubled quote adds two and so leaves the
    // parity alone. With the lines "a and b",c the first has one quote and stays open; the second
    // brings the count to two and closes the record.
    quotes += std::count(line.begin(), line.end(), '"');
    if (quotes % 2 != 0) {
      // Inside a quoted field: the line end disappears (the second reader marks it "@@").
      const std::string clean = without(line, '\r', '\n');
      if (!markLineEnds)
        buffer += clean;
      else if (clean.size() > 2)
        buffer += "@@" + clean;
    } else {
      if (!markLineEnds) {
        buffer += without(line, '\r', '\n');
      } else {
        for (char c : line) {
          if (c == '\r' || c == '\n')
            buffer += "@@";
          else
            buffer += c;
        }
      }
      buffer += RECORD_MARK;
      quotes = 0;
    }
  }

  std::vector<std::string> parts;
  size_t pos = 0;
  for (;;) {
    const size_t next = buffer.find(RECORD_MARK, pos);
    // Since a mark follows each complete record, the last piece is normally empty: a header and
    // one row give three pieces. That empty piece also becomes a last, empty record in the result,
    // which callers have to expect.
    if (next == std::string::npos) {
      parts.push_back(buffer.substr(pos));
      break;
    }
    parts.push_back(buffer.substr(pos, next - pos));
    pos = next + RECORD_MARK.size();
  }
  if (pieces) *pieces = parts.size();

  QVTable::Records records;
  std::vector<std::string> columns;
  bool header = false;
  for (const auto& piece : parts) {
    if (!header) {
      columns = parseCSVLine(piece);
      // Empty pieces before the header are skipped; after it, they add empty records.
      if (columns.empty()) continue;
      // Only the column names are lowered, so look-ups in a record need lower-case keys unless
      // nolower is set. The values keep their case.
      if (!nolower)
        for (auto& c : columns)
          c = engine::asciiLower(c);
      header = true;
      continue;
    }
    std::map<std::string, std::string> record;
    if (piece.size() > 2) {
      const auto fields = parseCSVLine(piece);
      // Surplus fields are dropped, and a short row leaves its last columns out of the map, so a
      // look-up must allow for a missing key. If two columns share a name, the later one wins.
      const size_t k = std::min(fields.size(), columns.size());
      for (size_t i = 0; i < k; ++i)
        record[columns[i]] = fields[i];
    }
    records.push_back(std::move(record));
  }
  return records;
}

namespace {
// Shared body of both CSV readers; second is passed on as markLineEnds. A missing runtime or an
// unreadable file gives an empty list, with only the console line to tell it from an empty table.
QVTable::Records readCSV(QVTable& qv, const std::string& tname, std::optional<engine::Dir> dir,
                         const std::string& predir, bool nolower, bool second) {
  std::string name = fileName(qv, tname);
  if (name.find(".csv") == std::string::npos) name += ".csv";
  qv.console("loading file: " + name);
  const std::string rel = predir + name;
  if (!qv.runtime()) {
    qv.console("could not load data file: " + name);
    return {};
  }
  const auto path = qv.runtime()->folders().path(rel, dir.value_or(engine::Dir::documents));
  qv.console("path: " + path.string());
  const auto content = engine::readFile(path);
  if (!content) {
    qv.console("could not load data file: " + name);
    return {};
  }
  qv.console("reading");
  size_t pieces = 0;
  auto records = parseCSVText(*content, nolower, second, &pieces);
  qv.console("read");
  qv.console("lines in arr: " + str(pieces));
  return records;
}
} // namespace

QVTable::Records QVTable::parseCSVFile(const std::string& tname, std::optional<engine::Dir> dir,
                                       const std::string& predir, bool nolower) {
  return readCSV(*this, tname, dir, predir, nolower, false);
}

QVTable::Records QVTable::parseCSVFile2(const std::string& tname, std::optional<engine::Dir> dir,
                                        const std::string& predir, bool nolower) {
  return readCSV(*this, tname, dir, predir, nolower, true);
}

// Keeps a name to a single path component, so the file lands directly in the chosen folder. Two
// dots are refused anywhere in the name, so "a..b" fails as well.
bool QVTable::plainName(const std::string& name, const char* op) {
  if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
      name.find("..") != std::string::npos || name.find('\0') != std::string::npos) {
    console(std::string(op) + ": refused the file name \"" + name + "\" (plain names only)");
    return false;
  }
  return true;
}

bool QVTable::saveDataFile(const std::string& tname, const Json& variable,
                           std::optional<engine::Dir> dir, bool nodata) {
  // Has to come before the suffix is added: an empty name would become "_data.json" and pass
  // plainName.
  if (trim(tname).empty()) {
    alertOrLog("Oops", "Filename missing for data file save");
    return false;
  }
  // Must match the name built in loadDataFile, or saved data is not found again: "my save" becomes
  // "my_save_data.json", or "my_save.json" with nodata.
  const std::string name = fileName(*this, tname) + (nodata ? ".json" : "_data.json");
  if (!plainName(name, "saveDataFile") || !rt_) return false;
  return writeDataFile(rt_->folders().path(name, dir.value_or(engine::Dir::documents)), variable)
      .ok();
}

std::vector<std::string> QVTable::getFileList(const std::string& pattern,
                                              std::optional<engine::Dir> direct) {
  std::vector<std::string> names;
  const engine::Dir d = direct.value_or(engine::Dir::temporary);
  // The pattern names an index file of the resource folder, and a subfolder of any other
  // folder (none: the folder itself).
  if ((d == engine::Dir::resource || !pattern.empty()) && !plainName(pattern, "getFileList"))
    return names;
  if (!rt_) return names;
  if (d == engine::Dir::resource) {
    // The resource folder cannot be listed on every platform; it carries index files.
    console("reading from text file: ");
    const auto content = engine::readFile(rt_->folders().path(pattern + "_files.txt", d));
    if (!content) return names;
    const auto lines = split(*content, "\n");
    for (const auto& line : *lines) {
      const std::string t = trim(line);
      // Trimming removes the carriage return of files with CRLF ends. Entries of three bytes or
      // fewer are skipped, as in the folder listing below; the order of the index file is kept.
      if (t.size() > 3) names.push_back(t);
    }
    return names;
  }
  std::error_code ec;
  std::filesystem::path folder = rt_->folders().base(d);
  if (!pattern.empty()) folder /= pattern;
  // With the error code passed in, a folder that cannot be opened gives an empty range instead of
  // an exception, so the result is an empty list.
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::string n = entry.path().filename().string();
    if (n.size() > 3) names.push_back(n);
  }
  // Directory iteration has no specified order; sorting makes the result repeatable.
  std::sort(names.begin(), names.end());
  return names;
}

bool QVTable::copyFile(const std::string& fname, engine::Dir fdir, engine::Dir tdir) {
  if (!plainName(fname, "copyFile") || !rt_) return false;
  return copyWholeFile(rt_->folders().path(fname, fdir), rt_->folders().path(fname, tdir)).ok();
}

engine::Result<void> writeDataFile(const std::filesystem::path& path, const Json& value) {
  return engine::writeFileAtomic(path, encodeJson(value, 2));
}

engine::Result<void> copyWholeFile(const std::filesystem::path& from,
                                   const std::filesystem::path& to) {
  const auto content = engine::readFile(from);
  if (!content) return engine::fail(content.error());
  return engine::writeFileAtomic(to, *content);
}

// ---- JSON data files

std::string dataFileText(std::string text, bool makelist) {
  if (makelist) {
    // Every fragment a batch appends ends in a comma; a strict decoder refuses "[..., ]".
    size_t end = text.find_last_not_of(" \t\r\n");
    // Only one comma at the end is removed: {"a":1},{"a":2}, becomes [{"a":1},{"a":2}]. A blank
    // text has no such position and becomes an empty list.
    if (end != std::string::npos && text[end] == ',') text.erase(end);
    text = "[" + text + "]";
  }
  // Runs on the raw text before parsing. The search resumes two characters on, just past the
  // inserted "0,". Only a null followed directly by a comma changes: [null,null] becomes [0,null].
  for (size_t at = text.find("null,"); at != std::string::npos; at = text.find("null,", at + 2))
    text.replace(at, 5, "0,");
  return text;
}

std::optional<Json> QVTable::loadDataFile(const std::string& tname, std::optional<engine::Dir> dir,
                                          bool nodata, bool makelist) {
  std::string name = trim(tname);
  for (char& ch : name)
    if (ch == ' ') ch = '_';
  name += nodata ? ".json" : "_data.json";
  console("loading file: " + name);
  // A missing runtime is turned into a failed read, so both cases share the console line and the
  // empty result below.
  auto text =
      rt_ ? engine::readFile(rt_->folders().path(name, dir.value_or(engine::Dir::documents)))
          : engine::fail("no runtime");
  if (!text) {
    console("could not load data file: " + name);
    return std::nullopt;
  }
  auto value = decodeDataFile(std::move(*text), makelist);
  if (!value) {
    console("could not decode data file: " + name);
    return std::nullopt;
  }
  return std::move(*value);
}

engine::Result<Json> decodeDataFile(std::string text, bool makelist) {
  // The last argument turns exceptions off; a bad text comes back as a discarded value, which is
  // tested next. A text holding just null is valid JSON and is not discarded.
  Json value = Json::parse(dataFileText(std::move(text), makelist), nullptr, false);
  if (value.is_discarded()) return engine::fail("not a JSON value");
  return value;
}

} // namespace common
