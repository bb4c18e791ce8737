// Touch, tap and key events as handlers see them, and the focused text field hook.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace engine {

class DisplayObject;

enum class Phase { began, moved, ended, cancelled };
const char* phaseName(Phase p); // "began", "moved", "ended", "cancelled"

// Coordinates are content coordinates.
struct TouchEvent {
  Phase phase = Phase::began;
  double x = 0, y = 0;
  double downX = 0, downY = 0;
  int64_t id = 0;                        // one per finger; the mouse is 0
  int64_t time = 0;                      // runtime milliseconds
  std::shared_ptr<DisplayObject> target; // the object whose listener is being called
};

// The mouse wheel at a point: the desktop's form of a drag. Positive steps turn the wheel away
// from the player, which brings earlier content into view (the content moves down).
struct WheelEvent {
  double x = 0, y = 0;
  double steps = 0;
};

struct TapEvent {
  double x = 0, y = 0;
  int tapCount = 1; // 2 for a double tap, ...
  int64_t time = 0;
  std::shared_ptr<DisplayObject> target;
};

// Key events also go out on the runtime bus as "key" with the fields keyName and phase
// ("down", "up"), unless the focused text field took them. Escape and the back key are
// "back"; the arrows "left", "right", "up", "down"; Return "enter"; Backspace "backspace";
// Delete "forwardDelete"; Home "home"; End "end".
struct KeyEvent {
  std::string keyName;
  std::string phase;
};

// The bus name of the key events.
inline constexpr char keyEventName[] = "key";

using TouchListener = std::function<bool(const TouchEvent&)>;
using TapListener = std::function<bool(const TapEvent&)>;

// A text field that has the keyboard focus registers itself with the display; typed text
// and the keys pressed while it has the focus go to it before anyone else sees them:
// "enter" to submit(), "backspace" to backspace(), any other key to key().
class TextInput {
public:
  virtual ~TextInput() = default;
  virtual void typeText(const std::string& text) = 0;
  virtual void submit() = 0;
  virtual void backspace() {}
  // A key going down ("left", "home", "forwardDelete"...); true when the field used it, which
  // keeps the key (and its release) off the bus.
  virtual bool key(const std::string& keyName) {
    (void)keyName;
    return false;
  }
};

} // namespace engine
