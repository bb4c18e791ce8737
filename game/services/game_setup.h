// The store game services module `game_setup`: which service the platform has, sign-in,
// leaderboards and scores. No screen of the game loads it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "common/core/diagnostics/service_config.h"
#include "engine/native/game_services.h"

namespace board::game_setup {

// What the module load chooses by. The services themselves come from the factories (a store
// build's plug-ins, a test's doubles); without one, a platform has none, except that the
// simulator gets the local stand-in.
struct Platform {
  std::string platform;    // "android", "ios", "linux", ...
  std::string environment; // "simulator" or "device"
  bool kindleFire = false;
  bool browser = false;
  std::function<std::unique_ptr<engine::PlayGamesService>()> makePlayGames;
  std::function<std::unique_ptr<engine::GameCenterService>()> makeGameCenter;
};

// The module load: clears the services, chooses and starts one, and gives the settings
// useLeaderBoards and gameBest their configured defaults where they have none.
void loadGameSetup(const Platform& platform, const common::GameServicesConfig& config);
// Signs the player in (user-initiated with the play-games service, outside the simulator).
void setupGAME();
// Shows a leaderboard; the default board is the setting `topic`.
void showLeaderboard(const std::string& board = "");
// Submits one score, only with leaderboards on and both ids for the board.
void submitScore(double score, const std::string& board);
// Submits every stored best score of gameBest.
void submitAllBestScores();

// The loaded services, for tests; nullptr when none.
engine::PlayGamesService* gpgs();
engine::GameCenterService* gameCenter();
// Drops the services, the configuration and the store state (gameService and gpgsConnected of
// BB, which this module keeps from its load or reset on).
void resetGameSetup();

} // namespace board::game_setup
