// The topic grid: its pages of icons and dots, the choice of a topic and the screen restart.
#include "common/services/quiz/topic_grid.h"

#include <algorithm>
#include <filesystem>

#include "common/core/app_vars.h"
#include "common/core/metrics.h"
#include "common/core/settings.h"
#include "common/services/quiz/content.h"
#include "common/services/quiz/swipe.h"
#include "common/ui/comm/comm.h"
#include "common/ui/dialogs/pause_windows.h"
#include "common/ui/panels/panel_util.h"
#include "common/ui/panels/pressable.h"
#include "common/ui/qv.h"
#include "engine/runtime/ascii.h"
#include "engine/runtime/runtime.h"

using common::displayTopics;
using common::EventNum;
using common::EventVars;
using common::QVtopicList;
using common::topicTitle;

using namespace common::layout;

namespace common {
// Draws the paged grid of topics in the pause slot and carries out a choice. askForTopic draws the
// page held in GridState, and nextTopicPage changes that page and draws again. A touch on an icon
// reaches gotNewTopic, which makes the topic current, saves it, loads its events when they are not
// in memory and restarts the scene through APPplayAgain. installTopicGrid connects these functions
// to the hooks in `common` and supplies the app's mask remover, so it has to run before those
// hooks are used.
engine::TextRef topicTitle;
int64_t EventNum = 0;
} // namespace common

namespace comm {

namespace {

struct GridState {
  // Zero-based, and kept when the grid closes, so the next opening shows the same page.
  int page = 0;
  std::string savedTopic;
  nlohmann::json marks = nlohmann::json::object();
  // Empty until installTopicGrid supplies it, hence the test before each call.
  std::function<void()> removeAppMask;
};

GridState& state() {
  static GridState s;
  return s;
}

std::string replaced(std::string s, char from, char to) {
  std::replace(s.begin(), s.end(), from, to);
  return s;
}

// "World History" gives "common/pics/world_history_icon.png".
std::string iconFile(const std::string& topic) {
  return "common/pics/" + engine::asciiLower(replaced(topic, ' ', '_')) + "_icon.png";
}

bool resourceExists(const std::string& file) {
  engine::Runtime* rt = QV.runtime();
  std::error_code ec;
  // The error_code form reports a missing file or a failed lookup as false instead of throwing.
  return rt &&
         std::filesystem::is_regular_file(rt->folders().path(file, engine::Dir::resource), ec);
}

// A topic's icon, or the default icon when its own is missing or cannot be made.
engine::ImageRef topicIcon(engine::Display& d, const common::PanelGroup& g,
                           const std::string& topic) {
  const std::string own = iconFile(topic);
  // The name is tested first, so a name that fails never reaches the file system.
  if (isSafeName(topic) && resourceExists(own)) {
    auto icon = d.makeImage(g, own, engine::Dir::resource, 200, 200);
    if (!icon->missing()) return icon;
    // The unusable image already belongs to the group and would stay there beside the default
    // icon.
    icon->discard();
  }
  return d.makeImage(g, "common/pics/default_icon.png", engine::Dir::resource, 200, 200);
}

// One dot a page, the current one opaque, centred as a row.
void pageDots(engine::Display& d, const common::PanelGroup& g, int pages, int current) {
  const double y = HEIGHT - 80;
  for (int i = 0; i < pages; ++i) {
    // Offsets are measured from the middle of the row: three pages give -72, 0 and 72, two give
    // -36 and 36. Dividing by 2.0 keeps the half step.
    const double x = WIDTH / 2 + (i - (pages - 1) / 2.0) * 72;
    auto dot = d.makeCircle(g, x, y, 18);
    dot->setFillTint(1, 1, 1, i == current ? 1 : 0.4);
    dot->setEdgeTint(0.5, 0.5, 0.5);
    dot->setEdgeThickness(2);
  }
}

// What the restart and the way to the menu close: the grid (or pause window), the touch
// cover, the message panel and the app's mask; the stopwatch stops.
void closeOverlays() {
  if (!common::BUTCLICK.empty()) QV.pressButton(nullptr);
  common::clearSlot(QV.pauseGroup);
  common::clearSlot(common::touchCover);
  common::clearSlot(QV.messageGroup);
  if (state().removeAppMask) state().removeAppMask();
  QV.stopTimer();
}

} // namespace

int topicPages() {
  // Rounds up: at nine a page, 8 titles make 1 page and 10 make 2. An empty list makes 0 pages.
  return static_cast<int>((QVtopicList.size() + TOPICS_PER_PAGE - 1) / TOPICS_PER_PAGE);
}

int topicPage() { return state().page; }

bool askForTopic(const TopicGridParams& params) {
  // A call with neither an "ended" phase nor a name is an earlier phase of a touch and is ignored.
  if (params.phase != "ended" && params.name.empty()) return true;
  engine::Display* dp = QV.display();
  if (!dp) return true;
  engine::Display& d = *dp;
  GridState& st = state();
  const int pages = topicPages();
  QV.console("numpages: " + std::to_string(pages));
  QV.console("topic range: " + std::to_string(st.page * TOPICS_PER_PAGE) + ":" +
             std::to_string(st.page * TOPICS_PER_PAGE + 9));
  st.savedTopic = common::APPtopic;

  const double x = params.xloc.value_or(WIDTH / 2), y = params.yloc.value_or(HEIGHT / 2);
  const double w = params.width.value_or(WIDTH / 1.3), h = params.height.value_or(0.92 * HEIGHT);
  const common::Colour fill = params.color.value_or(common::Colour{0.4, 0.4, 0.4, 1});

  // Emptied before the new group takes the slot, so turning pages does not stack one grid on
  // another.
  common::clearSlot(QV.pauseGroup);
  common::clearSlot(common::touchCover);
  auto g = d.makeGroup();
  QV.pauseGroup = g;
  if (auto mask = QV.maskTouch(0.1)) g->insert(mask);
  auto panel = d.makeRoundRect(g, x, y, w, h, 50);
  const engine::Color fillColour = engine::Color::fromList(fill);
  std::function<bool(const engine::TouchEvent&)> swipe;
  // With a single page there is nothing to turn, and the panel gets an empty handler.
  if (pages > 1) swipe = [](const engine::TouchEvent& e) { return onSceneTouch(e); };
  common::makePressable(d, panel,
                        {fillColour, fillColour, {0.4, 0.4, 0.4, 1}, {0.4, 0.4, 0.4, 1}, 0}, swipe);

  auto title = d.makeText(g, {.text = "Select Topic",
                              .x = x,
                              .y = y - h / 2 + 36,
                              .font = common::labelFontB,
                              .fontSize = 60,
                              .align = engine::Align::center});
  title->setPivotY(0);
  title->setFillTint(1, 1, 1);

  for (const auto& t : QVtopicList)
    QV.console("topic: " + t);
  const size_t first = static_cast<size_t>(st.page) * TOPICS_PER_PAGE;
  // The second condition cuts the last page short: at nine a page, 11 titles leave 2 for page 1.
  for (size_t k = 0; k < TOPICS_PER_PAGE && first + k < QVtopicList.size(); ++k) {
    const std::string& topic = QVtopicList[first + k];
    // Three columns at -400, 0 and 400 around the centre, with rows 280 apart. k = 5 is column 2
    // of row 1: 400 right of the centre and 44 above it.
    const double ix = WIDTH / 2 - 400 + static_cast<double>(k % 3) * 400;
    const double iy = HEIGHT / 2 - 44 - 280 + static_cast<double>(k / 3) * 280;
    auto icon = topicIcon(d, g, topic);
    icon->setPosition(ix, iy);
    // The listener receives only the event, so the icon itself has to carry the title.
    icon->fields["id"] = topic;
    icon->addTouchListener([](const engine::TouchEvent& e) { return gotNewTopic(e); });
    auto label = d.makeText(g, {.text = replaced(topic, '_', ' '),
                                .x = ix,
                                .y = iy + 94,
                                .width = 300,
                                .height = 100,
                                .font = common::labelFontR,
                                .fontSize = 40,
                                .align = engine::Align::center});
    label->setPivotY(0);
    label->setFillTint(1, 1, 1);
  }

  auto quit = d.makeImage(g, "common/pics/exit.png", engine::Dir::resource, 141, 141);
  quit->setPosition(x + w / 2 - 100, y - h / 2 + 100);
  quit->addTapListener([](const engine::TapEvent& e) { return QV.removePauseWindow(&e); });

  if (pages > 1) pageDots(d, g, pages, st.page);
  QV.addToScene(g);
  return true;
}

// Does not wrap: a step before the first or past the last page keeps the page, yet the grid is
// drawn again.
void nextTopicPage(int incr) {
  GridState& st = state();
  const int pages = topicPages();
  QV.console("numpages: " + std::to_string(pages));
  const int next = st.page + incr;
  if (next >= 0 && next <= pages - 1) st.page = next;
  QV.console("new page: " + std::to_string(st.page));
  askForTopic(TopicGridParams::ended());
}

bool gotNewTopic(const engine::TouchEvent& event) {
  if (event.phase != engine::Phase::ended || !event.target) return true;
  // The same distance that makes a swipe, so a swipe ending on an icon does not also choose its
  // topic.
  if (std::abs(event.x - event.downX) >= 0.05 * HEIGHT) return true;
  // Copied before the slot is cleared, since clearing it takes the icon away.
  const std::string id = event.target->text("id");
  common::clearSlot(QV.pauseGroup);

  // Several keys may share a title: the first in key order wins.
  std::string topic = id;
  // Turns the title shown back into its key. Without a match the id itself serves as the key.
  if (displayTopics.is_object())
    for (const auto& [key, title] : displayTopics.items())
      if (title.is_string() && title.get<std::string>() == id) {
        topic = key;
        break;
      }
  common::APPtopic = topic;
  common::lobal.set("currentTopic", topic);
  common::lobal.set("topic", topic);
  // Follows the two settings above, so that the new choice is what gets saved.
  saveDefaults();
  QV.console("Selected: " + topic);
  common::clearSlot(QV.pickerGroup);

  // Events already in memory are not loaded again. The load may leave the topic out, so its
  // presence is tested once more below, and EventNum then keeps its former value.
  if (!EventVars.is_object() || !EventVars.contains(topic)) {
    loadTopicFile(topic);
    print("topic in util: " + topic);
  }
  if (EventVars.is_object() && EventVars.contains(topic))
    EventNum = static_cast<int64_t>(EventVars[topic].size());
  if (!displayTopics.is_object()) displayTopics = nlohmann::json::object();
  // A topic without a title gets one from its key: "world_history" becomes "world history".
  if (!displayTopics.contains(topic)) displayTopics[topic] = replaced(topic, '_', ' ');
  // The text may already have been taken off the screen by a scene change.
  if (topicTitle && !topicTitle->removed() && displayTopics[topic].is_string())
    topicTitle->setText(displayTopics[topic].get<std::string>());
  state().savedTopic = topic;
  // Comes last, so that the scene is entered again with the topic, its events and its title in
  // place.
  APPplayAgain();
  return true;
}

bool APPnewTopic() {
  common::clearSlot(QV.messageGroup);
  if (state().removeAppMask) state().removeAppMask();
  return askForTopic(TopicGridParams::ended());
}

bool APPplayAgain() {
  closeOverlays();
  // Set before the scene is entered again, so that its code can already find the mark through
  // restartMarks.
  markRestart();
  if (engine::Display* d = QV.display()) d->scenes().reenterScene();
  return true;
}

// Closes the same things as a restart but leaves no restart mark.
bool returnToMenu() {
  QV.console("returning to menu");
  closeOverlays();
  if (engine::Display* d = QV.display()) d->scenes().showScene("menu");
  return true;
}

void installTopicGrid(std::function<void()> removeAppMask) {
  state().removeAppMask = std::move(removeAppMask);
  common::APPplayAgain = [](const engine::TapEvent*) { APPplayAgain(); };
  common::askForTopic = [](const engine::TapEvent*) { askForTopic(TopicGridParams::tap()); };
  common::returnToMenu = [](const engine::TapEvent*) { returnToMenu(); };
}

void markRestart() { state().marks[common::gameApp] = true; }

const nlohmann::json& restartMarks() { return state().marks; }

// Drops the app's mask remover as well, so installTopicGrid has to supply it again; the hooks in
// `common` stay set.
void resetTopicGrid() {
  state() = GridState{};
  topicTitle = nullptr;
  EventNum = 0;
}

} // namespace comm
