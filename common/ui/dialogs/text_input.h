// Text input: one native text field, optionally in a modal form with a question; the alias
// entry, the comment box's listener and the credits panel.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "common/ui/qv_panels.h"
#include "engine/display/display.h"
#include "engine/text/text_field.h"

namespace common {

struct TextInputParams {
  std::string text;
  std::optional<double> xloc, yloc, width, fsize, height, forceX;
  std::optional<std::string> header;                  // the question of the modal form
  std::function<void(const std::string&, bool)> rfcn; // called as rfcn(text, true) on submit
  std::optional<long long> tmax;                      // most characters (code points)
  bool clear = false;                                 // empty the field after each submit
  std::optional<std::string> newtext;
  bool nokbset = false; // do not give the field the keyboard
};

struct TextInput {
  PanelGroup group; // holds the form, the frames and the field: removing it removes the field
  engine::TextFieldRef field;
};

// Callers remove the group in their rfcn.
TextInput textInput(engine::Display& display, const TextInputParams& params);

// The alias entry: the tapped object may carry the fields `avatar` and `header` and the refs
// `value` and `avalue` (text objects that show the alias). Returns true.
bool getAlias(engine::Display& display, const engine::TapEvent& event);

// Keeps a comment panel (the box's parent group, with the refs `quit` and `send`, the latter
// carrying its resting height in the field `origy`) above the keyboard; the typed comment is
// kept in the panel's field `comment`. Returns true.
bool commentsListener(const engine::TextFieldEvent& event);

// Opens the credits as a help panel, after closing the pause slot's window; callBack becomes
// the panel's callback. Returns true.
bool showCredits(const engine::TapEvent* event = nullptr, PanelCallback callBack = {});

// The last field made by textInput (not kept alive by this reference).
extern std::weak_ptr<engine::TextField> inputField;
// The alias entry's field height, when an app sets one.
extern std::optional<double> INPUTFSIZE;

// Forgets the last field, the field height and a pending submit.
void resetTextInputGlobals();
} // namespace common
