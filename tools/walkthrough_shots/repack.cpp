// Rewrites the screens a headless script shot (its "shot FILE" lines) as opaque pictures in
// the form that loads fastest.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tools/art/canvas.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s FOLDER SCRIPT\n", argv[0]);
    return 2;
  }
  std::ifstream script(argv[2]);
  if (!script) {
    std::fprintf(stderr, "velbora_repack_png: cannot read %s\n", argv[2]);
    return 1;
  }
  int failures = 0;
  const std::string command = "shot ";
  for (std::string line; std::getline(script, line);) {
    if (line.rfind(command, 0) != 0) continue;
    const std::filesystem::path file = std::filesystem::path(argv[1]) / line.substr(command.size());
    if (!art::repackPng(file, true)) {
      std::fprintf(stderr, "velbora_repack_png: cannot rewrite %s\n", file.c_str());
      ++failures;
    }
  }
  return failures > 0 ? 1 : 0;
}
