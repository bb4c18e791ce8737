// Store game services: the module load, sign-in, leaderboards and score submission. Answers
// come from outside; what is logged or shown of them is their kind and error flag only, and
// the configured values are never written anywhere.
#include "game/services/game_setup.h"

#include "common/core/settings.h"
#include "common/ui/qv.h"
#include "engine/runtime/log.h"
#include "game/model/blackboard.h"
#include "game/model/cycle/turns.h"
#include "game/model/model_ui.h"

using model::BB;

using common::lobal;

namespace board::game_setup {

namespace {

// Keeps the run's store service in the single object M and routes sign-in, leaderboards and scores
// to it. loadGameSetup comes first: it chooses play games or the game center and stores the
// configured board ids; before it there is no service to call. setupGAME then signs in, and the
// answers reach googleSignIn or gameCenterStarted, which set M.signedIn. Scores leave through
// submitScore and their answers end in scoreAnswered. BB is bound to the service name and sign-in
// flag inside M.
struct Module {
  std::unique_ptr<engine::PlayGamesService> gpgs;
  std::unique_ptr<engine::GameCenterService> gameCenter;
  common::GameServicesConfig config;
  bool simulator = false;
  // The store state that BB names (gameService, gpgsConnected).
  std::string service; // "gpgs", "gameCenter" or empty
  bool signedIn = false;
};
Module M;

nlohmann::json brief(const engine::GameServiceAnswer& a) {
  return {{"kind", a.kind}, {"isError", a.isError}};
}
std::string briefText(const engine::GameServiceAnswer& a) { return brief(a).dump(); }

void alert(const std::string& head, const std::string& msg) {
  if (BB.ui) BB.ui->alert(head, msg);
}

// An id configured as an empty string counts as missing. The pointer leads into the map passed in,
// so one taken from M.config holds only until a load or reset replaces it.
const std::string* idOf(const std::map<std::string, std::string>& ids, const std::string& name) {
  auto it = ids.find(name);
  return it == ids.end() || it->second.empty() ? nullptr : &it->second;
}

void googleSignIn(const engine::GameServiceAnswer& a) {
  if (a.isError) return;
  if (a.kind == "init") {
    // An init answer does not count as a sign-in yet: it leads to another login call with the same
    // handler, and only a login answer sets the flag.
    if (M.gpgs) M.gpgs->login(false, googleSignIn);
  } else if (a.kind == "login") {
    QV.console("GPGS login completed " + briefText(a));
    M.signedIn = true;
  }
}

void gameCenterStarted(const engine::GameServiceAnswer& a) {
  if (a.hasData) {
    QV.console("game center: " + briefText(a));
    M.signedIn = true;
    M.gameCenter->setEventListener(
        [](const engine::GameServiceAnswer& e) { model::turns::gameListener(brief(e)); });
    M.gameCenter->fetchSignedInPlayer([](const engine::GameServiceAnswer& p) {
      BB.GAMEplayerID = p.playerId;
      alert("Your player info", "player id: " + p.playerId);
    });
    return;
  }
  alert("No game center", "Did not connect to the game center. Be sure you are signed in to the "
                          "Game Center (in Settings).");
  if (BB.ui) BB.ui->logglyLog("Game connect failure: " + briefText(a));
}

void scoreAnswered(bool google, const engine::GameServiceAnswer& a) {
  QV.console("score submitted: " + briefText(a));
  lobal.set("scoresSubmitted", true);
  // For play games one period flag is enough, so a best of today alone counts; for the game center
  // the answer's kind decides.
  const bool best =
      google ? (a.bestToday || a.bestThisWeek || a.bestEver) : a.kind == "setHighScore";
  if (google && a.isError) return;
  if (best)
    alert("Congratulations", "You set the best leaderboard score!");
  else
    alert("Submitted.", "Your score is on the leaderboard.");
}

// BB names the store state; this module keeps it.
void holdStoreState() {
  BB.gameService.bind(&M.service);
  BB.gpgsConnected.bind(&M.signedIn);
}

} // namespace

void loadGameSetup(const Platform& p, const common::GameServicesConfig& config) {
  // A sign-in holds for the run; the service is chosen afresh.
  const bool signedIn = BB.gpgsConnected;
  // Clears M.signedIn, which BB.gpgsConnected reads once bound, so the flag is saved above and put
  // back below. The former services are destroyed here too.
  M = Module{};
  holdStoreState();
  M.signedIn = signedIn;
  M.config = config;
  const bool simulator = p.environment == "simulator" && !p.browser;
  const bool androidTarget = p.platform == "android" && !p.kindleFire && !p.browser;
  M.simulator = simulator;
  // Debug lines: shown only when the services' logger is turned down to debug.
  const engine::log::Logger& out = engine::log::logger("services");
  out.debug("ENVIRONMENT: " + p.environment + ":" + str(simulator) + ":" + str(p.browser));
  // The simulator is tested before the platform, so "ios" in the simulator takes the play-games
  // branch, not the game center. Outside the simulator, a Kindle Fire matches neither branch and
  // the service name stays empty.
  if (androidTarget || simulator) {
    out.debug("loading game services");
    if (p.makePlayGames) M.gpgs = p.makePlayGames();
    if (!M.gpgs && simulator) M.gpgs = std::make_unique<engine::SimulatorPlayGames>();
    if (M.gpgs) {
      M.service = "gpgs";
      M.gpgs->init(config.clientId, config.scope, config.url);
    }
  } else if (p.platform == "ios" && p.makeGameCenter) {
    M.gameCenter = p.makeGameCenter();
    if (M.gameCenter) M.service = "gameCenter";
  }
  // Defaults only fill gaps: a setting already stored wins, and a configured value of another JSON
  // type is passed over.
  if (!lobal.has("useLeaderBoards") && config.useLeaderBoards.is_boolean())
    lobal.set("useLeaderBoards", config.useLeaderBoards);
  if (!lobal.has("gameBest") && config.gameBest.is_object()) lobal.set("gameBest", config.gameBest);
}

void setupGAME() {
  if (M.signedIn) return;
  if (M.gpgs) {
    // In the simulator the call ends here without a login, and the game center is not tried
    // either.
    if (!M.simulator) M.gpgs->login(true, googleSignIn);
  } else if (M.gameCenter) {
    M.gameCenter->init(gameCenterStarted);
  }
}

void showLeaderboard(const std::string& board) {
  const std::string name = board.empty() ? lobal.text("topic") : board;
  QV.console("show leaderboard: " + name);
  if (M.gpgs) {
    const std::string* id = idOf(M.config.boardIDs, name);
    // A board without a configured id is logged above, but nothing opens.
    if (!id) return;
    M.gpgs->showLeaderboard(*id, [](const engine::GameServiceAnswer& a) {
      QV.console("show board return: " + briefText(a));
      alert("Show leaderboard", brief(a).dump(2));
      if (a.isError) alert("Error", "Error on show board");
    });
  } else if (M.gameCenter) {
    if (const std::string* cat = idOf(M.config.iosBoardIDs, name))
      M.gameCenter->openScoreboards(*cat);
  }
}

void submitScore(double score, const std::string& board) {
  if (!lobal.flag("useLeaderBoards")) return;
  const std::string* id = idOf(M.config.boardIDs, board);
  const std::string* cat = idOf(M.config.iosBoardIDs, board);
  // Both ids are required whichever service is held, so a board listed for only one store is
  // submitted to neither.
  if (!id || !cat) return;
  QV.console("submitting score: " + str(score) + " to " + board);
  if (M.gpgs)
    M.gpgs->submitScore(*id, score,
                        [](const engine::GameServiceAnswer& a) { scoreAnswered(true, a); });
  else if (M.gameCenter)
    M.gameCenter->setHighScore(*cat, score,
                               [](const engine::GameServiceAnswer& a) { scoreAnswered(false, a); });
}

void submitAllBestScores() {
  if (!lobal.flag("useLeaderBoards")) return;
  QV.console("submitting all best scores");
  const nlohmann::json best = lobal.table("gameBest");
  if (!best.is_object()) return;
  for (const auto& [name, score] : best.items()) {
    if (!idOf(M.config.boardIDs, name)) {
      QV.console("board not: " + name);
      continue;
    }
    // The type is checked first because get<double> throws on a value such as text. With {"A": 12,
    // "B": 0} and both boards configured, A goes on to submitScore and B is only logged.
    // submitScore still drops A if it has no game-center id.
    if (score.is_number() && score.get<double>() > 0)
      submitScore(score.get<double>(), name);
    else
      QV.console("score not valid: " + name + " " +
                 (score.is_number() ? str(score.get<double>()) : "0"));
  }
}

engine::PlayGamesService* gpgs() { return M.gpgs.get(); }
engine::GameCenterService* gameCenter() { return M.gameCenter.get(); }
void resetGameSetup() {
  // Unlike a load, this forgets the sign-in as well.
  M = Module{};
  holdStoreState();
}

} // namespace board::game_setup
