// The scene manager: creation on first visit, the show and hide phases, effects, removal.
#include "engine/display/scene.h"

#include "engine/display/display.h"

namespace engine {

namespace {
// One row per effect, with offsets as fractions of the shown content, so the table holds for any
// screen size. fade picks the alpha branch of showScene, which ignores the offsets; cross matters
// only together with fade.
struct Effect {
  const char* name;
  double toX, toY;     // where the incoming view starts, in screen widths and heights
  double fromX, fromY; // where the outgoing view ends
  bool fade, cross;
};

const Effect EFFECTS[] = {
    {"dissolve", 0, 0, 0, 0, true, false},     {"blend", 0, 0, 0, 0, true, true},
    {"pushLeft", 1, 0, -1, 0, false, false},   {"pushRight", -1, 0, 1, 0, false, false},
    {"pushUp", 0, 1, 0, -1, false, false},     {"pushDown", 0, -1, 0, 1, false, false},
    {"enterRight", 1, 0, 0, 0, false, false},  {"enterLeft", -1, 0, 0, 0, false, false},
    {"enterBottom", 0, 1, 0, 0, false, false}, {"enterTop", 0, -1, 0, 0, false, false},
};

const Effect* findEffect(const std::string& name) {
  for (auto& e : EFFECTS)
    if (name == e.name) return &e;
  return nullptr;
}

// Undoes what an effect left on a view. Scenes stay loaded between visits, so without this a view
// pushed aside or faded out would come back off screen or invisible.
void resetView(const GroupRef& v) {
  v->setPosition(0, 0);
  v->setAlpha(1);
}
} // namespace

Scenes::Scenes(Display& display) : display_(display) {
  layer_ = display.makeGroup(display.stage());
}

// The timer's callback captures this, so it must not outlive the manager.
Scenes::~Scenes() {
  if (pending_.timer) display_.runtime().timers().cancel(pending_.timer);
}

void Scenes::registerScene(const std::string& name, SceneFactory factory) {
  factories_[name] = std::move(factory);
}

std::shared_ptr<Scene> Scenes::scene(const std::string& name) const {
  auto it = loaded_.find(name);
  return it == loaded_.end() ? nullptr : it->second;
}

// The handler is chosen by the first letter of its name: c, s and h stand for create, show and
// hide, and anything else runs destroy. The full name only labels the guard, as in "scene:show".
void Scenes::runPhase(Scene& s, const char* handler, const std::string& phase, const Json& params) {
  SceneEvent e{phase, params};
  const std::string where = std::string("scene:") + handler;
  display_.runtime().errors().guard(where.c_str(), [&] {
    if (handler[0] == 'c')
      s.create(e);
    else if (handler[0] == 's')
      s.show(e);
    else if (handler[0] == 'h')
      s.hide(e);
    else
      s.destroy(e);
  });
}

bool Scenes::showScene(const std::string& name, const SceneOptions& options) {
  // Runs before the name is looked up, so even a request for an unknown scene ends the change
  // under way.
  if (changing_) finishChange();
  auto f = factories_.find(name);
  if (f == factories_.end()) {
    display_.console("showScene: no scene named " + name);
    if (unknownListener_) unknownListener_(name);
    return false;
  }
  if (name == current_ && loaded_.count(name)) return true;

  auto to = scene(name);
  if (!to) {
    std::shared_ptr<Scene> made;
    display_.runtime().errors().guard("scene:load", [&] { made = f->second(); });
    if (!made) {
      display_.console("showScene: scene " + name + " could not be made");
      return false;
    }
    to = made;
    to->name_ = name;
    to->display_ = &display_;
    to->view_ = display_.makeGroup(layer_);
    to->view_->setShown(false);
    // Entered before create runs, so a handler can already find the scene by name and drop it; the
    // check after create notices that.
    loaded_[name] = to;
    runPhase(*to, "create", "", options.params);
    if (scene(name) != to) return false; // removed while being created
  }
  // Looked up only after create has run, since that handler may itself have changed the current
  // scene. Null when there is no current scene.
  auto from = scene(current_);

  if (from) runPhase(*from, "hide", "will", options.params);
  previous_ = current_;
  current_ = name;
  display_.invalidate(); // a new scene is drawn whole
  // The incoming view must lie above the outgoing one, which stays still under the enter effects.
  to->view_->bringToTop();
  resetView(to->view_);
  to->view_->setShown(true);
  runPhase(*to, "show", "will", options.params);

  // Filled even when no effect runs, because finishChange takes the scenes and params for the
  // "did" phases from here.
  pending_ = {from, to, options.params, 0, {}};
  const Effect* fx = options.effect.empty() ? nullptr : findEffect(options.effect);
  if (!options.effect.empty() && !fx)
    display_.console("showScene: unknown effect " + options.effect);
  if (!fx || options.time <= 0) {
    finishChange();
    return true;
  }

  changing_ = true;
  Runtime& rt = display_.runtime();
  // With W = 320, pushLeft starts the incoming view at x = 320 and moves it to 0 while the
  // outgoing one goes from 0 to -320.
  const double W = display_.content().shownWidth, H = display_.content().shownHeight;
  auto anim = [&](const GroupRef& v, std::vector<std::pair<Prop, double>> props, int64_t time,
                  int64_t delay) {
    TransitionParams p;
    p.to = std::move(props);
    p.time = time;
    p.delay = delay;
    pending_.transitions.push_back(rt.startAnimation(v, std::move(p)));
  };
  const int64_t t = options.time;
  if (fx->fade) {
    // A fade shows the outgoing view fading out, then the incoming one fading in; a
    // cross-fade does both at once.
    const int64_t half = fx->cross ? t : t / 2;
    to->view_->setAlpha(0);
    if (from) anim(from->view_, {{Prop::alpha, 0}}, half, 0);
    // The second half takes the rounding remainder: for t = 501 the fade-out lasts 250 ms and the
    // fade-in 251 ms after a delay of 250, ending at 501 with the timer.
    anim(to->view_, {{Prop::alpha, 1}}, fx->cross ? t : t - half, fx->cross ? 0 : half);
  } else {
    to->view_->setPosition(fx->toX * W, fx->toY * H);
    anim(to->view_, {{Prop::x, 0}, {Prop::y, 0}}, t, 0);
    if (from && (fx->fromX != 0 || fx->fromY != 0))
      anim(from->view_, {{Prop::x, fx->fromX * W}, {Prop::y, fx->fromY * H}}, t, 0);
  }
  pending_.timer = rt.callLater(t, [this](const TimerEvent&) {
    // This timer has already fired, so its id is cleared to keep finishChange from cancelling it.
    pending_.timer = 0;
    finishChange();
  });
  return true;
}

bool Scenes::reenterScene(const SceneOptions& options) {
  if (changing_) finishChange();
  auto s = scene(current_);
  if (!s) return false;
  // A handler may remove the scene; the phases after that are skipped.
  auto still = [&] { return scene(s->name_) == s; };
  runPhase(*s, "hide", "will", options.params);
  if (still()) runPhase(*s, "show", "will", options.params);
  if (still()) runPhase(*s, "hide", "did", options.params);
  if (still()) runPhase(*s, "show", "did", options.params);
  return true;
}

// Ends a change, whether its time ran out, it had no effect or another request cut it short.
// Animations are cancelled before the views are reset, or they could move them again afterwards.
void Scenes::finishChange() {
  Runtime& rt = display_.runtime();
  if (pending_.timer) rt.timers().cancel(pending_.timer);
  for (auto id : pending_.transitions)
    rt.transitions().cancel(id);
  // The state is moved out and cleared before any handler runs, so a "did" handler may call
  // showScene and start a new change without this call overwriting it.
  Pending p = std::move(pending_);
  pending_ = {};
  changing_ = false;
  if (p.from && p.from->view_) {
    p.from->view_->setShown(false);
    resetView(p.from->view_);
  }
  if (p.to && p.to->view_) resetView(p.to->view_);
  display_.invalidate();
  if (p.from && scene(p.from->name_) == p.from) runPhase(*p.from, "hide", "did", p.params);
  // Checked again here because the hide handler just before may have dropped this scene.
  if (p.to && scene(p.to->name_) == p.to) runPhase(*p.to, "show", "did", p.params);
}

void Scenes::dropScene(const std::string& name) {
  auto s = scene(name);
  if (!s) return;
  // Lets the "did" phases go out before destroy and leaves no pending change that refers to the
  // dropped scene.
  if (changing_ && (pending_.from == s || pending_.to == s)) finishChange();
  // Erased before destroy runs, so the handler no longer finds the scene by name; the local
  // pointer keeps it alive until the view is removed.
  loaded_.erase(name);
  runPhase(*s, "destroy", "", Json::object());
  remove(s->view_);
  if (current_ == name) current_.clear();
}

} // namespace engine
