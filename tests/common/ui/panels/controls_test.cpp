// The switch, the sliders and the yes/no dialog.
#include <gtest/gtest.h>

#include "common/ui/panels/controls.h"
#include "tests/common/ui/panels/panels_fixture.h"

using panelkit::Screen;

namespace {
struct Reports {
  std::vector<std::pair<double, bool>> got;
  common::SliderCallback fn() {
    return [this](double v, bool end) { got.emplace_back(v, end); };
  }
};
} // namespace

TEST(Slider, DragAndSetReportPositions) {
  Screen s;
  Reports r;
  auto slider = QV.slider({.width = 576, .xloc = 960, .yloc = 900, .callBack = r.fn()});
  s.d().insert(nullptr, slider);
  EXPECT_DOUBLE_EQ(slider->knob()->x(), 960);
  s.d().touch(engine::Phase::began, 960, 900);
  s.d().touch(engine::Phase::moved, 1104, 900);
  s.d().touch(engine::Phase::ended, 1104, 900);
  ASSERT_EQ(r.got.size(), 2u);
  EXPECT_DOUBLE_EQ(r.got[0].first, 0.75);
  EXPECT_FALSE(r.got[0].second);
  EXPECT_DOUBLE_EQ(r.got[1].first, 0.75);
  EXPECT_TRUE(r.got[1].second);

  r.got.clear();
  slider->set(0.2);
  EXPECT_DOUBLE_EQ(slider->knob()->x(), 787.2);
  ASSERT_EQ(r.got.size(), 1u);
  EXPECT_DOUBLE_EQ(r.got[0].first, 0.2);
}

TEST(Slider, KnobStaysOnItsLine) {
  Screen s;
  Reports r;
  auto slider = QV.slider({.width = 576, .xloc = 960, .yloc = 900, .callBack = r.fn()});
  s.d().insert(nullptr, slider);
  // The drag begins 40 left of the knob's centre, so following the finger's movement would
  // carry the knob past the right end (1248).
  s.d().touch(engine::Phase::began, 920, 900);
  s.d().touch(engine::Phase::moved, 1247, 900);
  EXPECT_DOUBLE_EQ(slider->knob()->x(), 1248);
  s.d().touch(engine::Phase::moved, 1300, 900); // beyond the end
  EXPECT_DOUBLE_EQ(slider->knob()->x(), 1248);
  EXPECT_EQ(s.count("out of position"), 1);
  s.d().touch(engine::Phase::ended, 1300, 900);
  for (auto& [v, end] : r.got) {
    EXPECT_GE(v, 0);
    EXPECT_LE(v, 1);
  }
  EXPECT_DOUBLE_EQ(r.got.back().first, 1);
  EXPECT_TRUE(r.got.back().second);
}

TEST(Slider, VerticalPositionsFromTheBottom) {
  Screen s;
  Reports r;
  auto slider = QV.sliderVertical(
      {.width = 400, .xloc = 300, .yloc = 600, .start = 0.25, .callBack = r.fn()});
  s.d().insert(nullptr, slider);
  EXPECT_DOUBLE_EQ(slider->knob()->y(), 700); // 800 - 0.25 x 400
  slider->setPos(1);
  EXPECT_DOUBLE_EQ(slider->knob()->y(), 400);
  EXPECT_TRUE(r.got.empty());
}

TEST(Switch, TogglesCallsBackAndHonoursTheCover) {
  Screen s;
  std::vector<bool> got;
  auto sw = QV.switchControl(
      {.xloc = 500, .yloc = 500, .width = 120, .state = true, .callBack = [&](bool v) {
         got.push_back(v);
       }});
  s.d().insert(nullptr, sw);
  auto knobX = [&] { return std::dynamic_pointer_cast<engine::Shape>(sw->child(2))->x(); };
  EXPECT_DOUBLE_EQ(knobX(), 530); // covering the red half
  s.d().tapAt(470, 500);
  EXPECT_EQ(got, (std::vector<bool>{false}));
  EXPECT_DOUBLE_EQ(knobX(), 470);
  sw->setState(true);
  EXPECT_DOUBLE_EQ(knobX(), 530);
  EXPECT_EQ(got.size(), 1u);
  sw->active(false);
  s.d().tapAt(470, 500);
  EXPECT_EQ(got.size(), 1u);
  EXPECT_TRUE(sw->onoff);
  sw->active(true);
  s.d().tapAt(470, 500);
  EXPECT_EQ(got, (std::vector<bool>{false, false}));
  EXPECT_EQ(s.count("setting state: false"), 1);
}

TEST(AskYesNo, TheDialogLaysOutNoAndYesAndReportsTheAnswer) {
  Screen s;
  std::vector<bool> answers;
  auto dialog = QV.askYesNo("Do you wish to give Foreign Aid?\n(5% of your budget)",
                            [&](bool a) { answers.push_back(a); });
  EXPECT_EQ(common::QVYNgroup, dialog);
  auto box = std::dynamic_pointer_cast<engine::Shape>(dialog->child(1));
  EXPECT_DOUBLE_EQ(box->width(), 1536);
  EXPECT_DOUBLE_EQ(box->height(), 600);
  EXPECT_DOUBLE_EQ(box->y(), 400);
  auto no = std::dynamic_pointer_cast<engine::Shape>(dialog->child(3));
  auto noLabel = std::dynamic_pointer_cast<engine::Text>(dialog->child(4));
  auto yes = std::dynamic_pointer_cast<engine::Shape>(dialog->child(5));
  auto yesLabel = std::dynamic_pointer_cast<engine::Text>(dialog->child(6));
  ASSERT_TRUE(no && yes && noLabel && yesLabel);
  EXPECT_EQ(noLabel->text(), "No");
  EXPECT_EQ(yesLabel->text(), "Yes");
  EXPECT_DOUBLE_EQ(no->x(), 640);
  EXPECT_DOUBLE_EQ(yes->x(), 1280);
  EXPECT_DOUBLE_EQ(yes->y(), 3 * 1200 / 7.0);
  EXPECT_EQ(no->fillTint(), (engine::Color{0.7, 0.3, 0.3, 1}));
  EXPECT_EQ(yes->fillTint(), (engine::Color{0, 0.7, 0, 1}));
  EXPECT_DOUBLE_EQ(no->width(), yes->width());
  EXPECT_DOUBLE_EQ(yes->width(), std::max(noLabel->width(), yesLabel->width()) + 30);

  auto mask = common::touchCover;
  s.d().tapAt(1280, 3 * 1200 / 7.0); // on the label, which passes the tap to its button
  EXPECT_EQ(answers, (std::vector<bool>{true}));
  EXPECT_TRUE(dialog->removed());
  EXPECT_TRUE(mask->removed());
  EXPECT_EQ(common::QVYNgroup, nullptr);

  // A replaced dialog answers nothing; the new one answers no.
  QV.askYesNo("First?", [&](bool a) { answers.push_back(a); });
  QV.askYesNo("Second?", [&](bool a) { answers.push_back(a); });
  s.d().tapAt(640, 3 * 1200 / 7.0);
  EXPECT_EQ(answers, (std::vector<bool>{true, false}));
}
