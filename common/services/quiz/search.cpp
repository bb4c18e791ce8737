// The search overlay: scoring every question and event against a query, the overlay in the
// pause slot, the hit on show with its picture and dots, swipes, and a Windows host's query.
#include "common/services/quiz/search.h"

#include <algorithm>
#include <set>

#include "common/core/app_vars.h"
#include "common/core/device.h"
#include "common/core/diagnostics/analytics.h"
#include "common/core/metrics.h"
#include "common/core/settings.h"
#include "common/services/quiz/comments.h"
#include "common/services/quiz/content.h"
#include "common/services/quiz/images.h"
#include "common/ui/comm/comm.h"
#include "common/ui/panels/scroll_area.h"
#include "common/ui/qv.h"
#include "engine/display/display.h"
#include "engine/native/remote_image.h"
#include "engine/net/network.h"
#include "engine/net/url_policy.h"
#include "engine/runtime/ascii.h"
#include "engine/runtime/runtime.h"
#include "engine/text/text_field.h"
#include "engine/widgets/button.h"

using common::BonusHits;
using common::FullHits;
using common::PartHits;
using common::Questions;
using common::QVtouchCover;
using common::searchinput;
using common::SearchResWindow;

using common::device;
using namespace common::layout;
using common::lobal;

namespace common {
// Scores the questions and events against a query and pages through the best class of hits in an
// overlay held in the pause slot. QVsearch builds the overlay; the field, the icon or, on Windows,
// the host's event then lead to runQuery, which calls searchFor and, when something scored,
// showHit. Swipes call showHit again with a step. The State behind state() carries the hits, the
// position and the serial of the hit on show between these calls. showHit does nothing unless the
// overlay still holds the pause slot, so QVsearch has to come first.
nlohmann::json Questions;
std::vector<nlohmann::json> BonusHits, FullHits, PartHits;
std::shared_ptr<common::ScrollArea> SearchResWindow;
std::weak_ptr<engine::TextField> searchinput;
common::PanelGroup QVtouchCover;
} // namespace common

namespace comm {

namespace {

using Json = nlohmann::json;

const double ICON = 150;
const std::string SEARCH_ICON = "common/pics/search_icon_rev.png";

struct State {
  // A copy of the best non-empty class, so paging does not depend on the three class lists.
  std::vector<Json> hits;
  int position = 0;
  common::PanelGroup dots;
  std::vector<engine::DisplayRef> pictures;
  engine::TextRef title;
  // Weak, so that this state does not keep a closed overlay alive; overlay() checks it before each
  // use.
  std::weak_ptr<engine::Group> overlay;
  // Stands until loadSearch derives it from HEIGHT.
  double threshold = 0.05 * 1200;
  double touchX = 0;
  uint64_t shown = 0; // counts the hits shown, so a late picture knows it is late
  engine::Subscription onString, onCancel;
};

// Built on first use, so it does not depend on the order in which globals of different files are
// initialised.
State& state() {
  static State s;
  return s;
}

// Goes on after the inserted text, so a `to` that contains `from` cannot loop. `from` must not be
// empty, since an empty string is found at every position.
std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
  return s;
}

// A field as text: lists joined by ",", numbers in their shortest form, absent as "".
std::string fieldText(const Json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_number() || v.is_boolean()) return str(v);
  // Objects and null give "" too. Nested lists are flattened by the recursion: ["a", ["b", "c"]]
  // becomes "a,b,c".
  if (!v.is_array()) return "";
  std::string out;
  for (size_t i = 0; i < v.size(); ++i)
    out += (i ? "," : "") + fieldText(v[i]);
  return out;
}

// Looks the key up with find because operator[] on a const object is undefined for an absent key.
// Callers can therefore ask for any field of any entry and get "" at worst.
std::string field(const Json& entry, const char* key) {
  if (!entry.is_object()) return "";
  auto it = entry.find(key);
  return it == entry.end() ? "" : fieldText(*it);
}

// A picture name as words: without ".png", "_" as blanks.
std::string pictureWords(const std::string& name) {
  // "red_fox.png" becomes "red fox", so the words of a query can match a picture's name.
  std::string s = replaceAll(name, ".png", "");
  std::replace(s.begin(), s.end(), '_', ' ');
  return s;
}

// Splits at blanks only and drops empty pieces: " red  fox " gives "red" and "fox". Tabs and
// punctuation stay inside a word.
std::vector<std::string> words(const std::string& s) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < s.size()) {
    const size_t b = s.find(' ', i);
    // The last word has no blank after it; its end is then the end of the text, and the next i
    // lies past it and ends the loop.
    const size_t end = b == std::string::npos ? s.size() : b;
    if (end > i) out.push_back(s.substr(i, end - i));
    i = end + 1;
  }
  return out;
}

std::string joined(const std::vector<std::string>& w) {
  std::string out;
  for (size_t i = 0; i < w.size(); ++i)
    out += (i ? " " : "") + w[i];
  return out;
}

engine::Display* display() { return QV.display(); }

// The overlay's group, or null once it is gone, no longer stands or has lost the pause slot to
// another window. showHit and late pictures rely on this to stay out of a foreign window.
common::PanelGroup overlay() {
  auto g = state().overlay.lock();
  return g && common::stands(g) && g == QV.pauseGroup ? g : nullptr;
}

void removePictures() {
  for (auto& p : state().pictures)
    QV.remove(p);
  state().pictures.clear();
}

// Takes down the dots, the result window and the pictures of one hit. The hits, the position and
// the overlay's title stay, so showHit can go on to the next hit.
void clearShown() {
  State& s = state();
  QV.remove(s.dots);
  s.dots = nullptr;
  QV.remove(SearchResWindow);
  SearchResWindow = nullptr;
  removePictures();
}

// Puts a delivered picture on show when its hit still is; a late one goes.
void showPicture(const engine::DisplayRef& img, uint64_t serial) {
  if (!img) return;
  State& s = state();
  common::PanelGroup g = overlay();
  // The hit has changed or the overlay has closed since the request. The picture has to be removed
  // here, because it is not yet listed in s.pictures and removePictures would miss it.
  if (!g || serial != s.shown) {
    QV.remove(img);
    return;
  }
  img->setPosition(WIDTH / 3.5, HEIGHT / 2 + 100);
  setImageFull(img, WIDTH / 3, HEIGHT / 1.5);
  g->insert(img);
  s.pictures.push_back(img);
}

// Fetches asynchronously; the serial travels with the request so that the answer can be matched to
// the hit that asked for it.
void loadQuestionPicture(const std::string& name, uint64_t serial) {
  engine::Network* net = network();
  engine::Display* d = display();
  if (!net || !d) return;
  // The name comes from the quiz data and becomes part of an address and the name of a temporary
  // file, so it is checked before either is made.
  if (!isSafeName(name)) {
    QV.console("not a safe picture name; no picture: " + name);
    return;
  }
  // The configured base is the scheme and the server, with its port when it names one.
  std::string url =
      config().server.base + "/Questions/images/" + engine::encodePathSegment(name) + ".png";
  if (device.isHTML5) url = stripServ(url);
  engine::RemoteImageOptions o;
  o.url = url;
  o.fileName = name;
  o.dir = engine::Dir::temporary;
  // Created away from its final place; showPicture moves it there once it is known to be wanted.
  o.x = o.y = -800;
  engine::downloadPicture(*net, *d, o, [serial](const engine::RemoteImageEvent& r) {
    if (r.isError || !r.target) {
      QV.console("search picture not loaded: " + r.fileName);
      // A failed download can still deliver a display object, which would otherwise stay behind.
      if (r.target) QV.remove(r.target);
      return;
    }
    // Only the current hit's answer may clear the pictures; a late one would wipe those of the hit
    // now on show.
    if (serial == state().shown) removePictures();
    showPicture(r.target, serial);
  });
}

void loadEventPicture(const std::string& image, uint64_t serial) {
  loadQVimages(
      Json::array({image}), Json::array({image}),
      [serial](const ImageResult& r) {
        // Cleared once before the loop, so that the pictures of one result do not remove each
        // other.
        if (serial == state().shown) removePictures();
        for (const auto& [name, img] : r)
          showPicture(img, serial);
      },
      "large");
}

// The query of the field, the icon or the host: search, show the first hit, save.
void runQuery(const std::string& query) {
  // Stored before the search, because buildControls fills the field from it and QVsearch sends it
  // to the host at the next opening.
  lobal.set("sstring", query);
  if (searchFor(query)) showHit(0, true);
}

void loseFocus() {
  if (engine::Display* d = display()) engine::giveKeyboard(*d, nullptr);
}

void fromField() {
  state().position = 0;
  // When the field no longer exists, the last stored query is used instead.
  auto f = searchinput.lock();
  const std::string q = QV.trim(f ? f->text() : lobal.text("sstring"));
  QV.console("searching for: " + q);
  runQuery(q);
  loseFocus();
  // Comes after runQuery, which has put the new query among the settings.
  saveDefaults();
}

bool onHostString(const engine::Event& e) {
  // An event without the "submitted" flag stands for a cancelled form: no search runs and the
  // stored query is kept.
  if (!e.flag("submitted")) {
    QV.alert("Cancel", "Form was canceled.");
    return true;
  }
  runQuery(e.text("sstring"));
  saveDefaults();
  return true;
}

// Once per run: each opening adding a pair would run every host query once per opening.
void hookHost(engine::Runtime& rt) {
  State& s = state();
  // The active subscription itself is the guard; resetSearch drops it, after which hooking works
  // again.
  if (s.onString.active()) return;
  s.onString = rt.bus().subscribe("onSearchString", onHostString);
  s.onCancel = rt.bus().subscribe("onSearchCancel", [](const engine::Event&) {
    QV.removePauseWindow();
    return true;
  });
}

engine::ImageRef icon(engine::Display& d, const common::PanelGroup& g, const std::string& file,
                      double x, double y) {
  auto img = d.makeImage(g, file, engine::Dir::resource, ICON, ICON);
  if (img) img->setPosition(x, y);
  return img;
}

void buildControls(engine::Display& d, const common::PanelGroup& g) {
  // Shares its centre with the field and is 4 units wider, which leaves a margin of 2 at each side
  // of the 900-wide field.
  auto frame = d.makeRoundRect(g, WIDTH / 2, 200, 904, 104, 4);
  frame->setFillTint(1, 1, 1);
  frame->setEdgeTint(0.5, 0.5, 0.5);
  frame->setEdgeThickness(1);
  engine::TextFieldOptions fo;
  fo.x = WIDTH / 2;
  fo.y = 200;
  fo.width = 900;
  fo.height = 70;
  fo.text = lobal.text("sstring");
  fo.listener = searchListener;
  searchinput = engine::TextField::create(d, g, fo);
  if (auto find = icon(d, g, SEARCH_ICON, WIDTH / 2 + 520, 200))
    find->addTouchListener(searchListener2);
  if (auto quit = icon(d, g, "common/pics/exit.png", WIDTH - 140, 118))
    quit->addTouchListener([](const engine::TouchEvent& e) {
      if (e.phase == engine::Phase::began) QV.removePauseWindow();
      return true;
    });
}

} // namespace

// The reset has to come first: it replaces the whole State, and with it the threshold.
void loadSearch() {
  resetSearch();
  state().threshold = 0.05 * HEIGHT;
}

double searchThreshold() { return state().threshold; }

// Refers to the live list, whose contents the next searchFor or resetSearch replaces.
const std::vector<Json>& searchHits() { return state().hits; }

int searchPosition() { return state().position; }

// The separator keeps neighbouring fields apart: a question ending in "red" and an answer starting
// with "fox" do not match the phrase "red fox". searchFor also uses this text to recognise
// duplicates.
std::string searchText(const Json& entry, bool isEvent) {
  const std::string sep = " :: ";
  std::string t;
  if (isEvent) {
    t = field(entry, "description") + sep + field(entry, "objects") + sep +
        field(entry, "location") + sep + field(entry, "date") + sep + field(entry, "actor") + sep +
        field(entry, "category") + sep + pictureWords(field(entry, "image"));
  } else {
    t = field(entry, "question") + sep + field(entry, "answers") + sep + field(entry, "reasons") +
        sep + pictureWords(field(entry, "picture"));
  }
  // The whole entry, so that a capital in a clue or an answer does not hide a hit.
  return engine::asciiLower(t);
}

// For "Red-fox den" the words are red, fox and den, and the phrases "red-fox den" and "red fox
// den". An entry with two of the words scores 2/3 and is a part hit; all three scattered score 1,
// a full hit; either phrase adds 1 and makes 2, a bonus hit.
bool searchFor(const std::string& query) {
  State& s = state();
  if (lobal.flag("allowLog"))
    common::appAnalytics.sendEvent("Search", query, "none");
  else
    QV.console("Event: Search:" + query + ":none");
  BonusHits.clear();
  FullHits.clear();
  PartHits.clear();
  s.hits.clear();
  const std::string q = engine::asciiLower(query);
  const std::vector<std::string> w = words(replaceAll(q, "-", " "));
  // A query of blanks and hyphens only ends here, with the lists already emptied. Going on would
  // divide by zero below, and the empty phrase2 would be found in every text.
  if (w.empty()) {
    QV.console("hit count: 0");
    return false;
  }
  // Words joined by one blank: a doubled or trailing blank keeps the phrase.
  const std::string phrase = joined(words(q)), phrase2 = joined(w);
  std::set<std::string> seen;
  bool any = false;
  auto score = [&](const Json& entry, bool isEvent) {
    const std::string text = searchText(entry, isEvent);
    // Entries with the same search text count once, and the first one met is kept, even if they
    // differ in fields the text leaves out.
    if (!seen.insert(text).second) return;
    double found = 0;
    // Matches parts of words too: "art" is found in "party".
    for (const auto& word : w)
      found += text.find(word) != std::string::npos;
    double sc = found / static_cast<double>(w.size());
    if (text.find(phrase) != std::string::npos || text.find(phrase2) != std::string::npos) sc += 1;
    if (sc > 1)
      BonusHits.push_back(entry);
    else if (sc == 1)
      FullHits.push_back(entry);
    else if (sc > 0)
      PartHits.push_back(entry);
    any = any || sc > 0;
  };
  // Topics in key order, so that results and paging repeat.
  for (const Json* table : {&Questions, &common::EventVars}) {
    // A table that has not been filled is null, not an object, and is passed over.
    if (!table->is_object()) continue;
    for (const auto& [topic, list] : table->items()) {
      if (!list.is_array()) continue;
      for (const auto& entry : list)
        score(entry, table == &common::EventVars);
    }
  }
  // Classes are not mixed: with 2 bonus and 5 full hits only the 2 are paged, while FullHits still
  // holds its 5.
  s.hits = !BonusHits.empty() ? BonusHits : !FullHits.empty() ? FullHits : PartHits;
  QV.console("hit count: " + std::to_string(s.hits.size()));
  return any;
}

// A date that is not null selects the event layout, even if there is a question as well; an entry
// with neither gives "".
std::string hitText(const Json& entry) {
  if (!entry.is_object()) return "";
  if (entry.contains("date") && !entry["date"].is_null())
    return "Date: " + field(entry, "date") + "\nLocation: " + field(entry, "location") + "\n\n" +
           field(entry, "description") + "\nCategory: " + field(entry, "category") +
           "\nAgent: " + field(entry, "actor") + "\nClues: " + field(entry, "objects");
  if (entry.contains("question") && !entry["question"].is_null()) {
    std::string t = "Question: " + field(entry, "question") + "\nAnswers:";
    const Json answers = entry.value("answers", Json::array());
    const Json reasons = entry.value("reasons", Json::array());
    if (answers.is_array())
      for (size_t i = 0; i < answers.size(); ++i)
        t += "\n\t" + fieldText(answers[i]) +
             " (Hint: " + (reasons.is_array() && i < reasons.size() ? fieldText(reasons[i]) : "") +
             ")";
    return t;
  }
  return "";
}

void showHit(int step, bool reset) {
  State& s = state();
  engine::Display* d = display();
  common::PanelGroup g = overlay();
  if (!d || !g) return;
  if (s.title)
    s.title->setText(s.hits.size() > static_cast<size_t>(MAXHITS)
                         ? "showing only the first " + std::to_string(MAXHITS) + " results"
                         : "Search Results");
  // Paging stops at MAXHITS: of 57 hits, the first 40 can be reached.
  const int m = static_cast<int>(std::min<size_t>(s.hits.size(), MAXHITS));
  if (m == 0) return;
  s.position = reset ? 1 : s.position + step;
  // Stepping past either end wraps: with m = 5, a step of 1 from 5 gives 6 and then 1, and a step
  // of -1 from 1 gives 0 and then 5.
  if (s.position < 1) s.position = m;
  if (s.position > m) s.position = 1;
  clearShown();
  // From here on, pictures still on their way for earlier hits carry an older serial and count as
  // late.
  const uint64_t serial = ++s.shown;
  const Json& entry = s.hits[static_cast<size_t>(s.position - 1)];

  common::ScrollTextParams p;
  // The fonts have no tab glyph: a tab shows as blanks.
  p.text = replaceAll(hitText(entry), "\t", "    ");
  p.left = WIDTH / 2;
  p.yloc = HEIGHT / 2 + 100;
  p.width = 0.79 * HEIGHT;
  p.height = 0.65 * HEIGHT;
  p.fontSize = 48;
  p.fcolor = {0.3, 0.3, 0.3};
  p.color = {0.8, 0.8, 0.8};
  SearchResWindow = QV.scrollText(p).view;

  s.dots = QV.makeDots(m, HEIGHT - 50, s.position);
  if (s.dots) g->insert(s.dots);

  // Mere presence of the key decides between the two picture sources; entries without it are
  // treated as events.
  if (entry.contains("question")) {
    const std::string pic = field(entry, "picture");
    if (pic.size() > 5) loadQuestionPicture(pic, serial);
  } else {
    const std::string img = field(entry, "image");
    if (!img.empty()) loadEventPicture(img, serial);
  }
  if (SearchResWindow) g->insert(SearchResWindow);
}

// Lets go of the references and subscriptions without taking display objects off the screen. The
// threshold falls back to its default until loadSearch runs again.
void resetSearch() {
  State& s = state();
  s.onString.reset();
  s.onCancel.reset();
  s = State{};
  Questions = nullptr;
  BonusHits.clear();
  FullHits.clear();
  PartHits.clear();
  SearchResWindow = nullptr;
  searchinput.reset();
  QVtouchCover = nullptr;
}

} // namespace comm

bool QVsearch(const common::PauseOpener& quit) {
  using comm::state;
  QV.ifButClick();
  // A touch arrives in several phases; acting on the last alone opens the overlay once per touch.
  // Openers of another kind pass.
  if (quit.kind == common::PauseOpener::Kind::touch && quit.phase != "ended") return true;
  engine::Display* d = QV.display();
  if (!d) return true;
  if (common::hideInputs) common::hideInputs();
  QV.remove(QV.pauseGroup);
  QV.pauseGroup = nullptr;
  auto g = d->makeGroup();
  QV.pauseGroup = g;
  comm::State& s = state();
  // Must be the same group as the pause slot's, or overlay() returns null and no hit appears.
  s.overlay = g;
  s.dots = nullptr;
  s.pictures.clear();
  SearchResWindow = nullptr;

  QVtouchCover = QV.maskTouch();
  if (QVtouchCover) g->insert(QVtouchCover);

  engine::ButtonOptions tab;
  tab.x = common::LEFTEDGE + 183;
  tab.y = 619 + 3 * common::TOPEDGE;
  tab.width = 300;
  tab.height = 154;
  tab.shape = engine::ButtonShape::roundedRect;
  tab.cornerRadius = 77;
  tab.fill = {{0.3, 0.3, 0.3, 1}, {0.3, 0.3, 0.3, 1}};
  tab.stroke = {{0.3, 0.3, 0.3, 1}, {0.65, 0.65, 0.65, 1}};
  tab.edgeThickness = 2;
  engine::Button::create(*d, g, tab);

  auto window = d->makeRoundRect(g, WIDTH / 2 + 50, HEIGHT / 2, 0.87 * common::FULLWID,
                                 0.95 * common::FULLHGT, 50);
  window->setFillTint(0.3, 0.3, 0.3);
  window->setEdgeTint(0.4, 0.4, 0.4);
  window->setEdgeThickness(0);
  window->addTouchListener(onSearchTouch);
  // A window is a button: the taps that miss its controls stop here.
  window->addTapListener([](const engine::TapEvent&) { return true; });

  // Kept in the state because showHit replaces the wording once there are results.
  s.title = d->makeText(g, {.text = "Search All Topics",
                            .x = WIDTH / 2,
                            .y = 90,
                            .fontSize = 60,
                            .align = engine::Align::center});

  // An unknown platform counts as not Windows and gets the field; on Windows the host supplies the
  // query instead.
  const bool windows = device.isWindows.value_or(false);
  if (!windows) comm::buildControls(*d, g);
  comm::icon(*d, g, comm::SEARCH_ICON, common::LEFTEDGE + 110, 620 + 3 * common::TOPEDGE);

  QV.addToScene(g);

  if (windows) {
    if (engine::Runtime* rt = QV.runtime()) {
      // Subscribed before the request goes out, so that even an immediate answer finds its
      // handler.
      comm::hookHost(*rt);
      comm::print("displatching search event");
      rt->bus().broadcast(engine::Event("requestingSearch", {{"sstring", lobal.text("sstring")}}));
    }
  }
  return true;
}

bool searchListener(const engine::TextFieldEvent& event) {
  if (event.phase == "submitted") comm::fromField();
  return true;
}

bool searchListener2(const engine::TouchEvent& event) {
  QV.console(std::string("phase: ") + engine::phaseName(event.phase));
  if (event.phase == engine::Phase::began) comm::fromField();
  return true;
}

// With a threshold of 60, a touch from 500 to 430 moves -70 and steps to the next hit, one from
// 500 to 570 steps back, and one from 500 to 540 does nothing.
bool onSearchTouch(const engine::TouchEvent& event) {
  comm::State& s = comm::state();
  if (event.phase == engine::Phase::began) {
    s.touchX = event.x;
    // Held so that the end of the swipe arrives here even when the finger has left the window; the
    // ended phase lets go again.
    if (engine::Display* d = QV.display()) d->holdTouch(event.target, event.id);
    return true;
  }
  if (event.phase != engine::Phase::ended) return true;
  QV.console("swiping...");
  if (engine::Display* d = QV.display()) d->holdTouch(nullptr, event.id);
  const double moved = event.x - s.touchX;
  int step = 0;
  if (moved >= s.threshold) step = -1;
  if (moved <= -s.threshold) step = 1;
  // Deferred until this handler has returned. The overlay may close within the 50 ms, which
  // showHit checks for itself.
  if (step != 0 && QV.runtime())
    QV.runtime()->timers().callLater(50,
                                     [step](const engine::TimerEvent&) { comm::showHit(step); });
  return true;
}
