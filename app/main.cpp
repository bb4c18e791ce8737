// Velbora's entry point: parses the command line and opens the game in a window, or runs
// it headless under a script.
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <sstream>

#include "engine/backend/headless/headless.h"
#include "engine/backend/sdl/sdl_window.h"
#include "engine/display/display.h"
#include "engine/runtime/command_line.h"
#include "engine/runtime/frame_loop.h"
#include "engine/runtime/runtime.h"

namespace {

// The start-up sequence wires the game's modules onto the display here. `driver` is set in
// headless runs, so that modules can add script commands (print-log, print-settings).
void startApp(engine::Runtime& rt, engine::Display& display, engine::ScriptDriver* driver) {
  (void)rt, (void)display, (void)driver;
}

bool parseSize(const std::string& s, int& w, int& h) {
  char x = 0;
  std::istringstream in(s);
  if (!(in >> w >> x >> h) || x != 'x' || w < 1 || h < 1 || w > 16384 || h > 16384) return false;
  return in.peek() == EOF;
}

int runHeadless(const engine::CommandLine& cl, engine::Folders folders, engine::SystemInfo info) {
  auto script = cl.value("script");
  if (!script) {
    std::fprintf(stderr, "velbora: --headless needs --script FILE\n");
    return 2;
  }
  int w = 1920, h = 1200;
  if (auto size = cl.value("size"); size && !parseSize(*size, w, h)) {
    std::fprintf(stderr, "velbora: --size wants WxH, not %s\n", size->c_str());
    return 2;
  }
  info.pixelWidth = w, info.pixelHeight = h;
  auto rt = engine::Runtime::headless(std::move(folders), std::move(info));
  if (auto seed = cl.integer("seed")) rt->random().seed(static_cast<uint64_t>(*seed));
  if (!cl.errors().empty()) {
    for (const auto& e : cl.errors())
      std::fprintf(stderr, "velbora: %s\n", e.c_str());
    return 2;
  }
  engine::HeadlessScreen screen(*rt, w, h);
  startApp(*rt, screen.display(), &screen.driver());
  auto text = engine::readFile(*script);
  if (!text) {
    std::cout << "script failed at line 0: cannot read " << *script << "\n";
    return 1;
  }
  auto result = screen.driver().runText(*text, std::cout);
  std::cout.flush();
  return result.passed ? 0 : 1;
}

int runWindowed(engine::Folders folders, engine::SystemInfo info) {
  auto rt = engine::Runtime::realtime(std::move(folders), std::move(info));
  engine::Display display(*rt);
  std::string error;
  auto window = engine::SdlWindow::open(display, "Velbora", &error);
  if (!window) {
    std::fprintf(stderr, "velbora: cannot open a window (%s); try --headless\n", error.c_str());
    return 1;
  }
  rt->system().pixelWidth = display.content().pixelWidth;
  rt->system().pixelHeight = display.content().pixelHeight;
  startApp(*rt, display, nullptr);
  engine::runFrameLoop(*rt, *window);
  return 0;
}

} // namespace

int main(int argc, char** argv) {
  engine::CommandLine cl(argc, argv, {"headless", "simulator"});
  for (const auto& e : cl.errors())
    std::fprintf(stderr, "velbora: %s\n", e.c_str());
  if (!cl.errors().empty()) return 2;

  std::error_code ec;
  auto exe = std::filesystem::canonical("/proc/self/exe", ec);
  auto folders = engine::Folders::defaults(ec ? std::filesystem::current_path() : exe.parent_path(),
                                           cl.value("documents").value_or(""),
                                           cl.value("resources").value_or(""));
  std::string why;
  if (!folders.ensure(&why)) std::fprintf(stderr, "velbora: %s\n", why.c_str());
  auto info = engine::SystemInfo::detect();
  if (cl.has("simulator")) info.environment = "simulator";

  return cl.has("headless") ? runHeadless(cl, std::move(folders), std::move(info))
                            : runWindowed(std::move(folders), std::move(info));
}
