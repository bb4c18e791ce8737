// One scene with every widget and both text fields, saved as a picture to look at.
#include <string>

#include "engine/text/text_field.h"
#include "engine/widgets/activity_indicator.h"
#include "engine/widgets/button.h"
#include "engine/widgets/picker_wheel.h"
#include "engine/widgets/scroll_view.h"
#include "engine/widgets/switch_widget.h"
#include "engine/widgets/table_view.h"
#include "scene_fixture.h"

using namespace engine;

// Builds one crowded scene with the widgets side by side in different states, saves it as a
// picture and then checks the same scene through its texts and the widgets' own values. The build
// callback also hands out the text field and the spinner, which are used only after show() has run
// it. Focus, typed text, the spinner's steps and a held touch are then put in place in that order,
// so that the picture catches them all at once.
TEST_F(SceneTest, EveryWidgetDrawsAndAnswersInOneScene) {
  ButtonRef pressed;
  TextFieldRef name;
  ActivityIndicatorRef spinner;
  show([&](BuiltScene& s) {
    auto bg = d.makeRect(s.view(), 960, 600, 1920, 1200);
    bg->setFillTint(0.15, 0.15, 0.15);
    // The first colour is for the resting state, the second for the pressed one.
    const StateColors blue{{0.2, 0.3, 0.8, 1}, {0.1, 0.15, 0.4, 1}};
    Button::create(d, s.view(),
                   {.x = 250,
                    .y = 90,
                    .width = 384,
                    .height = 113,
                    .shape = ButtonShape::roundedRect,
                    .cornerRadius = 20,
                    .fill = blue,
                    .label = "Start Decade 2",
                    .font = "OpenSans-Bold",
                    .fontSize = 40,
                    .labelTint = {{1, 1, 1, 1}, {1, 1, 1, 0.5}}});
    // Centred on 670, 90, the point where a finger is held down later for the picture.
    pressed = Button::create(d, s.view(),
                             {.x = 670,
                              .y = 90,
                              .width = 384,
                              .height = 113,
                              .shape = ButtonShape::rect,
                              .fill = blue,
                              .stroke = {{0.7, 0.7, 0.7, 1}, {1, 1, 1, 1}},
                              .edgeThickness = 4,
                              .label = "Pressed",
                              .fontSize = 40,
                              .labelTint = {{1, 1, 1, 1}, {1, 1, 0, 1}}});

    auto sv = ScrollView::create(d, s.view(),
                                 {.left = 60,
                                  .top = 200,
                                  .width = 500,
                                  .height = 420,
                                  .backgroundColor = Color{0, 0, 0, 1}});
    // Rows are 78 apart and 74 high, which leaves a gap of 4. Row 0 spans 2 to 76 and the last one
    // ends at 11 * 78 + 39 + 37 = 934, more than twice the view's height of 420, so there is
    // something to scroll.
    for (int i = 0; i < 12; ++i) {
      auto r = d.makeRect(sv->content(), 250, i * 78 + 39, 480, 74);
      r->setFillTint(i == 2 ? Color{0.3, 0.3, 0.8, 1} : Color{0.5, 0.5, 0.5, 1});
      d.makeText(
          sv->content(),
          {.text = "Game " + std::to_string(i + 1), .x = 90, .y = i * 78 + 39.0, .fontSize = 40});
      // Pivot 0 makes x = 90 the label's left edge, so the names line up whatever their length.
      // The label is fetched as the newest child, so this must come right after makeText.
      sv->content()->children().back()->setPivotX(0);
    }
    sv->refresh();
    // Moves the content up by half a row: 39 to 459 is in view, which cuts "Game 1" through its
    // middle and leaves "Game 12", whose row starts at 860, outside.
    sv->scrollContentTo(-39);

    // Start rows count from 1, so "Sinhasa" and "10" stand in the middle.
    PickerWheel::create(
        d, s.view(),
        {.left = 620,
         .top = 200,
         .width = 560,
         .height = 300,
         .columns = {{.labels = {"Alhambra", "Laucatan", "Sinhasa", "Bucillo", "Xingha"},
                      .startIndex = 3,
                      .width = 360},
                     {.labels = {"5", "10", "15", "20"}, .startIndex = 2}}});
    // Lies over the wheel's middle row, at y 200 + 300 / 2 = 350. It is made after the wheel and
    // so drawn on top, and its alpha of 0.4 lets the chosen labels show through.
    auto band = d.makeRect(s.view(), 900, 350, 560, 60);
    band->setFillTint(0.5, 0.5, 1, 0.4);

    auto tv = TableView::create(d, s.view(),
                                {.left = 1240,
                                 .top = 60,
                                 .width = 620,
                                 .height = 560,
                                 .backgroundColor = Color{0.4, 0.4, 0.4, 1},
                                 .paintRow = [&](const RowPaintEvent& e) {
                                   // This callback may run after the build lambda has returned.
                                   // Capturing by reference still works because it uses only its
                                   // own event and the fixture's d, and no local of the lambda.
                                   auto t = d.makeText(
                                       e.view, {.text = e.row->params.value("text", ""),
                                                .x = 30,
                                                .y = e.height / 2,
                                                .font = e.row->isHeading ? "systemBold" : "system",
                                                .fontSize = 40});
                                   t->setPivotX(0);
                                 }});
    // Both row tints are the same, so a touch would not change the heading's look.
    tv->addRow({.rowHeight = 110,
                .isHeading = true,
                .rowTint = {{0.4, 0.4, 0.4, 1}, {0.4, 0.4, 0.4, 1}},
                .separatorTint = {0.3, 0.3, 0.3, 1},
                .params = {{"text", "Select Topic"}}});
    // The heading and these five rows need 6 * 110 = 660, but the table is 560 high, so only the
    // top 10 of "Art" can be seen.
    for (const char* t : {"Economics", "History", "Science", "Geography", "Art"})
      tv->addRow({.rowHeight = 110,
                  .rowTint = {{0.4, 0.6, 0.9, 0.8}, {0, 0, 1, 0.5}},
                  .separatorTint = {0, 0, 0, 0},
                  .params = {{"text", t}}});

    Switch::create(d, s.view(), {.x = 120, .y = 700, .startsOn = true});
    Switch::create(d, s.view(), {.x = 250, .y = 700});
    Switch::create(d, s.view(),
                   {.x = 350, .y = 700, .style = SwitchStyle::checkbox, .startsOn = true});
    Switch::create(d, s.view(), {.x = 430, .y = 700, .style = SwitchStyle::checkbox});
    // The radios get a group of their own, as choosing one turns off the other beside it.
    auto radios = d.makeGroup(s.view());
    Switch::create(d, radios, {.x = 520, .y = 700, .style = SwitchStyle::radio, .startsOn = true});
    Switch::create(d, radios, {.x = 600, .y = 700, .style = SwitchStyle::radio});

    // This field gets the typed name and so loses its placeholder; the one below it stays empty,
    // which is why "How many cycles?" is still expected at the end.
    name = TextField::create(
        d, s.view(),
        {.x = 400, .y = 850, .width = 600, .height = 80, .placeholder = "How many cycles?"});
    TextField::create(
        d, s.view(),
        {.x = 400, .y = 960, .width = 600, .height = 80, .placeholder = "How many cycles?"});
    TextField::create(
        d, s.view(),
        {.x = 1100,
         .y = 900,
         .width = 600,
         .height = 240,
         .multiline = true,
         .text = "A comment box\nwith two lines and a long third line that wraps at the edge"});
    spinner = ActivityIndicator::create(d, s.view(), 1550, 900);
  });
  giveKeyboard(d, name);
  script("type \"Velbora \xE2\x82\xAC\"\n");
  spinner->setActive(true);
  // Five whole steps bring step() to 5. Another STEP_MS on the clock before the last check would
  // break it.
  rt->advance(5 * ActivityIndicator::STEP_MS);
  d.touch(Phase::began, 670, 90); // held down: the over look
  script("shot " + shotPath("widgets.png") + "\n");
  // A cancel and not an end, so the finger is lifted without the button counting as released.
  d.touch(Phase::cancelled, 670, 90);

  // The tree says the same as the picture.
  EXPECT_TRUE(name->hasFocus());
  EXPECT_EQ(name->text(), "Velbora \xE2\x82\xAC");
  script("expect \"Velbora\"\nexpect \"Select Topic\"\nexpect \"Sinhasa\"\nexpect \"Game 1\"\n"
         "expect-not \"Game 12\"\nexpect \"How many cycles?\"\n");
  EXPECT_EQ(spinner->step(), 5);
}
