// Scenes by name: each a screen with its own view group, its lifecycle and the changes
// between scenes with an effect.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/display/display_object.h"
#include "engine/runtime/event.h"

namespace engine {

class Display;

struct SceneEvent {
  std::string phase; // "will" or "did" for show and hide; empty for create and destroy
  Json params;       // the params of the showScene call that showed the scene
};

// A screen. Subclasses build into view() in create and react to the other phases.
// Order over a change from A to B: B create (first visit only), A hide "will",
// B show "will", the effect, A hide "did", B show "did". dropScene calls destroy.
class Scene : public Object {
public:
  const GroupRef& view() const { return view_; }
  const std::string& name() const { return name_; }
  Display& display() const { return *display_; }

  virtual void create(const SceneEvent&) {}
  virtual void show(const SceneEvent&) {}
  virtual void hide(const SceneEvent&) {}
  virtual void destroy(const SceneEvent&) {}

private:
  friend class Scenes;
  GroupRef view_;
  std::string name_;
  Display* display_ = nullptr;
};

using SceneFactory = std::function<std::shared_ptr<Scene>()>;

struct SceneOptions {
  // "dissolve", "blend", "pushLeft", "pushRight", "pushUp", "pushDown", "enterLeft",
  // "enterRight", "enterTop", "enterBottom"; empty: at once.
  std::string effect;
  int64_t time = 500; // ms, used with an effect
  Json params = Json::object();
};

class Scenes {
public:
  explicit Scenes(Display& display);
  ~Scenes();

  void registerScene(const std::string& name, SceneFactory factory);
  bool registered(const std::string& name) const { return factories_.count(name) != 0; }
  // False, with a console line, for a scene that is not registered. Going to the current
  // scene does nothing. A change asked for during another one finishes that one first.
  bool showScene(const std::string& name, const SceneOptions& options = {});
  // Runs the current scene's hide and show phases again ("will" then "did", at once), as a
  // restart of the screen; its view stays and create does not run. A change under way is
  // finished first. False when no scene is current.
  bool reenterScene(const SceneOptions& options = {});
  // Hears every request for a scene that is not registered (the headless driver fails on it).
  void onUnknownScene(std::function<void(const std::string& name)> listener) {
    unknownListener_ = std::move(listener);
  }
  // Destroys the scene's view; the next visit creates it anew. Harmless for a scene that
  // was never created. Removing the current scene leaves no current scene.
  void dropScene(const std::string& name);
  const std::string& current() const { return current_; }
  const std::string& previous() const { return previous_; }
  std::shared_ptr<Scene> scene(const std::string& name) const; // created scenes only
  bool changing() const { return changing_; }
  // The group that holds every scene's view, the lowest child of the stage.
  const GroupRef& layer() const { return layer_; }

private:
  void finishChange();
  void runPhase(Scene& s, const char* handler, const std::string& phase, const Json& params);

  Display& display_;
  GroupRef layer_;
  std::map<std::string, SceneFactory> factories_;
  std::function<void(const std::string&)> unknownListener_;
  std::map<std::string, std::shared_ptr<Scene>> loaded_;
  std::string current_, previous_;
  bool changing_ = false;
  struct Pending {
    std::shared_ptr<Scene> from, to;
    Json params = Json::object();
    uint64_t timer = 0;
    std::vector<uint64_t> transitions;
  } pending_;
};

} // namespace engine
