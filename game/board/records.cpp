// The records a networked game sends and the decoder of the server's replies.
#include "game/board/records.h"

#include <algorithm>
#include <cctype>

#include "common/core/app_vars.h"
#include "common/core/settings.h"
#include "common/ui/comm/comm.h"
#include "common/ui/qv.h"
#include "engine/runtime/runtime.h"
#include "game/board/home_scene.h"
#include "game/model/events.h"

using model::BB;

using common::lobal;

namespace board {

namespace {

using Json = nlohmann::json;

// Turns blackboard state into the JSON records of a networked game, and decodes the replies.
// makeUpdate and makeMoveUpdate build the payloads; decadeRecord and moveRecord wrap them with the
// game and player fields. In the other direction gotHttpResponse stores a plausible game ID in
// BB.gameID, which later records then carry, and broadcasts one allowed action on the event bus.
bool plainId(const std::string& id) {
  return !id.empty() && id.size() <= 64 && std::all_of(id.begin(), id.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
  });
}

// The country is used as an index without a check, so the caller has to test it with isCountry
// first. An unset priority becomes an empty string, which keeps the others at their positions.
Json choiceJson(int country) {
  Json prio = Json::array();
  for (const auto& p : BB.countries[static_cast<size_t>(country)].prio)
    prio.push_back(p ? std::string(model::keyName(*p)) : std::string());
  const auto& tax = BB.countries[static_cast<size_t>(country)].tax;
  return {{"prio", prio}, {"tax", Json::array({tax[0], tax[1]})}};
}

} // namespace

Json makeUpdate() {
  Json out = Json::object();
  for (int c = 0; c < NUMCOUNTRIES; ++c) {
    Json list = Json::array();
    // One object per indicator in an array keeps sortedEconList order; a single Json object would
    // sort its keys by name.
    for (model::Econ k : model::Blackboard::sortedEconList)
      list.push_back(
          {{std::string(model::keyName(k)), BB.econState[static_cast<size_t>(c)][k].last()}});
    out[BB.countryName(c)] = list;
  }
  return out;
}

Json makeMoveUpdate() {
  const int c = model::isCountry(BB.myCountry) ? BB.myCountry : BB.currentPlayer;
  Json out = {{"country", BB.countryName(c)}};
  // With neither country set, the values field is still present, as an empty object.
  out["values"] = model::isCountry(c) ? choiceJson(c) : Json::object();
  return out;
}

Json decadeRecord(bool withAccess) {
  Json r = {{"alias", lobal.text("alias")}, {"playerGame", BB.currentGame}};
  if (withAccess) r["isok"] = common::madwiz;
  r["action"] = "decade";
  r["decade"] = lobal.number("decade", 1);
  r["gameID"] = BB.gameID.value_or("");
  // The payload is dumped to text, so the field holds a JSON string and a reader has to parse it a
  // second time.
  r["update"] = makeUpdate().dump();
  return r;
}

Json moveRecord() {
  Json r = {{"alias", lobal.text("alias")},
            {"playerGame", BB.currentGame},
            {"isok", common::madwiz},
            {"action", "playerMove"}};
  // The persisted current player is set by nothing; an absent one leaves the field out.
  if (lobal.has("currentPlayer")) r["country"] = lobal["currentPlayer"];
  r["decade"] = lobal.number("decade", 1);
  r["gameID"] = BB.gameID.value_or("");
  r["update"] = makeMoveUpdate().dump();
  return r;
}

void Home::sendMoveRecord() { homePort().postRecord("velbora2", moveRecord()); }

void Home::logDecadeRecord() { QV.console("decade record: " + decadeRecord(false).dump()); }

void gotHttpResponse(const std::string& text) {
  // Redacted whole before it is cut, so no secret is left half-hidden at the cut.
  const common::Redactor& redact = comm::redactor();
  QV.console("received response to app: " + redact(text).substr(0, 500));
  // With exceptions turned off, malformed text yields a discarded value, which is no object and so
  // ends at the next check.
  const Json reply = Json::parse(text, nullptr, false);
  if (!reply.is_object()) return;
  if (reply.contains("out_gameID")) {
    const Json& v = reply["out_gameID"];
    std::string id;
    if (v.is_string())
      id = v.get<std::string>();
    else if (v.is_number())
      id = str(v.get<double>());
    // A refused ID leaves the stored one as it was, and the action below is still handled.
    if (plainId(id)) {
      BB.gameID = id;
      QV.console("we have a gameID: " + id);
    } else {
      QV.console("refused gameID: " +
                 redact(v.dump(-1, ' ', false, Json::error_handler_t::replace)).substr(0, 80));
    }
  }
  if (!reply.contains("action")) return;
  const Json& a = reply["action"];
  const std::string action = a.is_string() ? a.get<std::string>() : "";
  // What a server may make the game hear: the lobby's list and nothing that resets or ends it.
  if (action != model::eventNames::myGames) {
    QV.console("refused action: " +
               redact(a.dump(-1, ' ', false, Json::error_handler_t::replace)).substr(0, 80));
    return;
  }
  if (engine::Runtime* rt = QV.runtime()) rt->bus().broadcast(model::events::myGames(reply));
}

} // namespace board
