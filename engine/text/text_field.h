// The engine's text fields on SDL text input: single line and multi-line, drawn in the tree.
//
// Keyboard focus and the phases a field's listener sees, in order:
//
// | what happens                                  | phase       | fields of the event          |
// |-----------------------------------------------|-------------|------------------------------|
// | giveKeyboard(field), or a tap on it       | "began"     | text                         |
// | typed text (SDL text input, driver `type`)    | "editing"   | text, previousText,
// insertedText,| |                                               |             | editStart,
// deletedCount 0  | | backspace / delete forward of one code point  | "editing"   | deletedCount 1,
// insertedText ""| | Return in a single-line field                 | "submitted" | text | | Return
// in a multi-line field                  | "editing"   | insertedText "\n"           | | focus
// moves to another field, or to none      | "ended"     | text                         |
//
// editStart counts code points from 1: the first character the edit touched. Cursor
// movement (left, right, home, end) and deletion go by code point; typed text that is not
// valid UTF-8 has its bad bytes replaced by U+FFFD, and a single-line field drops line
// breaks. setText changes the text without an event. A tap on a focused field moves the
// cursor to the tapped place (single line). The field keeps the focus until it is given to
// another field or taken away (a tap elsewhere does not take it).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/display/display.h"

namespace engine {

class TextField;

struct TextFieldEvent {
  std::string phase; // "began", "editing", "submitted", "ended"
  std::string text;
  std::string previousText;
  std::string insertedText;
  int editStart = 0;
  int deletedCount = 0;
  std::shared_ptr<TextField> target;
};
using TextFieldListener = std::function<bool(const TextFieldEvent&)>;

struct TextFieldOptions {
  std::string id{};
  double x = 0, y = 0; // centre
  double width = 200, height = 60;
  bool multiline = false;
  std::string text{};
  std::string placeholder{};
  std::string font = "OpenSans-Regular";
  double fontSize = 0; // 0: 0.6 of the height on one line, 32 on several
  Align align = Align::left;
  Color textColor{0, 0, 0, 1};
  Color placeholderColor{0.6, 0.6, 0.6, 1};
  std::optional<Color> backgroundColor = Color{1, 1, 1, 1}; // none: no background or frame
  TextFieldListener listener{};
};

class TextField final : public Group, public TextInput {
public:
  static constexpr double PADDING = 8;

  static std::shared_ptr<TextField> create(Display& display, const GroupRef& parent,
                                           TextFieldOptions options);
  TextField(Display& display, TextFieldOptions options);
  ~TextField() override;

  const std::string& id() const { return options_.id; }
  bool multiline() const { return options_.multiline; }
  const std::string& text() const { return text_; }
  void setText(const std::string& text); // cursor to the end; no event
  const std::string& placeholder() const { return options_.placeholder; }
  void setPlaceholder(const std::string& p);
  void setTextColor(const Color& c);
  void setFontSize(double size);
  void setAlign(Align a);
  void setListener(TextFieldListener fn) { options_.listener = std::move(fn); }

  // Cursor, in code points from the start.
  size_t cursor() const { return cursor_; }
  void setCursor(size_t position);
  bool hasFocus() const;
  // What the keyboard does: "left", "right", "home", "end", "forwardDelete", "backspace";
  // false for any other key.
  bool handleKey(const std::string& keyName);
  void forwardDelete();

  // TextInput: where SDL's text input, the keys pressed while the field has the focus and the
  // driver's `type`, `submit` and `key` arrive.
  void typeText(const std::string& text) override;
  void submit() override;
  void backspace() override;
  bool key(const std::string& keyName) override;

  // The text as drawn (a single-line field shows the part around the cursor that fits).
  const TextRef& textObject() const { return label_; }

private:
  friend void giveKeyboard(Display& display, const std::shared_ptr<TextField>& field);
  void build();
  void began();
  void ended();
  void emit(const std::string& phase, const std::string& previousText = {},
            const std::string& added = {}, int start = 0, int deleted = 0);
  void edit(size_t from, size_t deleteCount, const std::string& insert);
  void redraw();
  double measure(const std::string& s) const;
  bool onTap(const TapEvent& e);

  Display& display_;
  TextFieldOptions options_;
  std::string text_;
  size_t cursor_ = 0;
  size_t viewStart_ = 0; // single line: the first code point shown
  ShapeRef background_, caret_;
  TextRef label_, placeholderText_;
  bool editing_ = false;
};

using TextFieldRef = std::shared_ptr<TextField>;

// Gives a field the keyboard ("began"), after the field that had it ("ended"); null takes
// the keyboard away. Harmless when the field already has it.
void giveKeyboard(Display& display, const std::shared_ptr<TextField>& field);

} // namespace engine
