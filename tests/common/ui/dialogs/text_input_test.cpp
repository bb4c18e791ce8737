// The text input's cap, debounce, clearing and form lift; the alias entry and the credits.
#include "common/ui/dialogs/text_input.h"

#include "common/core/app_vars.h"
#include "common/core/diagnostics/app_flags.h"
#include "common/ui/dialogs/pause_windows.h"
#include "fixture.h"

using common::inputField;

using common::halfW;
using common::lobal;

namespace {

// Opens the text form, types and submits as a player would, and checks what reaches the callback
// and the screen. recording() returns parameters whose rfcn appends each accepted text to
// submitted; a test adjusts them before opening the form. The field comes from the returned struct
// or, when getAlias opened the form, from the weak pointer inputField. The closing tests use the
// same display for the credits and for the panel that moves with the keyboard.
class TextInputTest : public DialogTest {
protected:
  std::vector<std::string> submitted;
  common::TextInputParams recording() {
    common::TextInputParams p;
    p.rfcn = [this](const std::string& t, bool) { submitted.push_back(t); };
    return p;
  }
};

TEST_F(TextInputTest, TheCapCountsCharactersNotBytes) {
  // The escaped rows hold UTF-8 characters of two and three bytes. With a cap of 2, both two-byte
  // characters stay, 4 bytes in all, and the x is dropped; a cap of 0 keeps nothing.
  struct Case {
    long long tmax;
    std::string typed, kept;
  } cases[] = {{3, "abcd", "abc"},
               {2,
                "\xC3\xA9\xC3\xBC"
                "x",
                "\xC3\xA9\xC3\xBC"},
               {1, "\xE2\x82\xAC\xE2\x82\xAC", "\xE2\x82\xAC"},
               {0, "a", ""}};
  for (const auto& c : cases) {
    auto p = recording();
    p.tmax = c.tmax;
    auto in = common::textInput(*display, p);
    in.field->typeText(c.typed);
    EXPECT_EQ(in.field->text(), c.kept) << c.tmax;
    // Closes the form so that the next row starts with a field of its own.
    in.group->discard();
  }
}

TEST_F(TextInputTest, ASecondSubmitWithin200msDoesNothing) {
  auto in = common::textInput(*display, recording());
  in.field->typeText("7");
  in.field->submit();
  rt->advance(100);
  in.field->submit();
  EXPECT_EQ(submitted.size(), 1u);
  // This makes 300 ms since the accepted submit and 200 ms since the refused one, so the next is
  // accepted under either reading.
  rt->advance(200);
  in.field->submit();
  EXPECT_EQ(submitted, (std::vector<std::string>{"7", "7"}));

  // Focusing a field starts afresh: the flag is cleared at once.
  in.field->submit();
  // The submit just above came at once after an accepted one and was refused. Focusing lifts the
  // block, so the total goes from 2 to 3 without any time passing.
  engine::giveKeyboard(*display, in.field);
  in.field->submit();
  EXPECT_EQ(submitted.size(), 3u);
}

TEST_F(TextInputTest, ClearEmptiesTheFieldAfterEachAcceptedSubmit) {
  auto p = recording();
  p.clear = true;
  auto in = common::textInput(*display, p);
  in.field->typeText("Bo");
  in.field->submit();
  // The callback gets the text before the field is emptied.
  EXPECT_EQ(submitted, std::vector<std::string>{"Bo"});
  EXPECT_EQ(in.field->text(), "");
  EXPECT_TRUE(hasLine("clearing"));
}

TEST_F(TextInputTest, TheReferenceHeightIsCappedAndTheFormLiftsClearOfTheKeyboard) {
  auto p = recording();
  // Half the height would be 600, but the form holds it to 0.3 x 1200 = 360, the figure in the
  // logged line.
  p.yloc = 0.5 * common::FULLHGT;
  p.header = "How many cycles?";
  p.height = 440; // box bottom at 0.3 x 1200 + 220 = 580, 100 below the landscape limit 480
  auto in = common::textInput(*display, p);
  EXPECT_TRUE(hasLine("yloc: 360"));
  EXPECT_TRUE(shows("How many cycles?"));
  EXPECT_EQ(in.field->y(), 360 + 0.3 * 440);
  EXPECT_EQ(common::touchCover->parent(), in.group); // the form's mask replaced any other

  display->tapAt(halfW, 170);
  // The lift is the overlap, 580 - 480 = 100, and is applied to the whole group.
  EXPECT_EQ(in.group->y(), -100);
  EXPECT_TRUE(hasLine("input target y: 580:480"));
  // The form now sits 100 higher, so the tap follows it from 170 to 70. The lift must not add up
  // on a second tap.
  display->tapAt(halfW, 70);
  EXPECT_EQ(in.group->y(), -100);
}

TEST_F(TextInputTest, TheAliasEntryStoresWhatIsSubmittedEvenEmptyAndUpdatesBothLabels) {
  auto button = display->makeRect(nullptr, 100, 100, 50, 50);
  auto value = display->makeText(nullptr, {.text = "old"});
  auto avalue = display->makeText(nullptr, {.text = "old"});
  // getAlias finds the labels to update through the tapped object's refs.
  button->refs["value"] = value;
  button->refs["avalue"] = avalue;
  lobal.set("alias", "Bo");
  engine::TapEvent tap;
  tap.target = button;
  common::getAlias(*display, tap);
  EXPECT_TRUE(shows("Your avatar name"));
  ASSERT_EQ(inputField.lock()->text(), "Bo");
  // Two backspaces empty "Bo"; the empty alias is then stored like any other and not treated as a
  // cancel.
  inputField.lock()->backspace();
  inputField.lock()->backspace();
  inputField.lock()->submit();
  EXPECT_EQ(lobal.text("alias"), "");
  EXPECT_EQ(value->text(), "");
  EXPECT_EQ(avalue->text(), "");
  // The weak pointer may have expired, or something may still hold the removed field; either
  // counts as closed.
  EXPECT_TRUE(!inputField.lock() || inputField.lock()->removed());
  EXPECT_FALSE(shows("Your avatar name"));

  // This field changes the prompt from avatar to player name; the same two labels are updated.
  button->fields["avatar"] = "player";
  common::getAlias(*display, tap);
  EXPECT_TRUE(shows("Your player name"));
  inputField.lock()->typeText("Ann");
  display->tapAt(halfW + 0.35 * common::WIDTH - 70.5, 90.5); // the tick
  EXPECT_EQ(lobal.text("alias"), "Ann");
  EXPECT_EQ(value->text(), "Ann");
  EXPECT_TRUE(!inputField.lock() || inputField.lock()->removed());
}

TEST_F(TextInputTest, TheCreditsCloseThePauseMenuAndShowUnderTheirHeader) {
  auto scene = [] { return std::make_shared<engine::Scene>(); };
  display->scenes().registerScene("menu", scene);
  display->scenes().showScene("menu");
  common::INFOHEADER = "Credits";
  common::pauseGame(*display, common::PauseOpener::touch("ended"));
  // Held here because showCredits() empties the slot, and the old menu must still be checked.
  auto menu = QV.pauseGroup;
  ASSERT_TRUE(menu);
  common::showCredits();
  EXPECT_TRUE(std::dynamic_pointer_cast<engine::Group>(menu)->removed());
  EXPECT_EQ(QV.pauseGroup, nullptr);
  auto all = texts();
  // Header and message are drawn as one text, so the match is on the two joined.
  EXPECT_TRUE(std::any_of(all.begin(), all.end(), [](const std::string& t) {
    return t == "Credits" + common::creditsMessage;
  }));
  common::INFOHEADER.clear();
}

} // namespace

namespace {

TEST_F(TextInputTest, TheCommentPanelRisesWhileItsBoxHasTheKeyboard) {
  auto panel = display->makeGroup();
  auto quit = display->makeRect(panel, 1800, 100, 141, 141);
  auto send = display->makeRect(panel, 1800, 900, 141, 141);
  // The place the send button returns to when the keyboard goes away.
  send->fields["origy"] = 900;
  panel->refs["quit"] = quit;
  panel->refs["send"] = send;
  engine::TextFieldOptions o;
  o.multiline = true;
  // The listener is given no panel of its own; the box is created inside the panel, whose refs
  // hold both buttons.
  o.listener = common::commentsListener;
  auto box = engine::TextField::create(*display, panel, o);

  engine::giveKeyboard(*display, box); // landscape: send moves up beside quit
  // The whole panel rises by 0.26 x 1200 = 312, and send takes the y of quit, 100, within it.
  EXPECT_EQ(panel->y(), -0.26 * common::FULLHGT);
  EXPECT_EQ(send->y(), 100);
  box->typeText("Great game");
  // The typed text is copied to the panel's "comment" field while the box still has the keyboard.
  EXPECT_EQ(panel->text("comment"), "Great game");
  // A null target takes the keyboard from the box, which undoes both moves.
  engine::giveKeyboard(*display, nullptr);
  EXPECT_EQ(panel->y(), 0);
  EXPECT_EQ(send->y(), 900);
}

} // namespace
