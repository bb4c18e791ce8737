// The generators' command line, output folder and stamp file.
#include "tools/art/generator.h"

#include <SDL_ttf.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "common/qv.h"

namespace art {

bool Output::prepare(const std::filesystem::path& file) {
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  if (ec) fail("cannot create " + file.parent_path().string());
  return !ec;
}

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

void Output::fail(const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", name_.c_str(), message.c_str());
  ++failures_;
}

std::vector<std::map<std::string, std::string>> Output::cards() {
  if (cardTable_.empty()) {
    fail("no card table given");
    return {};
  }
  std::ifstream in(cardTable_, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  if (!in) {
    fail("cannot read " + cardTable_.string());
    return {};
  }
  return common::parseCSVText(text.str(), false, false);
}

int runGenerator(int argc, char** argv, const std::string& name,
                 const std::function<void(Output&)>& draw) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s RESOURCE_DIR STAMP [CARD_TABLE]\n", name.c_str());
    return 2;
  }
  const std::filesystem::path stamp = argv[2];
  std::error_code ec;
  std::filesystem::remove(stamp, ec);
  Output out(name, argv[1], argc > 3 ? argv[3] : "");
  if (TTF_Init() != 0) out.fail(std::string("no text: ") + TTF_GetError());
  draw(out);
  if (out.failures() > 0) return 1;
  std::ofstream s(stamp);
  for (const auto& f : out.written())
    s << f << '\n';
  return s ? 0 : 1;
}

} // namespace art
