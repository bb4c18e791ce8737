// The composition root: the start-up sequence, the navigation hooks and the services it wires.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/display/display_object.h"

namespace engine {
class Runtime;
class Display;
class Network;
class SystemUi;
class ScreenCapture;
class Browser;
} // namespace engine

namespace common {
class LoggingController;
class BackKey;
class Snapshot;
struct ServiceConfig;
} // namespace common

namespace app {

class ModelBridge;

struct StartupOptions {
  // Replaces the clock-based seeds of start-up and of every game reset, so a run repeats.
  std::optional<uint64_t> seed;
  // Headless runs record the addresses they would open instead of starting a browser.
  bool recordBrowser = false;
};

// What the system UI of an Android device is set to for its version text: "immersiveSticky"
// from 4.4 on, "lowProfile" below, nothing when the first three characters are no number.
std::optional<std::string> androidSystemUi(const std::string& platformVersion);

// A stored number of human players the game can use: 1 to 5 as stored, anything else 5.
int repairedPlayers(const nlohmann::json* stored);

class Game {
public:
  Game(engine::Runtime& rt, engine::Display& display, engine::Network* network,
       StartupOptions options = {});
  ~Game();
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  // Runs the start-up once, up to the timer that opens the start screen.
  void start();

  // The plain log output, for lines written before (or beside) the console; stderr by default.
  std::function<void(const std::string&)> print;
  // Saves the screen as a picture file (the screenshot key); set by the entry point.
  std::function<bool(const std::filesystem::path&)> saveScreen;

  const engine::ImageRef& splash() const { return splash_; }
  common::BackKey* backKey() const { return backKey_.get(); }
  common::Snapshot* snapshot() const { return snapshot_.get(); }
  engine::SystemUi& systemUi() const { return *systemUi_; }
  ModelBridge& modelUi() const { return *modelUi_; }

private:
  void showSplash();
  void defineHooks();
  void installKeys();
  // Returns the services' configuration it read.
  common::ServiceConfig wireServices();
  void loadRequestLayer(const common::ServiceConfig& config);
  void goScene(const std::string& name);

  engine::Runtime& rt_;
  engine::Display& display_;
  engine::Network* network_;
  StartupOptions options_;
  engine::ImageRef splash_;
  std::unique_ptr<ModelBridge> modelUi_;
  std::unique_ptr<engine::SystemUi> systemUi_;
  std::unique_ptr<engine::Browser> browser_;
  std::unique_ptr<common::LoggingController> remoteLog_;
  std::unique_ptr<common::BackKey> backKey_;
  std::unique_ptr<engine::ScreenCapture> capture_;
  std::unique_ptr<common::Snapshot> snapshot_;
};

} // namespace app
