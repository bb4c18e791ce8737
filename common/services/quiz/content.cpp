// Topic lists, topic files, developer messages and the user topic import, from the maker's server.
#include "common/services/quiz/content.h"

#include <algorithm>
#include <charconv>
#include <map>

#include "common/core/app_vars.h"
#include "common/core/diagnostics/app_flags.h"
#include "common/core/metrics.h"
#include "common/core/settings.h"
#include "common/services/quiz/topic_grid.h"
#include "common/ui/comm/comm.h"
#include "common/ui/qv.h"
#include "common/ui/qv_panels.h"
#include "engine/display/display.h"
#include "engine/net/http.h"
#include "engine/runtime/ascii.h"
#include "engine/runtime/files.h"
#include "engine/runtime/runtime.h"
#include "engine/widgets/button.h"

using common::displayTopics;
using common::EventVars;
using common::ImageServers;
using common::QVnewTopics;
using common::QVtopicList;

using common::lobal;
using common::QVversions;

namespace common {
std::vector<std::string> QVtopicList;
std::vector<std::string> QVnewTopics;
nlohmann::json EventVars = nlohmann::json::object();
nlohmann::json displayTopics = nlohmann::json::object();
nlohmann::json ImageServers = nlohmann::json::object();
} // namespace common

namespace comm {

namespace {

using Json = nlohmann::json;

// The count outlives a single call because fetchUpdates runs again from a timer; it goes back to 0
// when the panel of new topics is offered and in resetContent.
int& failedListFetches() {
  static int n = 0;
  return n;
}

int64_t epochSeconds() {
  engine::Runtime* rt = runtime();
  return rt ? rt->clock().wallSeconds() : 0;
}

bool ok2xx(const engine::HttpResponse& r) {
  return !r.isError && r.status >= 200 && r.status < 300;
}

// The scheme with "://", and the host with its port, of the configured base.
std::pair<std::string, std::string> schemeAndHost() {
  const std::string& base = config().server.base;
  const size_t at = base.find("://");
  // A base without "://" gives two empty parts, which callers take as no server configured.
  if (at == std::string::npos) return {"", ""};
  return {base.substr(0, at + 3), base.substr(at + 3)};
}

// The partner folder named by `usepartner`, without a trailing "/"; nothing for none.
std::optional<std::string> partnerFolder(const Json& usepartner) {
  std::string name;
  // true stands for the stored partner and a string names the folder itself; false, null and other
  // kinds mean no partner, and callers then use the content folder.
  if (usepartner.is_boolean() && usepartner.get<bool>())
    name = lobal.text("partner");
  else if (usepartner.is_string())
    name = usepartner.get<std::string>();
  else
    return std::nullopt;
  while (!name.empty() && name.back() == '/')
    name.pop_back();
  return name;
}

std::string withoutBlanksAndBangs(const std::string& s) {
  std::string out;
  for (char c : s)
    if (c != ' ' && c != '!') out += c;
  return out;
}

// The version of a list line: the number after ",", 1 when absent or not a number.
double lineVersion(const std::string& line) {
  // "Trade, 2.5" gives 2.5. "Trade", "Trade," and "Trade,2x" give 1, the last because strtod stops
  // before the end of the text.
  const size_t comma = line.find(',');
  if (comma == std::string::npos) return 1;
  const std::string v = QV.trim(line.substr(comma + 1));
  char* end = nullptr;
  const double d = std::strtod(v.c_str(), &end);
  return v.empty() || end != v.c_str() + v.size() ? 1 : d;
}

std::string lineName(const std::string& line) { return QV.trim(line.substr(0, line.find(','))); }

std::optional<double> storedVersion(const std::string& topic) {
  if (!QVversions.is_object()) return std::nullopt;
  auto it = QVversions.find(topic);
  // A version that is not a number counts as none, so the topic is treated as new.
  if (it == QVversions.end() || !it->is_number()) return std::nullopt;
  return it->get<double>();
}

std::vector<std::string> lines(const std::string& body) {
  std::vector<std::string> out;
  size_t start = 0;
  // The <= lets the loop run once more at the end of the body: "a\r\nb\n" gives "a", "b" and an
  // empty line, and an empty body gives one empty line. Callers skip or trim these.
  while (start <= body.size()) {
    size_t nl = body.find('\n', start);
    if (nl == std::string::npos) nl = body.size();
    std::string l = body.substr(start, nl - start);
    if (!l.empty() && l.back() == '\r') l.pop_back();
    out.push_back(l);
    start = nl + 1;
  }
  return out;
}

void addToTopicList(const std::string& name) {
  if (std::find(QVtopicList.begin(), QVtopicList.end(), name) == QVtopicList.end())
    QVtopicList.push_back(name);
  const std::string stored = lobal.text("topicList");
  if (stored.find(name) == std::string::npos) lobal.set("topicList", stored + ";" + name);
}

void offerPanel(const std::vector<std::string>& waiting, const std::string& body,
                const Json& usepartner) {
  std::string names;
  for (const auto& w : waiting)
    names += (names.empty() ? "" : ", ") + w;
  common::DescriptionParams p;
  p.text = "New topics\n" + std::string("There are new or updated topics waiting: ") + "\n\n\t" +
           names + "\n\n" +
           "You can upload them now if you wish. It should take less than a minute." +
           "You can always load them later.";
  p.width = 0.8 * common::WIDTH;
  p.height = 0.9 * common::HEIGHT;
  p.color = {0.25, 0.25, 0.25, 1};
  p.fcolor = common::Colour{1, 1, 1, 1};
  p.urgent = true;
  common::PanelGroup panel = QV.descriptionMessage(p);
  engine::Display* d = QV.display();
  if (panel && d) {
    engine::ButtonOptions b;
    b.label = "Fetch New Topics";
    b.width = 420;
    b.height = 90;
    b.fontSize = 40;
    b.x = 0;
    b.y = 0.9 * common::HEIGHT / 2 - 90;
    // Weak: the button lives inside the panel it closes.
    std::weak_ptr<engine::Group> group = panel;
    // The list text and partner are copied, since the button is pressed after the response is
    // gone. If the panel has gone by then, lock gives null and fetchContent skips removing it.
    b.whenReleased = [body, usepartner, group](const engine::ButtonEvent&) {
      fetchContent(body, usepartner, group.lock());
      return true;
    };
    engine::Button::create(*d, panel, std::move(b));
  }
}

} // namespace

bool isSafeName(const std::string& name) {
  // The name becomes part of a file path and of a request, so blanks, "_", "." and "-" are the
  // only characters taken besides letters and digits; a slash is refused, and so is ".." even
  // inside a longer name. An empty name fails too.
  if (name.empty() || name.size() > 200 || name.find("..") != std::string::npos) return false;
  for (char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == ' ' || c == '_' || c == '.' ||
          c == '-'))
      return false;
  return true;
}

std::string topicFileName(const std::string& topic) {
  // Blanks and underscores meet in one file: " foreign aid " and "foreign_aid" both give
  // "foreign_aid_data.json". fetchContent depends on this, as it saves under the listed name and
  // loads by the one with blanks.
  std::string name = QV.trim(topic);
  std::replace(name.begin(), name.end(), ' ', '_');
  return name + "_data.json";
}

void resetContent() {
  // Only the tables in memory are emptied; the stored topicList and the saved topic files are left
  // alone.
  failedListFetches() = 0;
  QVtopicList.clear();
  QVnewTopics.clear();
  EventVars = Json::object();
  displayTopics = Json::object();
  ImageServers = Json::object();
  QVversions = Json::object();
}

void checkForUpdates() {
  // "update" is the time in seconds at which fetchContent last began. When it is absent, the 0
  // makes the list due at once.
  const double last = lobal.number("update", 0);
  if (epochSeconds() - last > 10080) fetchUpdates(false);
}

void saveNewTopicList() {
  std::string joined;
  for (const auto& t : QVtopicList)
    joined += (joined.empty() ? "" : ";") + t;
  lobal.set("topicList", joined);
  say("saving topic list: " + joined);
  saveDefaults();
}

bool fetchUpdates(bool fetch, const Json& usepartner, const std::string& altinfo) {
  // The result is true at once, whatever comes of the request; the list is handled in the
  // callback. With fetch on, the text goes straight to fetchContent; otherwise the versions are
  // compared and a panel asks the user first.
  const auto [scheme, host] = schemeAndHost();
  if (host.empty()) {
    say("no server configured: topic list");
    return true;
  }
  const std::optional<std::string> partner = partnerFolder(usepartner);
  // A partner's folder takes the place of the configured one. The seconds after "?v=" make the
  // address differ from one moment to the next, so a cached list is not served again.
  const std::string path = (partner ? "/" + *partner : config().server.contentFolder) +
                           "/QVnewTopics.txt?v=" + std::to_string(epochSeconds());
  say("utils update server: " + scheme + host + path);
  get(scheme + altinfo + host + path, [fetch, usepartner, altinfo](const engine::HttpResponse& r) {
    if (r.isError) {
      ++failedListFetches();
      if (db()) {
        say("server error: " + common::encodeJson({{"isError", true}, {"url", r.url}}));
        say("error fetching file");
      }
      // The count has already grown, so MAXTOPRETRIES is the number of failures at which it stops:
      // with 3, the first two failures each ask again after 2 seconds and the third does not. The
      // retry runs with fetch off.
      if (failedListFetches() < MAXTOPRETRIES)
        runtime()->callLater(
            2000, [usepartner](const engine::TimerEvent&) { fetchUpdates(false, usepartner, ""); });
      return;
    }
    if (fetch) {
      fetchContent(r.body, usepartner, nullptr, altinfo);
      return;
    }
    // A server may answer a missing file with a web page and a good status, so the text is checked
    // as well.
    if (!ok2xx(r) || r.body.find("<html") != std::string::npos) return;
    QVnewTopics.clear();
    std::vector<std::string> waiting;
    for (const std::string& l : lines(r.body)) {
      if (l.size() <= 3) continue;
      const std::string line = QV.trim(l);
      const std::string name = lineName(line);
      const std::optional<double> v = storedVersion(name);
      say("update: " + line + ":" + (v ? str(*v) : std::string("nil")));
      QVnewTopics.push_back(line);
      // A topic waits when it has no stored version or an older one: with 1 stored, "Trade,1.5"
      // waits and "Trade,1" does not. QVnewTopics takes the line either way.
      if (!v || *v < lineVersion(line)) waiting.push_back(name);
    }
    std::string names;
    for (const auto& w : waiting)
      names += w + ", ";
    say("updates to fetch: " + (names.empty() ? std::string("none") : names));
    if (waiting.empty()) return;
    // The full list goes along, not just the waiting names, because fetchContent reads the
    // versions from it and chooses again.
    offerPanel(waiting, r.body, usepartner);
    failedListFetches() = 0;
  });
  return true;
}

void fetchContent(const std::string& topics, const Json& usepartner,
                  const engine::ObjectRef& mgroup, const std::string& altinfo) {
  if (mgroup) QV.remove(mgroup);
  QVnewTopics.clear();
  // Trimming first keeps a final line break from adding an empty line to the count used below.
  for (const std::string& l : lines(QV.trim(topics)))
    QVnewTopics.push_back(l);
  const auto [scheme, host] = schemeAndHost();
  std::string content = config().server.contentBase;
  if (content.empty()) {
    say("no server configured: topic files");
    return;
  }
  const size_t at = content.find("://");
  const std::string contentScheme = content.substr(0, at + 3);
  const std::string contentHost = content.substr(at + 3);
  const std::optional<std::string> partner = partnerFolder(usepartner);
  const std::string folder =
      contentHost + (partner ? "/" + *partner : config().server.contentFolder);
  say("utils update server2: " + contentScheme + folder);
  // Marks the start of the fetch, before any file has arrived, and puts off the next
  // checkForUpdates.
  lobal.set("update", epochSeconds());
  QV.spinner(true);
  auto isNew = std::make_shared<bool>(false);
  // Shared, because the callbacks add to it after this function has returned.
  auto loaded = std::make_shared<std::vector<std::string>>();
  const size_t count = QVnewTopics.size();
  for (const std::string& line : QVnewTopics) {
    const std::string name = lineName(line);
    if (name.empty()) continue;
    if (!isSafeName(name)) {
      say("not a safe topic name; skipped");
      continue;
    }
    const double version = lineVersion(line);
    const std::optional<double> stored = storedVersion(name);
    // A topic without a stored version enters QVversions here, except when its name contains
    // "removed".
    if (!stored && name.find("removed") == std::string::npos) {
      if (!QVversions.is_object()) QVversions = Json::object();
      QVversions[name] = version;
      *isNew = true;
    }
    if (!(*isNew || (stored && *stored < version))) {
      say("Not new topic: " + name);
      continue;
    }
    if (stored && *stored < version) QVversions[name] = version;
    say("New topic: " + name);
    std::string display = QV.trim(name);
    std::replace(display.begin(), display.end(), '_', ' ');
    const std::string file = topicFileName(name);
    say("fetching: " + contentScheme + folder + "/" + file);
    // The flag is copied because later lines may set it before this response comes.
    const bool listIsNew = *isNew;
    get(contentScheme + altinfo + folder + "/" + file + "?v=" + std::to_string(epochSeconds()),
        [file, display, loaded, listIsNew, count](const engine::HttpResponse& r) {
          Json decoded = ok2xx(r) ? Json::parse(r.body, nullptr, false) : Json();
          if (!ok2xx(r) || !decoded.is_object() || r.body.find("<html") != std::string::npos) {
            print("Network error: " + (r.isError ? r.errorMessage : r.body.substr(0, 200)));
            if (db()) say("error fetching file: " + file);
            return;
          }
          engine::Runtime* rt = runtime();
          // The file is written first because loadTopicFile reads the topic back from disk, not
          // from the response. If saving fails, the topic is neither loaded nor listed.
          if (const auto written =
                  engine::writeFileAtomic(rt->folders().path(file, engine::Dir::documents), r.body);
              !written) {
            say("cannot save " + file + ": " + written.error());
            return;
          }
          loadTopicFile(display);
          addToTopicList(display);
          loaded->push_back(display);
          for (const auto& [k, v] : QVversions.items())
            say("after load version: " + k + ":" + str(v));
          // Each saved file starts its own timer, and by the time it fires loaded may also name
          // other files of the same fetch.
          rt->callLater(200, [loaded, listIsNew, count](const engine::TimerEvent&) {
            std::string names;
            for (const auto& n : *loaded)
              names += (names.empty() ? "" : ", ") + n;
            if (names.size() > 3) {
              QV.alert(listIsNew ? "New" : "Update",
                       std::string("New or updatd topic") + (count == 1 ? "" : "s") +
                           " loaded: " + names,
                       "OK");
              saveNewTopicList();
              runtime()->bus().broadcast(engine::Event("newTopicsFromQV"));
            } else {
              QV.alert("No topics", "No new topic updated, you have the latest.", "OK");
            }
          });
        });
  }
  runtime()->callLater(100, [](const engine::TimerEvent&) { QV.spinner(false); });
}

bool fetchDevMessages() {
  const Json* stored = lobal.find("latestDevMsg");
  // The setting may be a number or a text. It is written back as a number, the form in which the
  // callback reads it; a text without a leading number gives 0.
  const double latest = stored && stored->is_number() ? stored->get<double>()
                        : stored && stored->is_string()
                            ? std::strtod(stored->get<std::string>().c_str(), nullptr)
                            : 0;
  lobal.set("latestDevMsg", latest);
  const auto [scheme, host] = schemeAndHost();
  if (host.empty()) {
    say("no server configured: developer message");
    return true;
  }
  // For an app named "My Quiz!" the file is "QVMyQuizMsg.txt".
  const std::string url = scheme + host + config().server.contentFolder + "/QV" +
                          withoutBlanksAndBangs(QV.appName) + "Msg.txt";
  say("message server: " + url);
  get(url + "?v=" + std::to_string(epochSeconds()), [](const engine::HttpResponse& r) {
    if (r.isError) {
      if (db()) say("fetch dev messages error: " + r.errorMessage);
      return;
    }
    if (!ok2xx(r) || r.body.find("<html") != std::string::npos) return;
    // The text is a number, "@@", the message and perhaps another "@@": "v12@@Hello@@rest" gives
    // 12 and "Hello".
    const size_t at = r.body.find("@@");
    const std::string head = r.body.substr(0, at);
    const size_t d = head.find_first_of("0123456789");
    if (d == std::string::npos) return;
    // The first run of digits is the number, so "2.5" counts as 2. Without a following character e
    // is npos and the run goes to the end.
    const size_t e = head.find_first_not_of("0123456789", d);
    const std::string digits = head.substr(d, e == std::string::npos ? e : e - d);
    double number = 0;
    // A number past the range of a double is no message of ours: ignored without a word.
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (ec != std::errc() || end != digits.data() + digits.size()) return;
    const double last = lobal.number("latestDevMsg");
    say("newvers: " + str(number) + ":" + str(last));
    // A message shows once: its number must be above the last one seen.
    if (last >= number) return;
    // Saved before the message is looked for, so a number without "@@" is remembered but shows
    // nothing.
    lobal.set("latestDevMsg", number);
    saveDefaults();
    if (at == std::string::npos) return;
    const size_t next = r.body.find("@@", at + 2);
    const std::string msg = r.body.substr(at + 2, next == std::string::npos ? next : next - at - 2);
    QV.alertBig("Developer Message", QV.trim(msg));
  });
  return true;
}

namespace {

// Column title in the file, in lower case, and the field it fills: "agent" fills "actor" and
// "clues" fills "objects". The hint rows in loadHints use the field names.
const std::pair<const char*, const char*> TOPIC_COLUMNS[] = {{"description", "description"},
                                                             {"clues", "objects"},
                                                             {"location", "location"},
                                                             {"date", "date"},
                                                             {"agent", "actor"},
                                                             {"category", "category"},
                                                             {"image", "image"},
                                                             {"url", "URL"}};

// Empty cells are kept, since a cell belongs to a column by position: "a\t\tb" gives three.
// string_split would drop the middle one and shift the rest.
std::vector<std::string> splitTabs(const std::string& line) {
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    const size_t tab = line.find('\t', start);
    out.push_back(line.substr(start, tab == std::string::npos ? tab : tab - start));
    if (tab == std::string::npos) return out;
    start = tab + 1;
  }
}

void importTopic(const std::string& address, const engine::HttpResponse& r) {
  if (r.isError || !ok2xx(r)) {
    if (db()) say("error: " + (r.isError ? r.errorMessage : "status " + std::to_string(r.status)));
    QV.alert("Error loading data",
             "Error loading the topic file at " + address +
                 ". Be sure your URLs are correct. No new topics added.",
             "OK");
    return;
  }
  if (r.body.empty() || r.body.find("<html") != std::string::npos) return;
  // "Foreign_Aid.TSV" at the end of the address becomes "Foreign_Aid.tsv" and then the topic
  // "Foreign Aid". An address without "/" gives npos + 1 = 0, so all of it is the file.
  std::string file = address.substr(address.rfind('/') + 1);
  if (file.size() >= 4 && file.compare(file.size() - 4, 4, ".TSV") == 0)
    file.replace(file.size() - 4, 4, ".tsv");
  std::string topic = file;
  if (const size_t t = topic.find(".tsv"); t != std::string::npos) topic.erase(t, 4);
  std::replace(topic.begin(), topic.end(), '_', ' ');
  if (!isSafeName(topic)) {
    say("not a safe topic name; nothing stored");
    return;
  }
  say("topic name: " + topic);
  std::vector<std::string> rows = lines(r.body);
  // Empty lines at the end must not count towards the 12 rows, which are the titles and 11 items.
  while (!rows.empty() && rows.back().empty())
    rows.pop_back();
  if (rows.size() < 12) {
    QV.alert("Not enough data", "You need to provide at least 11 unique items.", "OK");
    return;
  }
  auto clean = [](std::string l) {
    std::replace(l.begin(), l.end(), '"', '\'');
    return l;
  };
  std::vector<std::string> titles = splitTabs(clean(rows[0]));
  std::map<std::string, size_t> column;
  for (size_t i = 0; i < titles.size(); ++i) {
    // emplace keeps the first of two columns with the same title. Trimming and lower case make "
    // Clues " match "clues".
    column.emplace(engine::asciiLower(QV.trim(titles[i])), i);
  }
  std::string missing;
  for (const auto& [title, field] : TOPIC_COLUMNS)
    if (!column.count(title)) missing += (missing.empty() ? "" : ", ") + std::string(title);
  if (!missing.empty()) {
    QV.alert("Missing headers", "You are missing columns for " + missing, "OK");
    return;
  }
  Json entries = Json::array();
  for (size_t i = 1; i < rows.size(); ++i) {
    std::vector<std::string> cells = splitTabs(clean(rows[i]));
    // Rows whose first cell has 3 bytes or fewer are left out, whichever column comes first.
    if (cells.empty() || cells[0].size() <= 3) continue;
    Json entry = Json::object();
    for (const auto& [title, field] : TOPIC_COLUMNS) {
      const size_t c = column[title];
      // A row that ends early gets "[...]" in the fields it lacks; an empty cell stays empty.
      entry[field] = c < cells.size() ? cells[c] : "[...]";
    }
    entries.push_back(entry);
  }
  if (!EventVars.is_object()) EventVars = Json::object();
  EventVars[topic] = entries;
  std::string images = lobal.text("imageserver");
  if (images.size() <= 10) images = common::QVimageServer;
  if (images.empty() || images.back() != '/') images += "/";
  say("image server at fetch: " + images);
  // The members are among those that loadTopicFile merges, so it can read this file back. There is
  // no QVversions among them, so the topic gets no version here.
  Json data = {{"EventVars", {{topic, entries}}},
               {"displayTopics", {{topic, topic}}},
               {"ImageServers", {{topic, images}}}};
  if (!ImageServers.is_object()) ImageServers = Json::object();
  ImageServers[topic] = images;
  if (const auto written = engine::writeFileAtomic(
          runtime()->folders().path(topicFileName(topic), engine::Dir::documents),
          common::encodeJson(data));
      !written)
    say("cannot save " + topicFileName(topic) + ": " + written.error());
  say("entries inserted: " + std::to_string(entries.size()));
  addToTopicList(topic);
  markRestart();
  saveDefaults();
  if (entries.size() > 3)
    QV.alert("New topic", "New topic loaded: " + topic, "OK");
  else
    QV.alert("get new", "No new or updated topics.");
}

} // namespace

void fetchNewTopics() {
  std::string server = lobal.text("server");
  say("global server on fetch: " + server);
  server = QV.trim(server);
  if (server.empty()) {
    // Without a server of the user's own, the configured list is fetched from the partner's
    // folder, with no question asked.
    fetchUpdates(true, true);
    QV.spinner(false);
    return;
  }
  // https stays; no scheme or http goes over https (plain http only to a loopback host).
  std::string address;
  if (server.rfind("https://", 0) == 0) {
    address = server;
  } else {
    std::string rest = server.rfind("http://", 0) == 0 ? server.substr(7) : server;
    // Any other scheme is refused, since a second one would end up inside the https address.
    if (rest.find("://") != std::string::npos) {
      QV.alert("Error loading data",
               "Error loading the topic file at " + server +
                   ". Be sure your URLs are correct. No new topics added.",
               "OK");
      return;
    }
    const std::string host = rest.substr(0, rest.find_first_of("/:"));
    const bool loopback = host == "localhost" || host.rfind("127.", 0) == 0;
    address = (loopback && server.rfind("http://", 0) == 0 ? "http://" : "https://") + rest;
  }
  // importTopic takes the topic from what follows the last "/", which must not be empty.
  while (!address.empty() && address.back() == '/')
    address.pop_back();
  say("server: " + address);
  get(address, [address](const engine::HttpResponse& r) { importTopic(address, r); });
  QV.spinner(false);
}

std::optional<bool> loadTopicFile(const std::string& tname) {
  engine::Runtime* rt = runtime() ? runtime() : QV.runtime();
  const std::string file = topicFileName(tname);
  const std::string name = QV.trim(tname);
  // Stays empty when no file was read or its JSON is not an object, and becomes true otherwise;
  // false does not occur.
  std::optional<bool> result;
  if (rt && isSafeName(name)) {
    if (auto text = engine::readFile(rt->folders().path(file, engine::Dir::documents))) {
      Json data = Json::parse(*text, nullptr, false);
      if (!data.is_object()) {
        say("error loading file: " + file);
      } else {
        struct Member {
          const char* key;
          Json* table;
        } members[] = {{"EventVars", &EventVars},
                       {"displayTopics", &displayTopics},
                       {"ImageServers", &ImageServers},
                       {"QVversions", &QVversions}};
        // The file is merged into the tables: topics it names are replaced, others stay. A member
        // or entry of the wrong kind is skipped alone, and the rest is still taken.
        for (const Member& m : members) {
          auto it = data.find(m.key);
          if (it == data.end()) continue;
          if (!it->is_object()) {
            say(std::string("topic file member ") + m.key + " is not a table; skipped");
            continue;
          }
          if (!m.table->is_object()) *m.table = Json::object();
          for (const auto& [topic, value] : it->items()) {
            // Entries are a list, a version is a number, and titles and image servers are texts.
            // importTopic writes the same kinds.
            const bool fits = std::string(m.key) == "EventVars"    ? value.is_array()
                              : std::string(m.key) == "QVversions" ? value.is_number()
                                                                   : value.is_string();
            if (!fits) {
              say(std::string("topic file entry of ") + m.key + " has the wrong kind; skipped");
              continue;
            }
            (*m.table)[topic] = value;
          }
        }
        result = true;
      }
    }
  }
  if (const std::optional<double> v = storedVersion(name))
    say("loaded version: " + name + ":" + str(*v));
  else
    say("no version: " + common::encodeJson(QVversions));
  return result;
}

} // namespace comm
