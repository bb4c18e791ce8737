// The generators' command line, output folder and stamp file.
#include "tools/art/generator.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "common/core/qv.h"

namespace art {

// Takes a generator from its command line to its stamp, handing the drawing callback an Output to
// read inputs and write files through. Saving or writing makes the parent folder first, and a path
// joins the written list after its file has been written without an error. A problem raises the
// failure count while drawing goes on. runGenerator reads that count once the callback has
// returned, so the stamp depends on the whole run and not on the last picture.
bool Output::prepare(const std::filesystem::path& file) {
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  if (ec) fail("cannot create " + file.parent_path().string());
  return !ec;
}

// Only the exact ending ".jpg" gives a JPEG. The test is case-sensitive, so ".JPG" or ".jpeg"
// would get PNG data.
void Output::save(const Canvas& canvas, const std::string& rel) {
  const std::filesystem::path file = resources_ / rel;
  if (!prepare(file)) return;
  const std::string ext = file.extension().string();
  const bool ok = ext == ".jpg" ? canvas.saveJpg(file) : canvas.savePng(file);
  if (!ok) return fail("cannot write " + file.string());
  written_.push_back(rel);
}

void Output::write(const std::string& rel, const std::vector<char>& bytes) {
  const std::filesystem::path file = resources_ / rel;
  if (!prepare(file)) return;
  std::ofstream out(file, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) return fail("cannot write " + file.string());
  written_.push_back(rel);
}

void Output::note(const std::string& message) const {
  std::fprintf(stderr, "%s: %s\n", name_.c_str(), message.c_str());
}

void Output::fail(const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", name_.c_str(), message.c_str());
  ++failures_;
}

// Inputs match by file name alone, whatever their folder, and the first match decides: if it
// cannot be opened, later ones are not tried. An empty file counts as read and gives empty text.
bool Output::read(const std::string& fileName, std::string& text) {
  for (const auto& in : inputs_) {
    if (in.filename() != fileName) continue;
    std::ifstream f(in, std::ios::binary);
    std::stringstream all;
    all << f.rdbuf();
    if (!f) break;
    text = all.str();
    return true;
  }
  fail("cannot read the input " + fileName);
  return false;
}

std::vector<std::map<std::string, std::string>> Output::cards() {
  std::string text;
  if (!read("Velbora.csv", text)) return {};
  return common::parseCSVText(text, false, false);
}

std::vector<std::string> Output::lines(const std::string& fileName) {
  std::string text;
  std::vector<std::string> out;
  if (!read(fileName, text)) return out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // The file was read in binary, so lines ending in CR LF still carry the CR; left in place, it
    // would make a blank line look filled.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    out.push_back(line);
  }
  return out;
}

bool plainName(const std::string& n) {
  if (n.empty() || n.find("..") != std::string::npos) return false;
  return std::all_of(n.begin(), n.end(), [](unsigned char ch) {
    return std::isalnum(ch) || ch == ' ' || ch == '_' || ch == '-' || ch == '.';
  });
}

int runGenerator(int argc, char** argv, const std::string& name,
                 const std::function<void(Output&)>& draw) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s RESOURCE_DIR STAMP [INPUT...]\n", name.c_str());
    return 2;
  }
  const std::filesystem::path stamp = argv[2];
  std::error_code ec;
  // The old stamp goes before anything is drawn, so a run that stops halfway cannot leave one
  // behind.
  std::filesystem::remove(stamp, ec);
  Output out(name, argv[1], std::vector<std::filesystem::path>(argv + 3, argv + argc));
  if (TTF_Init() != 0) out.fail(std::string("no text: ") + TTF_GetError());
  draw(out);
  closeFonts();
  if (out.failures() > 0) return 1;
  std::ofstream s(stamp);
  for (const auto& f : out.written())
    s << f << '\n';
  return s ? 0 : 1;
}

} // namespace art
