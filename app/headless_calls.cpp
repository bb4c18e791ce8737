// The script commands wait-net, dispatch and call, and the registry of callable operations.
#include "app/headless_calls.h"

#include "app/cloud_wiring.h"

#include <chrono>
#include <memory>
#include <thread>

#include "common/core/settings.h"
#include "common/services/game_anal.h"
#include "common/services/hints.h"
#include "common/services/i18n.h"
#include "common/services/quiz/comments.h"
#include "common/services/quiz/content.h"
#include "common/services/quiz/images.h"
#include "common/services/quiz/search.h"
#include "common/services/quiz/swipe.h"
#include "common/services/quiz/topic_grid.h"
#include "common/services/reports/allow_log.h"
#include "common/services/reports/ask_log.h"
#include "common/services/reports/log_utils.h"
#include "common/ui/comm/comm.h"
#include "common/ui/qv.h"
#include "engine/backend/headless/script_driver.h"
#include "engine/display/display.h"
#include "engine/net/network.h"
#include "engine/runtime/log.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/stop_signals.h"
#include "engine/text/text_field.h"

using common::hints;

namespace app {

namespace {

using Json = nlohmann::json;

// Lets a script run the game's operations by name and wait for what they start. headlessCalls
// builds the registry, whose entries unpack a JSON argument list with the small readers below and
// forward to the game. The `call` command looks an entry up, runs it and prints its result; for an
// `async` entry it also notes the ids of the requests just started. The settled hook later matches
// those ids and logs the outcomes, normally while `wait-net` is ticking the runtime.
const Json& arg(const Json& args, size_t i) {
  // Static because a reference to it is returned; a missing argument thus reads as JSON null.
  static const Json none;
  return args.is_array() && i < args.size() ? args[i] : none;
}
std::string text(const Json& args, size_t i) {
  const Json& v = arg(args, i);
  return v.is_string() ? v.get<std::string>() : "";
}
// Only a JSON true counts: 1 and "true" both read as false.
bool flag(const Json& args, size_t i) {
  const Json& v = arg(args, i);
  return v.is_boolean() && v.get<bool>();
}
// Keeps "not given" apart from "given but empty": [""] yields an empty string, while [] and [null]
// yield nullopt.
std::optional<std::string> maybeText(const Json& args, size_t i) {
  const Json& v = arg(args, i);
  return v.is_string() ? std::optional<std::string>(v.get<std::string>()) : std::nullopt;
}

// Any other text, a missing argument included, selects the temporary folder, so deleteTinyImages
// without arguments works on that one.
engine::Dir dirArg(const Json& args, size_t i) {
  const std::string d = text(args, i);
  return d == "documents"  ? engine::Dir::documents
         : d == "resource" ? engine::Dir::resource
                           : engine::Dir::temporary;
}

// The topic grid and its page swipe. A touch is made up from its sideways move; gotNewTopic
// takes the icon of the open grid that carries the given topic.
void addTopicGridCalls(std::map<std::string, HeadlessCall>& calls) {
  calls["askForTopic"] = {
      [](const Json&) { return Json(comm::askForTopic(comm::TopicGridParams::tap())); }};
  // The page is read after the turn, so the script gets the new position. A fractional step is cut
  // towards zero: 1.7 turns by 1.
  calls["nextTopicPage"] = {[](const Json& a) {
    comm::nextTopicPage(arg(a, 0).is_number() ? arg(a, 0).get<int>() : 0);
    return Json(comm::topicPage());
  }};
  calls["gotNewTopic"] = {[](const Json& a) {
    // The cast gives null when no pause group is open or when it isn't a Group; the script then
    // gets false, as it does when no icon carries the id.
    auto grid = std::dynamic_pointer_cast<engine::Group>(QV.pauseGroup);
    if (!grid) return Json(false);
    for (size_t i = 0; i < grid->childCount(); ++i) {
      auto icon = grid->child(i);
      if (icon->text("id") != text(a, 0)) continue;
      const double dx = arg(a, 1).is_number() ? arg(a, 1).get<double>() : 0;
      // The first pair of coordinates is shifted by dx and the second is the icon's own place: an
      // icon at x 300 with dx -200 gives 100 against 300. Without a dx the two agree, which makes
      // a plain tap.
      engine::TouchEvent e{
          engine::Phase::ended, icon->x() + dx, icon->y(), icon->x(), icon->y(), 0, 0, icon};
      return Json(comm::gotNewTopic(e));
    }
    return Json(false);
  }};
  calls["APPnewTopic"] = {[](const Json&) { return Json(comm::APPnewTopic()); }};
  calls["APPplayAgain"] = {[](const Json&) { return Json(comm::APPplayAgain()); }};
  calls["returnToMenu"] = {[](const Json&) { return Json(comm::returnToMenu()); }};
  calls["swipe.onSceneTouch"] = {[](const Json& a) {
    const double dx = arg(a, 0).is_number() ? arg(a, 0).get<double>() : 0;
    // Same made-up move, around a fixed point and with no target: dx -300 gives 660 against 960.
    engine::TouchEvent e{engine::Phase::ended, 960 + dx, 600, 960, 600, 0, 0, nullptr};
    return Json(onSceneTouch(e));
  }};
  calls["swipe.delayReturn"] = {[](const Json& a) {
    return Json(delayReturn(arg(a, 0).is_number() ? arg(a, 0).get<int>() : 0));
  }};
}

// The search overlay: its opening (an optional touch phase), the listeners with the phase
// given (the field's text is the one typed), and the questions a script searches.
void addSearchCalls(std::map<std::string, HeadlessCall>& calls) {
  // With a phase the overlay is opened as if by a touch in that phase; without one the default
  // opener is used.
  calls["QVsearch"] = {[](const Json& a) {
    const std::optional<std::string> phase = maybeText(a, 0);
    return Json(QVsearch(phase ? common::PauseOpener::touch(*phase) : common::PauseOpener{}));
  }};
  calls["searchListener"] = {[](const Json& a) {
    engine::TextFieldEvent e;
    e.phase = text(a, 0);
    // The field is only weakly held, so with the overlay closed the target is null and the text
    // empty; the listener is still called.
    e.target = common::searchinput.lock();
    e.text = e.target ? e.target->text() : "";
    return Json(searchListener(e));
  }};
  // Any phase but "began" and "moved", a missing one included, counts as ended. Only x can be set
  // by the script.
  auto touch = [](const Json& a) {
    engine::TouchEvent e;
    const std::string p = text(a, 0);
    e.phase = p == "began"   ? engine::Phase::began
              : p == "moved" ? engine::Phase::moved
                             : engine::Phase::ended;
    const Json& x = arg(a, 1);
    e.x = x.is_number() ? x.get<double>() : 0;
    return e;
  };
  calls["searchListener2"] = {[touch](const Json& a) { return Json(searchListener2(touch(a))); }};
  calls["onSearchTouch"] = {[touch](const Json& a) { return Json(onSearchTouch(touch(a))); }};
  // Replaces the questions with whatever was passed, null when nothing was; the result tells the
  // script whether that was an object.
  calls["search.setQuestions"] = {[](const Json& a) {
    common::Questions = arg(a, 0);
    return Json(common::Questions.is_object());
  }};
}

// The consent screens, the report box, localisation, hints and the analytics plug-in.
void addDiagnosticsCalls(std::map<std::string, HeadlessCall>& calls) {
  // Without a display nothing is shown, and the result is null either way.
  calls["allowLog.askLog"] = {[](const Json&) {
    if (engine::Display* d = QV.display()) allowLog::askLog(*d);
    return Json();
  }};
  calls["QV.askLog"] = {[](const Json&) {
    if (engine::Display* d = QV.display()) common::askLog(*d);
    return Json();
  }};
  calls["log_utils.sendLog"] = {
      [](const Json& a) { return Json(log_utils::sendLog(maybeText(a, 0))); }};
  calls["i18n.setLocale"] = {[](const Json& a) {
    const auto dir = maybeText(a, 1);
    return Json(common::i18n.setLocale(
        maybeText(a, 0), dir ? std::optional<std::filesystem::path>(*dir) : std::nullopt));
  }};
  calls["L"] = {[](const Json& a) { return Json(L(text(a, 0))); }};
  // Tests whether a separator was given, not whether it is empty: ["a,b", ""] still takes the
  // two-argument form.
  calls["string_split"] = {[](const Json& a) {
    return Json(maybeText(a, 1) ? string_split(text(a, 0), text(a, 1)) : string_split(text(a, 0)));
  }};
  calls["hints"] = {[](const Json&) {
    common::loadHints();
    return hints;
  }};
  calls["QV.getHints"] = {[](const Json& a) { return Json(QV.getHints(text(a, 0), text(a, 1))); }};
  // Reads the service configuration afresh at each call. Null means that there is no runtime or no
  // plug-in came of the configuration.
  calls["gameAnal"] = {[](const Json&) {
    if (!QV.runtime()) return Json();
    auto plugin = common::gameAnal(common::loadServiceConfig(QV.runtime()->folders().documents()));
    return plugin ? plugin->describe() : Json();
  }};
}

} // namespace

std::map<std::string, HeadlessCall> headlessCalls() {
  std::map<std::string, HeadlessCall> calls;
  // Registers an operation whose outcome comes later: the true at the end makes `call` track its
  // requests. The stored lambda copies `fn` and doesn't refer to the local map, so the entries
  // stay valid when the map is returned.
  auto async = [&](const char* name, std::function<void(const Json&)> fn) {
    calls[name] = {[fn](const Json& a) {
                     fn(a);
                     return Json();
                   },
                   true};
  };
  async("sendComment", [](const Json& a) { comm::sendComment(text(a, 0)); });
  async("saveToServer",
        [](const Json& a) { comm::saveToServer(arg(a, 0), text(a, 1), text(a, 2)); });
  async("QVhttpPOST",
        [](const Json& a) { comm::QVhttpPOST(comm::packetOf(arg(a, 0)), text(a, 1), flag(a, 2)); });
  async("QVhttpAPI", [](const Json& a) {
    comm::QVhttpAPI(comm::packetOf(arg(a, 0)), text(a, 1), flag(a, 2), maybeText(a, 3));
  });
  async("QVhttpRequest",
        [](const Json& a) { comm::QVhttpRequest(comm::packetOf(arg(a, 0)), text(a, 1)); });
  async("finishComment", [](const Json& a) { comm::finishComment(maybeText(a, 0)); });
  async("fetchUpdates",
        [](const Json& a) { comm::fetchUpdates(flag(a, 0), arg(a, 1), text(a, 2)); });
  async("fetchContent",
        [](const Json& a) { comm::fetchContent(text(a, 0), arg(a, 1), nullptr, text(a, 2)); });
  async("fetchDevMessages", [](const Json&) { comm::fetchDevMessages(); });
  async("fetchNewTopics", [](const Json&) { comm::fetchNewTopics(); });
  async("checkForUpdates", [](const Json&) { comm::checkForUpdates(); });
  calls["saveNewTopicList"] = {[](const Json&) {
    comm::saveNewTopicList();
    return Json();
  }};
  // A topic file that could not be loaded becomes null rather than an error, so the `call` itself
  // still passes.
  calls["loadTopicFile"] = {[](const Json& a) {
    auto r = comm::loadTopicFile(text(a, 0));
    return r ? Json(*r) : Json();
  }};
  // Position 1 is not read, and the second parameter is passed as nullopt. A script must still
  // fill that place to reach the flags, as in ["name", null, true, false].
  calls["loadDataFile"] = {[](const Json& a) {
    return QV.loadDataFile(text(a, 0), std::nullopt, flag(a, 2), flag(a, 3)).value_or(Json());
  }};
  calls["RHVconnectTCP"] = {[](const Json& a) { return Json(comm::RHVconnectTCP(text(a, 0))); }};
  calls["ensureScores"] = {[](const Json& a) {
    comm::ensureScores(flag(a, 0));
    return Json();
  }};
  calls["calcTotalScore"] = {[](const Json&) { return Json(comm::calcTotalScore()); }};
  calls["WinGetComment"] = {[](const Json&) {
    comm::WinGetComment();
    return Json();
  }};
  calls["getComment"] = {[](const Json&) { return Json(comm::getComment()); }};
  addSearchCalls(calls);
  addExtrasCalls(calls);
  // The batch's names are printed when its callback runs (after wait-net).
  calls["loadQVimages"] = {[](const Json& a) {
    // Not marked `async`, so `call` returns null at once and logs no "done" line; the callback's
    // print is the sign of completion. Two images a and b print "images loaded: a, b", and an
    // empty batch prints the prefix alone.
    comm::loadQVimages(
        arg(a, 0), nullptr,
        [](const comm::ImageResult& r) {
          std::string names;
          for (const auto& [name, img] : r)
            names += (names.empty() ? "" : ", ") + name;
          comm::print("images loaded: " + names);
        },
        text(a, 1));
    return Json();
  }};
  calls["fixImageName"] = {
      [](const Json& a) { return Json(comm::fixImageName(text(a, 0), flag(a, 1))); }};
  calls["stripServ"] = {[](const Json& a) { return Json(comm::stripServ(text(a, 0))); }};
  calls["fileExists"] = {
      [](const Json& a) { return Json(comm::fileExists(text(a, 0), dirArg(a, 1))); }};
  calls["removeImageCache"] = {[](const Json&) {
    comm::removeImageCache();
    return Json();
  }};
  calls["deleteTinyImages"] = {[](const Json& a) {
    comm::deleteTinyImages(dirArg(a, 0));
    return Json();
  }};
  // Answers with QV.tinyFiles as it stands after the check, so entries from earlier checks may be
  // in it too.
  calls["checkTinyImage"] = {[](const Json& a) {
    comm::checkTinyImage(text(a, 0), dirArg(a, 1));
    return Json(QV.tinyFiles);
  }};
  calls["imageFetchProblems"] = {[](const Json&) {
    comm::imageFetchProblems();
    return Json();
  }};
  addTopicGridCalls(calls);
  addDiagnosticsCalls(calls);
  return calls;
}

// The commands keep references to `rt` and `network`, so both must outlive any script run by this
// driver.
void addHeadlessCommands(engine::ScriptDriver& driver, engine::Runtime& rt,
                         engine::Network& network) {
  driver.addCommand("wait-net", [&rt, &network](const std::vector<std::string>& a) {
    if (a.size() != 1) return engine::CommandResult::fail("wait-net wants milliseconds");
    // Text that isn't a number gives 0, which leaves practically no time to wait. An idle network
    // passes whatever the limit is, since the loop is then never entered.
    const int ms = std::atoi(a[0].c_str());
    const auto start = std::chrono::steady_clock::now();
    // Real time passes for the transfers; the virtual clock stands still.
    while (network.inFlight() > 0 || comm::inFlight() > 0) {
      // Checked on each pass, so a stop signal ends the wait without using up the rest of the time
      // limit.
      if (engine::stopSignal()) return engine::CommandResult::fail("stopped by a signal");
      if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds(ms))
        return engine::CommandResult::fail("requests still in flight after " + a[0] + " ms");
      // The script is held inside this loop, so the runtime must be ticked from here for its work
      // to go on; the short sleep keeps the loop from taking a whole processor core.
      rt.tick();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return engine::CommandResult::pass("network idle");
  });

  driver.addCommand("dispatch", [&rt](const std::vector<std::string>& a) {
    if (a.size() < 1 || a.size() > 2)
      return engine::CommandResult::fail("dispatch wants a name and a JSON object");
    // With exceptions off, malformed text parses to a discarded value, which is not an object, so
    // bad JSON and a valid [1] are refused by the same test.
    Json fields = a.size() == 2 ? Json::parse(a[1], nullptr, false) : Json::object();
    if (!fields.is_object()) return engine::CommandResult::fail("dispatch: not a JSON object");
    rt.bus().broadcast(engine::Event(a[0], fields));
    return engine::CommandResult::pass("dispatched " + a[0]);
  });

  // Asynchronous calls log their outcome when the request they started ends.
  auto calls = std::make_shared<std::map<std::string, HeadlessCall>>(headlessCalls());
  // Request id to call name. It is shared between the hook and the `call` command, both of which
  // live on after this function returns.
  auto waiting = std::make_shared<std::map<uint64_t, std::string>>();
  // Requests that no script call started have no entry and are passed over. The entry is erased
  // only after the log line, which still reads the name from it.
  comm::settledHook() = [waiting](uint64_t id, const std::string& outcome) {
    auto it = waiting->find(id);
    if (it == waiting->end()) return;
    engine::log::logger("app").info("call " + it->second + " done: " + common::encodeJson(outcome));
    waiting->erase(it);
  };
  driver.addCommand("call", [calls, waiting](const std::vector<std::string>& a) {
    if (a.empty() || a.size() > 2)
      return engine::CommandResult::fail("call wants a name and a JSON list");
    auto it = calls->find(a[0]);
    if (it == calls->end()) return engine::CommandResult::fail("no such call: " + a[0]);
    Json args = a.size() == 2 ? Json::parse(a[1], nullptr, false) : Json::array();
    if (!args.is_array()) return engine::CommandResult::fail("call: not a JSON list");
    // Relies on request ids rising by one: if the last id was 7 before the run and is 9 after it,
    // requests 8 and 9 belong to this call. One call may thus log several "done" lines, or none if
    // it started no request.
    const uint64_t before = comm::lastRequestId();
    Json result = it->second.run(args);
    // Whole floating-point results become integers before encoding, so 12.0 is given as 12 while
    // 12.5 stays as it is.
    if (result.is_number_float() &&
        result.get<double>() == static_cast<int64_t>(result.get<double>()))
      result = static_cast<int64_t>(result.get<double>());
    if (it->second.async)
      for (uint64_t id = before + 1; id <= comm::lastRequestId(); ++id)
        (*waiting)[id] = a[0];
    // The redactor works on the encoded text, so it covers the whole result, nested values
    // included, before the driver gets it.
    return engine::CommandResult::pass(comm::redactor()(common::encodeJson(result)));
  });
}

} // namespace app
