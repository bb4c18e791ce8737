// Fuzz target: the CSV readers on any bytes, both line-end rules, and the record splitter.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/core/qv.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t mode = data[0];
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  size_t pieces = 0;
  const auto records = common::parseCSVText(text, mode & 1, mode & 2, &pieces);
  // At most one record a piece, the header's piece giving none.
  if (records.size() > pieces) std::abort();
  const auto fields = common::parseCSVLine(text, static_cast<char>(mode >> 2) == 0 ? ',' : '\t');
  if (fields.size() > text.size() + 1) std::abort();
  return 0;
}
