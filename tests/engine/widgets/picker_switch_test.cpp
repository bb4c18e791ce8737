// Picker wheel settling, switch styles and the activity indicator, on the virtual clock.
#include <string>
#include <vector>

#include "engine/widgets/activity_indicator.h"
#include "engine/widgets/picker_wheel.h"
#include "engine/widgets/switch_widget.h"
#include "scene_fixture.h"

using engine::Phase;
using engine::PickerValue;

namespace {

// The wheel's middle row lies at y = 450 + 300 / 2 = 600; rows are 66 apart.
struct PickerTest : SceneTest {
  engine::PickerWheelRef wheel;
  std::vector<std::string> selected;

  void SetUp() override {
    show([this](BuiltScene& s) {
      wheel = engine::PickerWheel::create(
          d, s.view(),
          {.id = "myPicker",
           .left = 560,
           .top = 450,
           .columns = {{.labels = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"},
                        .startIndex = 1},
                       {.labels = {"1990", "2000", "2010"},
                        .startIndex = 2,
                        .align = engine::Align::right}},
           .whenChosen = [this](int col, const PickerValue& v) {
             selected.push_back(std::to_string(col) + ":" + v.value);
           }});
    });
  }

  // A finger on the first column (x = 700) moved by dy and held still before lifting.
  void restingDrag(double dy) {
    d.touch(Phase::began, 700, 600);
    rt->advance(100);
    d.touch(Phase::moved, 700, 600 + dy / 2);
    rt->advance(100);
    d.touch(Phase::moved, 700, 600 + dy);
    rt->advance(200);
    d.touch(Phase::ended, 700, 600 + dy);
    rt->advance(engine::PickerWheel::SETTLE_MS + 50);
  }
};

} // namespace

TEST_F(PickerTest, SettlesOnTheRowItWasDraggedTo) {
  EXPECT_EQ(wheel->chosenRows(), (std::vector<PickerValue>{{"A", 1}, {"2000", 2}}));
  struct Case {
    double dy; // finger movement; up brings later rows to the middle
    const char* value;
    int index;
  };
  const Case cases[] = {
      {-132, "C", 3},   // two rows
      {-40, "D", 4},    // 0.6 of a row past C: the nearest is D
      {-20.5, "D", 4},  // 0.31 of a row: stays on D
      {66 * 2, "B", 2}, // back down two rows
      {-66 * 20, "J", 10}, {66 * 20, "A", 1},
  };
  for (const Case& c : cases) {
    restingDrag(c.dy);
    EXPECT_FALSE(wheel->settling());
    EXPECT_EQ(wheel->chosenRows()[0], (PickerValue{c.value, c.index})) << c.dy;
    EXPECT_EQ(wheel->chosenRows()[1], (PickerValue{"2000", 2})) << "the other column stays";
  }
  EXPECT_EQ(selected.front(), "1:C");
}

TEST_F(PickerTest, ATapSettlesOnTheTappedRowAndSelectValueSetsRows) {
  // The driver taps the visible label "B", one row below the middle.
  script("tap \"B\"\nwait 300\n");
  EXPECT_EQ(wheel->chosenRows()[0], (PickerValue{"B", 2}));
  wheel->chooseRow(2, 3);
  wheel->chooseRow(1, 99); // clamped to the last row
  EXPECT_EQ(wheel->chosenRows(), (std::vector<PickerValue>{{"J", 10}, {"2010", 3}}));
  // A fling through the driver coasts further than the finger went, and still lands on a row.
  wheel->chooseRow(1, 1);
  script("drag 700 600 700 468 100\nwait 400\n");
  EXPECT_GT(wheel->chosenRows()[0].index, 3);
  EXPECT_FALSE(wheel->settling());
}

TEST_F(PickerTest, RowsAtTheEdgeAreCutByTheWheel) {
  // Row C's middle lies two rows below the wheel's: 600 + 132 = 732, 18 above the bottom edge
  // at 750, so its label reaches past the edge; row D (798) lies wholly outside.
  bool c = false, dd = false;
  engine::TextRef label;
  for (auto& t : d.visibleTexts()) {
    c = c || t->text() == "C";
    dd = dd || t->text() == "D";
    if (t->text() == "C") label = t;
  }
  EXPECT_TRUE(c);
  EXPECT_FALSE(dd);
  ASSERT_TRUE(label && label->designBounds().yMax > 752);
  for (auto& hit : d.hitTest(label->designBounds().centre().x, 752))
    EXPECT_NE(hit, wheel) << "below the wheel, on the cut-off part of C";
}

namespace {

struct SwitchTest : SceneTest {
  std::vector<std::string> log;
  engine::SwitchRef onOff, box, radio1, radio2;

  void SetUp() override {
    show([this](BuiltScene& s) {
      auto rec = [this](const engine::SwitchEvent& e) {
        log.push_back(e.target->id() + ":" + e.phase + ":" + (e.isOn ? "on" : "off"));
        return true;
      };
      onOff = engine::Switch::create(d, s.view(),
                                     {.id = "sw", .x = 300, .y = 300, .whenReleased = rec});
      box = engine::Switch::create(d, s.view(),
                                   {.id = "box",
                                    .x = 500,
                                    .y = 300,
                                    .style = engine::SwitchStyle::checkbox,
                                    .startsOn = true,
                                    .whenReleased = rec});
      auto radios = d.makeGroup(s.view());
      radio1 = engine::Switch::create(d, radios,
                                      {.id = "r1",
                                       .x = 700,
                                       .y = 300,
                                       .style = engine::SwitchStyle::radio,
                                       .startsOn = true,
                                       .whenReleased = rec});
      radio2 = engine::Switch::create(d, radios,
                                      {.id = "r2",
                                       .x = 800,
                                       .y = 300,
                                       .style = engine::SwitchStyle::radio,
                                       .whenReleased = rec});
    });
  }
};

} // namespace

TEST_F(SwitchTest, TapsToggleRadiosExcludeAndReleasesOffChangeNothing) {
  script("tap 300 300\ntap 500 300\ntap 800 300\ntap 800 300\n");
  EXPECT_EQ(log, (std::vector<std::string>{"sw:ended:on", "box:ended:off", "r2:ended:on",
                                           "r2:ended:on"}));
  EXPECT_TRUE(onOff->isOn());
  EXPECT_FALSE(box->isOn());
  EXPECT_FALSE(radio1->isOn());
  EXPECT_TRUE(radio2->isOn());
  // Pressed, dragged off, released: nothing changes.
  log.clear();
  d.touch(Phase::began, 300, 300);
  EXPECT_EQ(onOff->alpha(), engine::Switch::PRESSED_ALPHA);
  d.touch(Phase::moved, 300, 600);
  EXPECT_EQ(onOff->alpha(), 1);
  d.touch(Phase::ended, 300, 600);
  EXPECT_TRUE(onOff->isOn());
  EXPECT_TRUE(log.empty());
  // setState calls nothing.
  onOff->setState(false);
  EXPECT_FALSE(onOff->isOn());
  EXPECT_TRUE(log.empty());
}

TEST_F(SwitchTest, FramesOfAnImageSheetShowTheState) {
  auto sheet = d.makeSheet("pics/checkbox.png", engine::Dir::resource,
                           {.frameWidth = 64, .frameHeight = 64, .frameCount = 2});
  auto sw = engine::Switch::create(d, nullptr,
                                   {.x = 1200,
                                    .y = 300,
                                    .width = 64,
                                    .height = 64,
                                    .style = engine::SwitchStyle::checkbox,
                                    .sheet = sheet,
                                    .unlitFrame = 1,
                                    .litFrame = 2});
  auto sprite = std::dynamic_pointer_cast<engine::Image>(sw->child(0));
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->frame(), 1);
  script("tap 1200 300\n");
  EXPECT_EQ(sprite->frame(), 2);
}

TEST_F(SceneTest, ActivityIndicatorSpinsOnlyWhileActive) {
  engine::ActivityIndicatorRef spinner;
  show([&](BuiltScene& s) { spinner = engine::ActivityIndicator::create(d, s.view(), 960, 600); });
  EXPECT_FALSE(spinner->isShown());
  spinner->setActive(true);
  EXPECT_TRUE(spinner->isShown());
  rt->advance(3 * engine::ActivityIndicator::STEP_MS);
  EXPECT_EQ(spinner->step(), 3);
  EXPECT_EQ(spinner->child(3)->alpha(), 1);
  spinner->setActive(false);
  rt->advance(1000);
  EXPECT_EQ(spinner->step(), 3);
  EXPECT_FALSE(spinner->isShown());
  EXPECT_EQ(rt->timers().size(), 0u) << "an idle indicator keeps no timer";
  // It takes no touches: a tap lands on what lies beneath.
  int below = 0;
  auto under = d.makeRect(nullptr, 960, 600, 400, 400);
  under->sendToBottom();
  under->addTapListener([&](const engine::TapEvent&) { return ++below > 0; });
  spinner->setActive(true);
  script("tap 960 600\n");
  EXPECT_EQ(below, 1);
}
