// The tour engine: its overlay, the next-step procedure, the first-step buttons and the end.
#include "common/ui/walkthrough.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>

#include "common/core/metrics.h"
#include "common/ui/panels/panel_util.h"
#include "common/ui/qv.h"
#include "engine/display/display.h"

namespace common {
// Runs one guided tour at a time as an overlay on the display, from step lists registered by name.
// startWalkthrough looks up the list, builds the overlay once into a shared Tour and calls next,
// which later taps call again to move the same box, text and arrows to the following step. Past
// the last step next hands over to end, which clears the overlay and shows the return scene. The
// tour pointer is the state they share: it is null when no tour runs, and next and end read it
// afresh at each call.
std::string WTIMGDIR;

namespace {

// The map is built on the first call, so other files may register data while their own globals are
// being set up.
std::map<std::string, WalkthroughData>& registry() {
  static std::map<std::string, WalkthroughData> r;
  return r;
}

// One running tour.
struct Tour {
  std::string returnScene;
  // Points at the vector the data module returned by reference, so that vector must outlive the
  // tour.
  const std::vector<WalkthroughStep>* steps = nullptr;
  // The number of the step shown, from 1; next raises it before use, so the step itself is at
  // counter - 1.
  int counter = 0;
  engine::GroupRef group, buttons, picture;
  engine::ShapeRef box;
  engine::TextRef text;
  std::vector<engine::ImageRef> arrows;
};
// Shared so that next and end can hold the tour while the code they call resets or replaces this
// pointer.
std::shared_ptr<Tour> tour;

// The game palette's burnt, good and red: the library cannot read the game's table.
const engine::Color BURNT{0.396, 0.263, 0.129, 1}, GOOD{56 / 255.0, 143 / 255.0, 113 / 255.0, 1},
    RED{0.7, 0, 0, 1};

// The step text's size, the smallest it steps down to, and its room above and below.
constexpr double TEXT_SIZE = 56, MIN_TEXT_SIZE = 30, TEXT_PAD = 10;

void next();

// The pointer is emptied first, so code run by showing the return scene already finds no tour and
// may start another.
void end() {
  auto t = tour;
  tour.reset();
  if (!t) return;
  clearSlot(t->group);
  clearSlot(t->buttons);
  if (engine::Display* d = QV.display()) d->scenes().showScene(t->returnScene);
}

// Every tap target of the tour reports the tap handled, so one tap is one step.
void onTap(const engine::DisplayRef& obj, std::function<void()> fn) {
  obj->addTapListener([fn](const engine::TapEvent&) {
    fn();
    return true;
  });
}

void showPicture(engine::Display& d, Tour& t, const std::string& image) {
  auto g = d.makeGroup(t.group);
  auto black = d.makeRect(g, 0, 0, FULLWID, FULLHGT);
  black->setFillTint(0, 0, 0);
  const std::string file = (WTIMGDIR.empty() ? "images" : WTIMGDIR) + "/" + image;
  if (std::filesystem::exists(d.runtime().folders().resource() / file)) {
    auto pic = d.makeImage(g, file, engine::Dir::resource);
    // The smaller ratio wins, so the whole picture fits: half the screen's height and a quarter of
    // its width give 2 and 4, and the scale is 2. A size of zero counts as ratio 1.
    const double s = std::min(pic->height() > 0 ? FULLHGT / pic->height() : 1,
                              pic->width() > 0 ? FULLWID / pic->width() : 1);
    pic->setScale(s, s);
    g->refs["image"] = pic;
  } else {
    QV.console("walkthrough: no picture " + file);
  }
  onTap(g, next);
  // The picture is made after the box, text and arrows, so it has to go beneath them.
  g->sendToBottom();
  t.picture = g;
}

void next() {
  auto t = tour;
  engine::Display* d = QV.display();
  if (!t || !d) return;
  clearSlot(t->picture);
  ++t->counter;
  // The buttons go with the first step shown. In a tour started at index 2 the first call has none
  // to clear yet, and the second call removes them.
  if (t->counter > 1) clearSlot(t->buttons);
  // With three steps the call that makes the counter 4 ends the tour; an empty list ends on its
  // first call.
  if (t->counter > static_cast<int>(t->steps->size())) return end();
  const WalkthroughStep& s = (*t->steps)[static_cast<size_t>(t->counter - 1)];
  if (!s.action.empty()) d->scenes().showScene(s.action);
  t->box->setY(s.yloc);
  if (auto in = asDisplay(t->box->refs["inner"])) in->setY(s.yloc);
  t->text->setY(s.yloc);
  t->text->setText(s.text);
  // A long text steps its size down until it stands inside the box's inner panel.
  const double room = 0.3 * FULLHGT - 20 - 2 * TEXT_PAD;
  // Each step begins again at full size, so a short text after a long one is not left small.
  double size = TEXT_SIZE;
  t->text->setFontSize(size);
  // The size goes 56, 54 and so on down to 30, thirteen cuts at most; a text still too tall at 30
  // is shown so.
  while (size > MIN_TEXT_SIZE && t->text->height() > room)
    t->text->setFontSize(size -= 2);
  // A step with two arrows hides the third image, and arrows beyond those built are ignored.
  for (size_t i = 0; i < t->arrows.size(); ++i) {
    const bool on = i < s.arrows.size();
    t->arrows[i]->setShown(on);
    if (on) {
      t->arrows[i]->setPosition(s.arrows[i].x, s.arrows[i].y);
      t->arrows[i]->setRotation(s.arrows[i].rot);
    }
  }
  if (!s.image.empty()) showPicture(*d, *t, s.image);
}

// A first-step button: a rounded shape with its label that acts on the tap itself, so the same
// tap cannot reach the step shown next.
void firstButton(engine::Display& d, const engine::GroupRef& g, double x, double y,
                 const std::string& label, const engine::Color& fill, std::function<void()> fn) {
  auto b = d.makeRoundRect(g, x, y, 0.3 * WIDTH, 112.8, 20);
  b->setFillTint(fill);
  onTap(b, std::move(fn));
  auto t = d.makeText(g, {.text = label,
                          .x = x,
                          .y = y,
                          .font = labelFontR,
                          .fontSize = 56,
                          .align = engine::Align::center});
  t->setFillTint(1, 1, 1);
}

} // namespace

void registerWalkthroughData(const std::string& name, WalkthroughData data) {
  registry()[name] = std::move(data);
}

bool walkthroughOn() { return tour != nullptr; }
int walkthroughStep() { return tour ? tour->counter : 0; }

void resetWalkthrough() {
  if (tour) {
    clearSlot(tour->group);
    clearSlot(tour->buttons);
  }
  tour.reset();
  registry().clear();
  WTIMGDIR.clear();
}

void startWalkthrough(const std::string& returnScene, const std::string& dataModule,
                      int startIndex) {
  engine::Display* dp = QV.display();
  if (!dp) return;
  engine::Display& d = *dp;
  // Looked up before the old tour is cleared, so an unknown name leaves a running tour as it was.
  auto it = registry().find(dataModule);
  if (it == registry().end()) {
    QV.console("walkthrough: no steps named " + dataModule);
    return;
  }
  if (tour) {
    clearSlot(tour->group);
    clearSlot(tour->buttons);
  }
  auto t = std::make_shared<Tour>();
  t->returnScene = returnScene.empty() ? "home" : returnScene;
  t->steps = &it->second();
  // next adds one, so index 2 shows step 3; a negative index starts at the first step.
  t->counter = std::max(0, startIndex);
  // Must be set before next is called below, since next works on this pointer.
  tour = t;

  t->group = d.makeGroup();
  // With the origin at the screen's middle, step positions can be used as they are.
  t->group->setPosition(halfW, halfH);
  t->group->fields["view"] = "walkthrough";
  auto backdrop = d.makeRoundRect(t->group, 0, 0, FULLWID, FULLHGT, 50);
  backdrop->setFillTint(0, 0, 0, 0.45);
  onTap(backdrop, next);
  t->box = d.makeRoundRect(t->group, 0, 0, 0.8 * FULLWID, 0.3 * FULLHGT, 40);
  t->box->setFillTint(BURNT);
  onTap(t->box, next);
  auto inner = d.makeRoundRect(t->group, 0, 0, 0.8 * FULLWID - 20, 0.3 * FULLHGT - 20, 40);
  inner->setFillTint(0.2, 0.2, 0.2);
  t->box->refs["inner"] = inner;
  t->text = d.makeText(
      t->group,
      {.text = "...", .width = 0.75 * FULLWID, .font = labelFontR, .fontSize = TEXT_SIZE});
  t->text->setFillTint(1, 1, 1);
  for (int i = 0; i < 3; ++i) {
    auto a = d.makeImage(t->group, "pics/arrow_up.png", engine::Dir::resource);
    onTap(a, next);
    t->arrows.push_back(a);
  }
  t->group->refs["text"] = t->text;

  next();
  if (tour != t) return; // a start index past the last step ended it at once

  const double bottom = BOTEDGE - halfH, left = LEFTEDGE - halfW, right = RIGHTEDGE - halfW;
  t->buttons = d.makeGroup();
  // A group apart from the overlay's, so the buttons can go while the tour stays.
  t->buttons->setPosition(halfW, halfH);
  t->buttons->fields["view"] = "walkthroughButtons";
  firstButton(d, t->buttons, 0.35 * FULLWID, bottom - 282, "Walkthrough", GOOD, next);
  firstButton(d, t->buttons, -0.35 * FULLWID, bottom - 282, "Skip", RED, end);
  auto fwd = d.makeImage(t->group, "common/pics/fwd_arrow.png", engine::Dir::resource, 141, 141);
  fwd->setPosition(right - 120.5, bottom - 120.5);
  onTap(fwd, next);
  t->group->refs["forward"] = fwd;
  auto close = d.makeImage(t->group, "common/pics/exit.png", engine::Dir::resource, 141, 141);
  close->setPosition(left + 120.5, bottom - 120.5);
  onTap(close, end);
  t->group->refs["close"] = close;
}

} // namespace common
