// The engine's button: a shape, an image or two image frames with a label, and a pressed look.
//
// Press, drag and cancel, on one finger (the button holds the touch focus from "began"):
//
// | input                         | look     | calls                                         |
// |-------------------------------|----------|-----------------------------------------------|
// | began on the button           | over     | whenPressed, whenTouched "began" | | moved, finger
// on the button   | over     | whenTouched "moved"                               | | moved, finger
// off the button  | default  | whenTouched "moved" (a release now is no press)   | | moved back
// onto the button    | over     | whenTouched "moved"                               | | ended on
// the button           | default  | whenReleased, whenTouched "ended"                    | | ended
// off the button          | default  | whenTouched "cancelled"                           | |
// cancelled                     | default  | whenTouched "cancelled"                           | |
// moved beyond TAP_TOLERANCE up | default  | whenTouched "cancelled"; the scroll view takes    | |
// or down, inside a scroll view |          | the touch and scrolls                         | |
// anything while disabled       | default  | nothing; the touch and tap go on below        |
//
// While enabled the button also swallows the tap that follows a still touch, so a press
// never reaches what lies under it.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/display/display.h"

namespace engine {

class Button;

struct ButtonEvent {
  std::string phase; // "began", "moved", "ended", "cancelled"
  double x = 0, y = 0;
  int64_t time = 0;
  std::shared_ptr<Button> target;
};
using ButtonHandler = std::function<bool(const ButtonEvent&)>;

// The default look and the look while pressed ("over").
struct StateColors {
  Color normal{1, 1, 1, 1};
  Color over{1, 1, 1, 1};
};

enum class ButtonShape { rect, roundedRect, image, frames };

struct ButtonOptions {
  std::string id{};
  double x = 0, y = 0; // centre
  double width = 0, height = 0;
  ButtonShape shape = ButtonShape::rect;
  double cornerRadius = 10;
  StateColors fill{{0.9, 0.9, 0.9, 1}, {0.7, 0.7, 0.7, 1}};
  StateColors stroke{{0, 0, 0, 0}, {0, 0, 0, 0}};
  double edgeThickness = 0;
  // shape image: the default picture and the one shown while pressed (none: the default).
  std::string restPicture{}, pressedPicture{};
  Dir dir = Dir::resource;
  // shape frames: two frames of an image sheet.
  ImageSheetRef sheet{};
  int restFrame = 1, pressedFrame = 0; // 0: the default frame
  std::string label{};
  std::string font = "OpenSans-Regular";
  double fontSize = 24;
  StateColors labelTint{{0, 0, 0, 1}, {0, 0, 0, 1}};
  Align labelAlignment = Align::center;
  double labelShiftX = 0, labelShiftY = 0;
  bool acceptsTouch = true;
  ButtonHandler whenPressed{}, whenReleased{}, whenTouched{};
};

class Button final : public Group {
public:
  static std::shared_ptr<Button> create(Display& display, const GroupRef& parent,
                                        ButtonOptions options);

  Button(Display& display, ButtonOptions options);

  const std::string& id() const { return options_.id; }
  std::string label() const;
  void setLabel(const std::string& text);
  bool acceptsTouch() const { return options_.acceptsTouch; }
  void setAcceptsTouch(bool enabled);
  bool pressed() const { return pressed_; }
  // The label object (null for a button without a label), for callers that restyle it.
  const TextRef& labelText() const { return labelText_; }
  const DisplayRef& background() const { return background_; }

private:
  void build();
  void showPressed(bool on);
  bool onTouch(const TouchEvent& e);
  bool call(const ButtonHandler& fn, const char* phase, const TouchEvent& e);

  Display& display_;
  ButtonOptions options_;
  DisplayRef background_;
  ImageRef overImage_;
  TextRef labelText_;
  bool pressed_ = false;  // the over look is showing
  bool tracking_ = false; // a touch began on the button and has not ended
};

using ButtonRef = std::shared_ptr<Button>;

} // namespace engine
