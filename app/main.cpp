// Velbora's entry point.
#include <cstdio>

#include "engine/runtime/command_line.h"

int main(int argc, char** argv) {
  engine::CommandLine cl(argc, argv, {"headless", "simulator"});
  for (const auto& e : cl.errors()) std::fprintf(stderr, "velbora: %s\n", e.c_str());
  if (!cl.errors().empty()) return 2;
  std::puts("Velbora 1.23");
  return 0;
}
