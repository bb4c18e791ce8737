// Text fields: typed UTF-8, deletion and cursor by code point, the phases in order, focus.
#include <string>
#include <vector>

#include "../widgets/scene_fixture.h"
#include "engine/text/text_field.h"
#include "engine/text/utf8.h"

// Checks the UTF-8 helpers on their own, then two text fields in a built scene. The fixture makes
// a single-line field "f" and a multi-line field "g" whose events go through one listener into one
// log, so a test can compare phases, texts and positions across both in order. Scripts tap, type
// and press keys as a player would. Typed text and keys go to the field that has the keyboard, so
// a script taps a field before it types, and giveKeyboard with nullptr takes the keyboard away
// again.
TEST(Utf8, BadBytesBecomeReplacementCharactersAndCountsGoByCodePoint) {
  struct Case {
    std::string in, out;
    size_t points;
  };
  // U+FFFD as its three UTF-8 bytes. In the cases below each bad byte gets one of its own, so the
  // two bytes of a cut-off "€" after "ok" bring the count to 4.
  const std::string R = "\xEF\xBF\xBD";
  const Case cases[] = {
      {"abc", "abc", 3},
      {"a\xC3\xB1\xE2\x82\xAC\xF0\x9F\x98\x80", "a\xC3\xB1\xE2\x82\xAC\xF0\x9F\x98\x80", 4}, // añ€😀
      {"\x80x", R + "x", 2},                  // stray continuation byte
      {"\xC0\xAF", R + R, 2},                 // overlong "/"
      {"\xED\xA0\x80", R + R + R, 3},         // a surrogate
      {"\xF4\x90\x80\x80", R + R + R + R, 4}, // beyond U+10FFFF
      {"ok\xE2\x82", "ok" + R + R, 4},        // cut off at the end
  };
  for (const Case& c : cases) {
    const std::string clean = engine::sanitizeUtf8(c.in);
    EXPECT_EQ(clean, c.out);
    EXPECT_EQ(engine::codePointCount(clean), c.points);
  }
  const std::string s = "a\xC3\xB1\xE2\x82\xAC\xF0\x9F\x98\x80";
  // The four code points take 1, 2, 3 and 4 bytes, so the third starts at byte 1 + 2 = 3. An index
  // past the end, such as 9, gives the size of the string, 10.
  EXPECT_EQ(engine::byteOffsetOf(s, 2), 3u);
  EXPECT_EQ(engine::byteOffsetOf(s, 9), s.size());
  EXPECT_EQ(engine::utf8Prefix(s, 3), "a\xC3\xB1\xE2\x82\xAC");
  // Start and length both count code points: skip "a", then take ñ and €, which are bytes 1 to 5.
  EXPECT_EQ(engine::utf8Substr(s, 1, 2), "\xC3\xB1\xE2\x82\xAC");
}

namespace {

// The positions are centres: "f" spans x 660 to 1260 and y 260 to 340, "g" the same x and y 550 to
// 850, so taps at 960, 300 and 960, 700 land inside them.
struct FieldTest : SceneTest {
  engine::TextFieldRef field, other;
  std::vector<std::string> log;

  void SetUp() override {
    show([this](BuiltScene& s) {
      // Only "editing" lines carry the change. The position counts code points from 1: an x typed
      // after the first letter is logged "at 2", and a backspace over the fourth code point "at 4
      // -1".
      auto rec = [this](const engine::TextFieldEvent& e) {
        std::string line = e.target->id() + " " + e.phase + " \"" + e.text + "\"";
        if (e.phase == "editing")
          line += " +\"" + e.insertedText + "\" at " + std::to_string(e.editStart) + " -" +
                  std::to_string(e.deletedCount);
        log.push_back(line);
        return true;
      };
      field = engine::TextField::create(d, s.view(),
                                        {.id = "f",
                                         .x = 960,
                                         .y = 300,
                                         .width = 600,
                                         .height = 80,
                                         .placeholder = "Your name",
                                         .listener = rec});
      other = engine::TextField::create(d, s.view(),
                                        {.id = "g",
                                         .x = 960,
                                         .y = 700,
                                         .width = 600,
                                         .height = 300,
                                         .multiline = true,
                                         .text = "one",
                                         .listener = rec});
    });
  }
};

} // namespace

TEST_F(FieldTest, TypedUtf8DeletesByCodePointAndReportsThePhasesInOrder) {
  script("expect \"Your name\"\ntap 960 300\ntype \"a\xC3\xB1\xE2\x82\xAC\xF0\x9F\x98\x80\"\n");
  EXPECT_EQ(field->text(), "a\xC3\xB1\xE2\x82\xAC\xF0\x9F\x98\x80");
  EXPECT_EQ(field->cursor(), 4u);
  script("expect-not \"Your name\"\nkey backspace\n"); // the emoji, all four bytes
  EXPECT_EQ(field->text(), "a\xC3\xB1\xE2\x82\xAC");
  // The cursor goes from 3 to 1, the x moves it to 2, and the forward delete then takes the third
  // code point, which the log gives as "at 3 -1".
  script("key left\nkey left\ntype \"x\"\nkey forwardDelete\n"); // cursor 1: "ax", then ñ goes
  EXPECT_EQ(field->text(), "ax\xE2\x82\xAC");
  script("key home\ntype \"<\"\nkey end\ntype \">\"\nsubmit\n");
  EXPECT_EQ(field->text(), "<ax\xE2\x82\xAC>");
  engine::giveKeyboard(d, nullptr);
  EXPECT_FALSE(field->hasFocus());
  EXPECT_EQ(log, (std::vector<std::string>{
                     "f began \"\"",
                     "f editing \"a\xC3\xB1\xE2\x82\xAC\xF0\x9F\x98\x80\" "
                     "+\"a\xC3\xB1\xE2\x82\xAC\xF0\x9F\x98\x80\" at 1 -0",
                     "f editing \"a\xC3\xB1\xE2\x82\xAC\" +\"\" at 4 -1",
                     "f editing \"ax\xC3\xB1\xE2\x82\xAC\" +\"x\" at 2 -0",
                     "f editing \"ax\xE2\x82\xAC\" +\"\" at 3 -1",
                     "f editing \"<ax\xE2\x82\xAC\" +\"<\" at 1 -0",
                     "f editing \"<ax\xE2\x82\xAC>\" +\">\" at 5 -0",
                     "f submitted \"<ax\xE2\x82\xAC>\"",
                     "f ended \"<ax\xE2\x82\xAC>\"",
                 }));
  EXPECT_FALSE(d.textFocus()) << "nothing has the keyboard any more";
}

TEST_F(FieldTest, FocusMovesBetweenFieldsAndMultiLineKeepsLineBreaks) {
  script("tap 960 300\ntype \"line\\nbreak\"\n");
  EXPECT_EQ(field->text(), "linebreak") << "a single line drops line breaks";
  script("tap 960 700\n");
  EXPECT_FALSE(field->hasFocus());
  EXPECT_TRUE(other->hasFocus());
  script("type \" two\"\nsubmit\ntype \"three\"\nkey backspace\ntype \"\xFF\"\n");
  EXPECT_EQ(other->text(), "one two\nthre\xEF\xBF\xBD");
  // Counted from the end, the seven lines are the end of "f", the start of "g" and five edits: "
  // two", the line break, "three", the backspace and the bad byte.
  EXPECT_EQ(log[log.size() - 7], "f ended \"linebreak\"");
  EXPECT_EQ(log[log.size() - 6], "g began \"one\"");
  EXPECT_EQ(log[log.size() - 4], "g editing \"one two\n\" +\"\n\" at 8 -0") << "Return adds a line";
  // setText: no event; a removed field lets the keyboard go.
  const size_t before = log.size();
  other->setText("reset");
  EXPECT_EQ(log.size(), before);
  other->discard();
  // This calls the field directly and not through the keyboard, so it is the discarded field
  // itself that ignores the text.
  other->typeText("x");
  EXPECT_EQ(other->text(), "reset");
  EXPECT_FALSE(d.textFocus());
}

TEST_F(FieldTest, ATapOnAFocusedFieldMovesTheCursorAndLongTextShowsItsEnd) {
  script("tap 960 300\ntype \"abcdef\"\n");
  // The text starts at the field's left edge plus the padding: 660 + 8.
  const auto* t = field->textObject().get();
  const double left = t->designBounds().xMin;
  EXPECT_NEAR(left, 668, 1);
  // One unit in from the left edge is still in the front half of the "a", so the cursor goes
  // before it and not after it.
  script("tap " + std::to_string(left + 1) + " 300\n");
  EXPECT_EQ(field->cursor(), 0u);
  // Back to the end, so that the w's follow "abcdef". That makes 206 characters, more than fit,
  // and the field has to show the tail where the cursor is.
  field->setCursor(6);
  std::string longText(200, 'w');
  script("type \"" + longText + "\"\n");
  const std::string shown = field->textObject()->text();
  EXPECT_LT(shown.size(), 206u);
  EXPECT_EQ(shown.back(), 'w');
  EXPECT_LE(field->textObject()->designBounds().xMax, 960 + 300);
}

TEST_F(FieldTest, KeysGoToTheFocusedFieldBeforeTheBus) {
  std::vector<std::string> bus;
  rt->bus().listenFor("key", [&](const engine::Event& e) {
    bus.push_back(e.text("keyName") + ":" + e.text("phase"));
    return false;
  });
  script("tap 960 300\ntype \"abc\"\nkey left\n");
  EXPECT_EQ(field->cursor(), 2u);
  EXPECT_TRUE(bus.empty()) << "the field's cursor key is not also the back key";
  // The cursor stands at 2, so the backspace takes the "b" and leaves it at 1.
  script("key backspace\nkey enter\n");
  EXPECT_EQ(field->text(), "ac");
  EXPECT_EQ(log.back(), "f submitted \"ac\"");
  engine::giveKeyboard(d, nullptr);
  // With no field focused the same key reaches the bus, down and up, and the cursor stays at 1.
  script("key left\n");
  EXPECT_EQ(field->cursor(), 1u);
  EXPECT_EQ(bus, (std::vector<std::string>{"left:down", "left:up"}));
}
