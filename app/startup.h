// The composition root: the start-up sequence, the navigation hooks and the services it wires.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/display/display_object.h"
#include "engine/native/browser.h"
#include "engine/runtime/log.h"
#include "engine/sound/sound.h"

namespace engine {
class Runtime;
class Display;
class Network;
class SystemUi;
class ScreenCapture;
class ActivityIndicator;
} // namespace engine

namespace common {
class LoggingController;
class BackKey;
class Snapshot;
struct ServiceConfig;
} // namespace common

namespace app {

class ModelBridge;
class ScreenLinks;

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

// The devices the entry point opens for the run. Left empty: silent sound, and the system
// browser (or, with recordBrowser, one that only records the addresses).
struct Devices {
  std::unique_ptr<engine::AudioBackend> audio;
  std::unique_ptr<engine::UrlOpener> urlOpener;
};

// The feedback sounds: the global each is played by, and its file in the resource folder.
struct FeedbackSound {
  const char* global;
  const char* file;
};
extern const FeedbackSound FEEDBACK_SOUNDS[7];

class Game {
public:
  Game(engine::Runtime& rt, engine::Display& display, engine::Network* network,
       StartupOptions options = {}, Devices devices = {});
  ~Game();
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  // Runs the start-up once, up to the timer that opens the start screen.
  void start();

  // Saves the screen as a picture file (the screenshot key); set by the entry point.
  std::function<bool(const std::filesystem::path&)> saveScreen;

  const engine::ImageRef& splash() const { return splash_; }
  common::BackKey* backKey() const { return backKey_.get(); }
  common::Snapshot* snapshot() const { return snapshot_.get(); }
  engine::SystemUi& systemUi() const { return *systemUi_; }
  ModelBridge& modelUi() const { return *modelUi_; }
  ScreenLinks& links() const { return *links_; }
  engine::Sound& sound() const { return *sound_; }
  engine::Browser& browser() const { return *browser_; }
  // The platform's activity indicator, once the spinner has asked for it.
  engine::ActivityIndicator* activityIndicator() const { return indicator_.get(); }

private:
  void showSplash();
  void defineHooks();
  void installKeys();
  // Ends the app, after a yes/no question while a game is in progress.
  void askToQuit();
  // Returns the services' configuration it read.
  common::ServiceConfig wireServices();
  void loadRequestLayer(const common::ServiceConfig& config);
  void installToolkitServices();
  void showActivity(bool on);
  void goScene(const std::string& name);

  engine::Runtime& rt_;
  engine::Display& display_;
  engine::Network* network_;
  StartupOptions options_;
  engine::ImageRef splash_;
  std::unique_ptr<common::LoggingController> remoteLog_;
  std::unique_ptr<ModelBridge> modelUi_;
  std::unique_ptr<ScreenLinks> links_;
  std::unique_ptr<engine::SystemUi> systemUi_;
  std::unique_ptr<engine::Browser> browser_;
  std::unique_ptr<common::BackKey> backKey_;
  std::unique_ptr<engine::ScreenCapture> capture_;
  std::unique_ptr<common::Snapshot> snapshot_;
  std::unique_ptr<engine::Sound> sound_;
  std::map<std::string, uint64_t> sounds_; // loaded feedback sounds by global name
  std::shared_ptr<engine::ActivityIndicator> indicator_;
  engine::log::Scrubber scrubberWas_;
  uint64_t resizeListener_ = 0;
  uint64_t tradeListener_ = 0;
  int albumShots_ = 0;
};

} // namespace app
