// The hardware back key: closes every open overlay; with none open it leaves the screen for
// the first one, and on the first screen or the board it ends the app.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/runtime/event.h"
#include "engine/runtime/event_bus.h"

namespace engine {
class Display;
}

namespace common {
// The scene the key returns to ("menu" from the first key event on), a scene that takes
// precedence over it, and the scenes after which closing the overlays also returns to "menu".
extern std::optional<std::string> BACKSCENE;
extern std::optional<std::string> APPbackScene;
extern std::optional<std::vector<std::string>> QVblankScenes;

// Overlay slots that only the back key empties here; the screens that open these windows fill
// them: the library's message, help and alert windows, the board's detailed spend boxes, the
// settings overlay, the effects editor, and any object an app wants the key to remove.
extern engine::ObjectRef QVmessageGroup, QVhelpGroup, QValertGroup, cleanup;
extern engine::ObjectRef APPdetailsGroup, APPsettingsGroup, APPeditGroup;

// Forgets the three scenes above.
void resetBackKeyGlobals();

// One overlay slot the key empties: whether it holds an open object, and how to remove it
// and empty the slot.
struct OverlaySlot {
  std::function<bool()> held;
  std::function<void()> clear;
};

// A slot over any shared reference to a display object that offers discard().
template <class Ref> OverlaySlot slotOf(Ref& ref) {
  return {[&ref] { return ref != nullptr; },
          [&ref] {
            if (ref) ref->discard();
            ref = nullptr;
          }};
}
// The same for a slot that holds the runtime's plain object reference (the utility table's
// slots): removed through `remove`.
OverlaySlot objectSlot(engine::ObjectRef& ref);

// Whether the object stands in this display's tree (a slot may still hold a window of a
// display that has gone).
bool shownOn(engine::Display& display, const engine::ObjectRef& obj);

// Every slot the key empties, in its order: the library's windows, the app's overlays, the
// alert, the cleanup object and the yes/no dialog, then the utility table's four slots.
std::vector<OverlaySlot> backKeySlots();

class BackKey {
public:
  // slots: in the order they are emptied. simulator: the left arrow also counts.
  BackKey(engine::Display& display, std::vector<OverlaySlot> slots, bool simulator);
  ~BackKey();
  BackKey(const BackKey&) = delete;
  BackKey& operator=(const BackKey&) = delete;

  // Registers on the bus's "key" events, except on Apple devices (device.isApple), which have
  // no back key.
  void install(bool apple);
  // A "key" event: acts on the release of "back" (or "left" in the simulator, unless a text
  // field has the keyboard) and then answers true; anything else answers false.
  bool onKey(const engine::Event& event);
  // Asked to end the app; the runtime's quit unless replaced.
  std::function<void()> endApp;

private:
  engine::Display& display_;
  std::vector<OverlaySlot> slots_;
  bool simulator_;
  engine::ListenerId listener_ = 0;
};

} // namespace common
