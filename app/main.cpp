// Velbora's entry point: parses the command line and opens the game in a window, or runs
// it headless under a script.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>

#include "app/cloud_wiring.h"
#include "app/headless_calls.h"
#include "app/speech_wiring.h"
#include "app/startup.h"
#include "common/core/settings.h"
#include "common/ui/qv.h"
#include "engine/backend/headless/headless.h"
#include "engine/backend/sdl/sdl_canvas.h"
#include "engine/backend/sdl/sdl_window.h"
#include "engine/display/display.h"
#include "engine/native/browser.h"
#include "engine/net/curl_transport.h"
#include "engine/net/network.h"
#include "engine/net/stub_transport.h"
#include "engine/runtime/command_line.h"
#include "engine/runtime/frame_loop.h"
#include "engine/runtime/log.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/stop_signals.h"
#include "engine/sound/sound.h"

namespace {

// What a run keeps alive: the network and the game's composition root.
struct App {
  std::unique_ptr<engine::Network> network;
  std::unique_ptr<app::Game> game;
  std::vector<std::string> consoleLines; // every line of the run's log, for the scripts
  std::unique_ptr<engine::log::ScopedSink> scriptLog; // keeps consoleLines in headless runs
  std::unique_ptr<app::SpeechWiring> speech;
  std::unique_ptr<app::CloudWiring> cloud;
};

// The network of a run: headless runs use the stub unless asked for the real one (a test tool
// for runs against a local test server); caFile is one more authority to trust.
struct NetChoice {
  bool real = false;
  std::string caFile;
};

// Runs the start-up on the display. `driver` is set in headless runs, where the network is a
// stub (nothing leaves the machine) and scripts get the commands print-log, expect-log and
// print-settings.
std::unique_ptr<App> startApp(engine::Runtime& rt, engine::Display& display,
                              engine::SdlCanvas& canvas, engine::ScriptDriver* driver,
                              app::StartupOptions options, const NetChoice& net = {true, ""}) {
  auto a = std::make_unique<App>();
  if (!net.real)
    a->network =
        std::make_unique<engine::Network>(rt, std::make_unique<engine::StubTransport>(rt.clock()));
  else
    a->network = std::make_unique<engine::Network>(rt, engine::makeCurlTransport(net.caFile));
  options.recordBrowser = driver != nullptr;
  // Headless runs mix sound on SDL's dummy driver (or play it silently).
  app::Devices devices;
  devices.audio = engine::openAudio(driver != nullptr);
  a->game = std::make_unique<app::Game>(rt, display, a->network.get(), options, std::move(devices));
  a->game->saveScreen = [&canvas](const std::filesystem::path& file) {
    std::string error;
    const bool ok = canvas.savePng(file.string(), &error);
    if (!ok) engine::log::logger("app").error("velbora: screenshot failed: " + error);
    return ok;
  };
  App* app = a.get();
  if (driver) {
    // The services' plain lines count for the scripts as much as the console's.
    a->scriptLog = std::make_unique<engine::log::ScopedSink>(
        [app](const engine::log::Record& r) { app->consoleLines.push_back(r.text); });
    app::addHeadlessCommands(*driver, rt, *a->network);
    driver->addCommand("print-log", [app](const std::vector<std::string>&) {
      std::string all;
      for (const auto& l : app->consoleLines)
        all += (all.empty() ? "" : "\n") + l;
      return engine::CommandResult::pass(all);
    });
    // expect-log and expect-not-log: one console line that is exactly the text, or none.
    for (const bool wanted : {true, false}) {
      const std::string name = wanted ? "expect-log" : "expect-not-log";
      driver->addCommand(name, [app, wanted, name](const std::vector<std::string>& args) {
        if (args.size() != 1) return engine::CommandResult::fail(name + " wants one text");
        const auto& lines = app->consoleLines;
        const bool logged = std::find(lines.begin(), lines.end(), args[0]) != lines.end();
        const std::string what = (logged ? "logged: " : "not logged: ") + args[0];
        return logged == wanted ? engine::CommandResult::pass(what)
                                : engine::CommandResult::fail(what);
      });
    }
    driver->addCommand("print-settings", [](const std::vector<std::string>&) {
      return engine::CommandResult::pass(common::encodeJson(common::lobal.data()));
    });
  }
  a->speech = app::wireSpeech(rt, driver);
  a->game->start();
  a->cloud = app::wireCloud(rt, a->network.get(), driver);
  return a;
}

// Passes the script's lines through at once, except that it holds each line back until the
// next one begins: the verdict stays the last line of the output even though the exit save
// writes its lines after the script ended.
class HoldLastLine : public std::streambuf {
public:
  explicit HoldLastLine(std::ostream& out) : out_(out) {}
  void release() {
    out_ << held_;
    out_.flush();
    held_.clear();
  }

protected:
  int overflow(int c) override {
    if (c == EOF) return 0;
    if (lineDone_) {
      out_ << held_;
      out_.flush();
      held_.clear();
      lineDone_ = false;
    }
    held_ += static_cast<char>(c);
    if (c == '\n') lineDone_ = true;
    return c;
  }

private:
  std::ostream& out_;
  std::string held_;
  bool lineDone_ = false;
};

bool parseSize(const std::string& s, int& w, int& h) {
  char x = 0;
  std::istringstream in(s);
  if (!(in >> w >> x >> h) || x != 'x' || w < 1 || h < 1 || w > 16384 || h > 16384) return false;
  return in.peek() == EOF;
}

// The command line: every option of the game and its test tools.
struct Args {
  bool headless = false, simulator = false;
  std::string size, seed, documents, resources, script, network, caFile, platform;
};

std::optional<int> parseArgs(int argc, char** argv, Args& a) {
  CLI::App cli("Velbora, the economics and policy game.", "velbora");
  cli.footer(
      "usage: velbora [--documents DIR] [--resources DIR] [--simulator] [--seed N]\n"
      "       velbora --headless [--size WxH] [--seed N] [--documents DIR] [--resources DIR]\n"
      "               [--simulator] [--network real] [--ca-file FILE] [--platform NAME]\n"
      "               --script FILE");
  cli.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  cli.add_flag("--headless", a.headless, "run without a window, driven by --script");
  cli.add_option("--script", a.script, "the headless run's script")->type_name("FILE");
  cli.add_option("--size", a.size, "the headless screen, in pixels")
      ->type_name("WxH")
      ->check(CLI::Validator(
          [](std::string& s) {
            int w = 0, h = 0;
            return parseSize(s, w, h) ? std::string() : "wants WxH, not \"" + s + "\"";
          },
          ""));
  cli.add_option("--seed", a.seed, "seed of the random generator")
      ->type_name("N")
      ->check(engine::cli::unsignedWhole());
  cli.add_option("--documents", a.documents, "the folder of the settings file")->type_name("DIR");
  cli.add_option("--resources", a.resources, "the resource folder")->type_name("DIR");
  cli.add_flag("--simulator", a.simulator, "run as the desktop simulator");
  cli.add_option("--network", a.network, "headless: the real network or the stub (default)")
      ->check(CLI::IsMember({"real", "stub"}));
  cli.add_option("--ca-file", a.caFile, "one more certificate authority to trust")
      ->type_name("FILE");
  cli.add_option("--platform", a.platform, "run as if on another platform (\"win32\", ...)")
      ->type_name("NAME");
  if (auto code = engine::cli::parse(cli, argc, argv)) return code;
  if (a.headless && a.script.empty()) {
    std::fprintf(stderr, "velbora: --headless needs --script FILE\n%s", cli.help().c_str());
    return 2;
  }
  return std::nullopt;
}

app::StartupOptions startupOptions(const Args& args) {
  app::StartupOptions options;
  if (!args.seed.empty()) options.seed = engine::cli::unsignedNumber(args.seed);
  return options;
}

int runHeadless(const Args& cl, engine::Folders folders, engine::SystemInfo info) {
  int w = 1920, h = 1200;
  if (!cl.size.empty()) parseSize(cl.size, w, h);
  info.pixelWidth = w, info.pixelHeight = h;
  auto rt = engine::Runtime::headless(std::move(folders), std::move(info));
  const auto options = startupOptions(cl);
  engine::HeadlessScreen screen(*rt, w, h);
  auto text = engine::readFile(cl.script);
  if (!text) {
    std::cout << "script failed at line 0: cannot read " << cl.script << "\n";
    return 1;
  }
  NetChoice net;
  net.real = cl.network == "real";
  net.caFile = cl.caFile;
  auto app = startApp(*rt, screen.display(), screen.canvas(), &screen.driver(), options, net);
  HoldLastLine hold(std::cout);
  std::ostream out(&hold);
  auto result = screen.driver().runText(*text, out);
  // The end of the script is the end of the run: the settings are saved as on exit.
  rt->lifecycle().dispatch(engine::AppEvent::exit);
  std::fflush(stderr);
  hold.release();
  QV.detachDisplay();
  if (const int sig = engine::stopSignal()) return 128 + sig;
  return result.passed ? 0 : 1;
}

int runWindowed(const Args& cl, engine::Folders folders, engine::SystemInfo info) {
  auto rt = engine::Runtime::realtime(std::move(folders), std::move(info));
  engine::Display display(*rt);
  std::string error;
  auto window = engine::SdlWindow::open(display, "Velbora", &error);
  if (!window) {
    engine::log::logger("app").error("velbora: cannot open a window (" + error +
                                     "); try --headless");
    return 1;
  }
  rt->system().pixelWidth = display.content().pixelWidth;
  rt->system().pixelHeight = display.content().pixelHeight;
  auto app =
      startApp(*rt, display, window->canvas(), nullptr, startupOptions(cl), {true, cl.caFile});
  engine::runFrameLoop(*rt, *window);
  QV.detachDisplay();
  return 0;
}

} // namespace

int main(int argc, char** argv) {
  // --help and bad arguments end here, before any folder is touched.
  Args cl;
  if (auto code = parseArgs(argc, argv, cl)) return *code;

  std::error_code ec;
  auto exe = std::filesystem::canonical("/proc/self/exe", ec);
  auto folders = engine::Folders::defaults(ec ? std::filesystem::current_path() : exe.parent_path(),
                                           cl.documents, cl.resources);
  if (const auto made = folders.ensure(); !made)
    engine::log::logger("app").warn("velbora: " + made.error());
  auto info = engine::SystemInfo::detect();
  if (cl.simulator) info.environment = "simulator";
  // A test tool: runs as if on another platform ("win32", "android", ...).
  if (!cl.platform.empty()) info.platform = cl.platform;

  // Before SDL or the sound starts, so no library puts its own handlers first: SIGTERM and
  // SIGINT end the run with its exit save; a window asks nothing, unlike its close.
  engine::catchStopSignals();
  return cl.headless ? runHeadless(cl, std::move(folders), std::move(info))
                     : runWindowed(cl, std::move(folders), std::move(info));
}
