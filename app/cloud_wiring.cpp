// The cloud client's wiring and the headless calls of the library's extra modules.
#include "app/cloud_wiring.h"

#include "common/core/diagnostics/service_config.h"
#include "common/services/cloud/cloud.h"
#include "common/services/speech/stt.h"
#include "common/ui/qv.h"
#include "engine/backend/headless/script_driver.h"
#include "engine/net/loopback_browser.h"
#include "engine/runtime/runtime.h"

using common::dropbox;
using common::QVstt;

namespace app {

namespace {
using Json = nlohmann::json;

// Hands `dropbox` its runtime, network, configuration, token store and browser opener, and
// registers calls that forward to `dropbox` and `QVstt`. The three argument readers turn a
// position of the script's JSON list into a typed value, or a default when it is absent or of
// another type. Outcomes that come through listeners are written to the QV console. The browser
// callback and browse-last share the last address through the CloudWiring that wireCloud returns,
// so that object must be kept while either can run.
std::string textArg(const Json& a, size_t i) {
  return a.is_array() && i < a.size() && a[i].is_string() ? a[i].get<std::string>() : "";
}
double numberArg(const Json& a, size_t i, double def = 0) {
  return a.is_array() && i < a.size() && a[i].is_number() ? a[i].get<double>() : def;
}
bool flagArg(const Json& a, size_t i) {
  return a.is_array() && i < a.size() && a[i].is_boolean() && a[i].get<bool>();
}

// What a script sees of a completion: the status and the body (a download's bytes included).
common::CloudListener logAs(const std::string& name) {
  // The name is captured by copy, so the listener does not depend on the caller's string. A 200
  // reply with body "abc" to dropbox.getFile prints "dropbox.getFile done: 200 abc".
  return [name](const engine::HttpResponse& r) {
    QV.console(name + " done: " +
               (r.isError ? "error " + r.errorMessage : std::to_string(r.status) + " " + r.body));
  };
}

// Leaves `async` false, so `call` answers with null at once and tracks no request ids; an outcome
// shows up only through the listener's console line.
void sync(std::map<std::string, HeadlessCall>& calls, const std::string& name,
          std::function<void(const Json&)> fn) {
  calls[name] = {[fn](const Json& a) {
    fn(a);
    return Json();
  }};
}
} // namespace

// The setup given to `dropbox` holds a raw pointer to this object as well as to the network, so it
// must be dropped before either is destroyed.
CloudWiring::~CloudWiring() { dropbox.reset(); }

std::unique_ptr<CloudWiring> wireCloud(engine::Runtime& rt, engine::Network* network,
                                       engine::ScriptDriver* driver) {
  auto w = std::make_unique<CloudWiring>();
  common::CloudSetup setup;
  setup.rt = &rt;
  setup.network = network;
  // Its problems were reported when the services were wired; here only the section counts.
  setup.config = common::loadServiceConfig(rt.folders().documents()).cloud;
  setup.store = std::make_shared<common::FileTokenStore>(
      rt.folders().documents(), [](const std::string& l) { QV.console(l); });
  // The raw pointer survives the return of `w`, since moving a unique_ptr leaves the object in
  // place. The address is stored before openURL runs, so browse-last has it whatever openURL
  // returns.
  setup.openBrowser = [wp = w.get()](const std::string& url) {
    wp->lastBrowsed = url;
    return QV.openURL(url);
  };
  dropbox.setUp(std::move(setup));
  if (driver)
    driver->addCommand("browse-last", [&rt, wp = w.get()](const std::vector<std::string>&) {
      if (wp->lastBrowsed.empty()) return engine::CommandResult::fail("nothing was browsed");
      const engine::BrowseResult r = engine::browseLoopbackPumping(rt, wp->lastBrowsed);
      if (!r.ok) return engine::CommandResult::fail("browse-last: " + r.error);
      return engine::CommandResult::pass("browsed " + std::to_string(r.visited.size()) +
                                         " addresses: " + std::to_string(r.status) + " " + r.body);
    });
  return w;
}

void addExtrasCalls(std::map<std::string, HeadlessCall>& calls) {
  sync(calls, "dropbox.connect", [](const Json& a) {
    // The client id of "Services.json" unless the script names one.
    const std::string key = textArg(a, 0).empty() ? dropbox.config().appKey : textArg(a, 0);
    dropbox.connect(key, textArg(a, 1), textArg(a, 2));
  });
  sync(calls, "dropbox.getAccount", [](const Json&) { dropbox.getAccount(); });
  sync(calls, "dropbox.getFile",
       [](const Json& a) { dropbox.getFile(textArg(a, 0), logAs("dropbox.getFile")); });
  sync(calls, "dropbox.getMeta",
       [](const Json& a) { dropbox.getMeta(textArg(a, 0), logAs("dropbox.getMeta")); });
  sync(calls, "dropbox.listFolder",
       [](const Json& a) { dropbox.listFolder(textArg(a, 0), logAs("dropbox.listFolder")); });
  sync(calls, "dropbox.putFile", [](const Json& a) {
    dropbox.putFile(textArg(a, 0), textArg(a, 1), logAs("dropbox.putFile"));
  });
  calls["authorizeDropbox"] = {[](const Json& a) { return Json(authorizeDropbox(textArg(a, 0))); }};
  calls["DropBoxAccess"] = {[](const Json&) { return Json(common::DropBoxAccess); }};

  // Shared by init and setReturn, so a recognised word prints the same line whichever of them set
  // the listener.
  auto heard = [](const std::string& word) { QV.console("stt result: " + word); };
  sync(calls, "QVstt.init", [heard](const Json&) { QVstt.init(heard); });
  sync(calls, "QVstt.setReturn", [heard](const Json&) { QVstt.setReturn(heard); });
  sync(calls, "QVstt.start", [](const Json& a) {
    std::vector<std::string> words;
    // The size is tested before a[5] is touched, because indexing a const JSON array past its end
    // is undefined. Elements that aren't strings are dropped: ["a", 7, "b"] gives the words a and
    // b.
    if (a.is_array() && a.size() > 5 && a[5].is_array())
      for (const auto& w : a[5])
        if (w.is_string()) words.push_back(w.get<std::string>());
    QVstt.start(textArg(a, 0), flagArg(a, 1), numberArg(a, 2), numberArg(a, 3), numberArg(a, 4),
                std::move(words), flagArg(a, 6));
  });
  sync(calls, "QVstt.stop", [](const Json&) { QVstt.stop(); });
}

} // namespace app
