// The store game services as the game sees them: two small interfaces (the play-games service
// and the game-centre service), what their answers carry, and the simulator's stand-in.
#pragma once

#include <functional>
#include <string>

namespace engine {

// The parts of an answer the game relies on; nothing else of a service's answer reaches it.
struct GameServiceAnswer {
  bool isError = false;
  std::string kind; // "init", "login", "setHighScore", ...
  bool bestToday = false, bestThisWeek = false, bestEver = false;
  bool hasData = false;
  std::string playerId;
};
using GameServiceListener = std::function<void(const GameServiceAnswer&)>;

class PlayGamesService {
public:
  virtual ~PlayGamesService() = default;
  virtual void init(const std::string& clientId, const std::string& scope,
                    const std::string& url) = 0;
  virtual void login(bool userInitiated, GameServiceListener listener) = 0;
  virtual void showLeaderboard(const std::string& id, GameServiceListener listener) = 0;
  virtual void submitScore(const std::string& id, double score, GameServiceListener listener) = 0;
};

class GameCenterService {
public:
  virtual ~GameCenterService() = default;
  virtual void init(GameServiceListener listener) = 0;
  virtual void setEventListener(GameServiceListener listener) = 0;
  virtual void fetchSignedInPlayer(GameServiceListener listener) = 0;
  virtual void openScoreboards(const std::string& category) = 0;
  virtual void setHighScore(const std::string& category, double value,
                            GameServiceListener listener) = 0;
};

// The desktop simulator's play-games service: there is no store here, so it accepts start-up
// and answers every sign-in, leaderboard and score call with an error.
class SimulatorPlayGames final : public PlayGamesService {
public:
  void init(const std::string&, const std::string&, const std::string&) override { started = true; }
  void login(bool, GameServiceListener l) override { refuse(l, "login"); }
  void showLeaderboard(const std::string&, GameServiceListener l) override {
    refuse(l, "showLeaderboard");
  }
  void submitScore(const std::string&, double, GameServiceListener l) override {
    refuse(l, "submitScore");
  }
  bool started = false;

private:
  static void refuse(const GameServiceListener& l, const char* kind) {
    GameServiceAnswer a;
    a.isError = true;
    a.kind = kind;
    if (l) l(a);
  }
};

} // namespace engine
