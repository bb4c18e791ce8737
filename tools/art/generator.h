// What every build-time generator runs through: its command line (resource folder, stamp file,
// the files it reads), the files it writes, and the stamp that tells the build it is done.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tools/art/canvas.h"

namespace art {

class Output {
public:
  Output(std::string name, std::filesystem::path resources,
         std::vector<std::filesystem::path> inputs)
      : name_(std::move(name)), resources_(std::move(resources)), inputs_(std::move(inputs)) {}

  // Writes the canvas under the resource folder; the ending of `rel` chooses PNG or JPEG.
  void save(const Canvas& canvas, const std::string& rel);
  // Writes raw bytes (sounds) under the resource folder.
  void write(const std::string& rel, const std::vector<char>& bytes);
  // A problem that fails the generator without stopping the other pictures.
  void fail(const std::string& message);
  // A line for the build's log that fails nothing (an entry of the card table that gets no
  // picture, as the game shows a placeholder for it).
  void note(const std::string& message) const;

  // The card table's records (lower-cased column names), read with the game's CSV reader;
  // empty, with a failure, when the generator was given none or it cannot be read.
  std::vector<std::map<std::string, std::string>> cards();
  // The lines of the input file named `fileName` (a manifest), without blank lines and
  // "#" comments; empty, with a failure, when it was not given or cannot be read.
  std::vector<std::string> lines(const std::string& fileName);

  const std::vector<std::string>& written() const { return written_; }
  int failures() const { return failures_; }

private:
  bool prepare(const std::filesystem::path& file);
  bool read(const std::string& fileName, std::string& text);
  std::string name_;
  std::filesystem::path resources_;
  std::vector<std::filesystem::path> inputs_;
  std::vector<std::string> written_;
  int failures_ = 0;
};

// A name from the card table or a manifest may choose a file name only when it is plain:
// ASCII letters and digits, blank, "_", "-" and ".", never "..".
bool plainName(const std::string& name);

// Runs a generator: NAME RESOURCE_DIR STAMP [INPUT...]. The stamp, listing every file written,
// is left only when all of them were written.
int runGenerator(int argc, char** argv, const std::string& name,
                 const std::function<void(Output&)>& draw);

} // namespace art
