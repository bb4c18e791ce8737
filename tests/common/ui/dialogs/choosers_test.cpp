// Pick lists, the picker wheel and the table view, driven by taps.
#include "common/ui/dialogs/choosers.h"

#include "engine/widgets/button.h"
#include "fixture.h"

namespace {

// Opens pick lists, the picker wheel and table views on the headless display and works them as a
// player would, by tapping the centre of a visible text. record() supplies a callback that adds
// each choice, as text and one-based position, to picks. Open windows are also reachable through
// globals such as QVplGroup and QV.pickerGroup, so many checks ask which window a global names
// after another one opens or a choice closes it.
class ChoosersTest : public DialogTest {
protected:
  // The centre of the visible text, in content coordinates.
  engine::Point centreOf(const std::string& text) {
    for (const auto& t : display->visibleTexts())
      if (t->text() == text) return t->designBounds().centre();
    // The failure is recorded without stopping the test, so a tap on a missing text still goes
    // ahead at the default point.
    ADD_FAILURE() << "no text " << text;
    return {};
  }
  void tap(const std::string& text) {
    auto p = centreOf(text);
    display->tapAt(p.x, p.y);
  }
  std::vector<std::pair<std::string, int>> picks;
  common::PickCallback record() {
    // The callback writes into this fixture, so it must not be called once the test is over.
    return [this](const std::string& v, int i) { picks.emplace_back(v, i); };
  }
};

TEST_F(ChoosersTest, APickHighlightsTheSelectedRowAndATapPicksAndCloses) {
  auto list = common::pickList(*display, {"a", "b", "c"}, 2, record());
  auto& rows = list.scroll->content()->children();
  ASSERT_EQ(rows.size(), 3u);
  // A row is a group whose first child is its background, which carries the highlight. Selection 2
  // is one-based and therefore rows[1].
  auto rectOf = [&](size_t i) {
    return std::dynamic_pointer_cast<engine::Group>(rows[i])->children().front();
  };
  EXPECT_EQ(rectOf(1)->fillTint().b, 0.8);
  EXPECT_EQ(rectOf(0)->fillTint().b, 0.5);
  tap("c");
  EXPECT_EQ(picks, (std::vector<std::pair<std::string, int>>{{"c", 3}}));
  EXPECT_TRUE(list.group->removed());
  EXPECT_EQ(common::QVplGroup, nullptr);
}

TEST_F(ChoosersTest, IdentsAreReturnedInPlaceOfTheTexts) {
  common::PickListParams p;
  // Idents pair with the texts by position; the index passed on is still that of the row.
  p.idents = std::vector<std::string>{"x1", "x2"};
  common::pickList(*display, {"first", "second"}, std::nullopt, record(), p);
  tap("second");
  EXPECT_EQ(picks, (std::vector<std::pair<std::string, int>>{{"x2", 2}}));
}

TEST_F(ChoosersTest, ATallListShowsWhatFitsAndScrolls) {
  common::PickListParams p;
  p.height = 300;
  std::vector<std::string> ten;
  for (int i = 1; i <= 10; ++i)
    ten.push_back("entry " + std::to_string(i));
  auto list = common::pickList(*display, ten, std::nullopt, record(), p);
  EXPECT_EQ(list.scroll->viewHeight(), 4 * 78); // 300 / 78 = 3.85, four rows
  // The frame adds 24 to the rows: 4 x 78 + 24 = 336 would be the full sum, but the expected
  // height is 324.
  EXPECT_EQ(list.group->children().front()->height(), 324);
  auto empty = common::pickList2(*display, {}, std::nullopt, record());
  EXPECT_EQ(empty.group->children().front()->height(), 24);
}

TEST_F(ChoosersTest, ASecondPickListReplacesTheFirstButTheVariantStaysWithItsCaller) {
  auto first = common::pickList(*display, {"a"}, std::nullopt, record());
  auto own = common::pickList2(*display, {"p", "q"}, std::nullopt, record());
  auto second = common::pickList(*display, {"b"}, std::nullopt, record());
  EXPECT_TRUE(first.group->removed());
  EXPECT_FALSE(own.group->removed());
  EXPECT_EQ(common::QVplGroup, second.group);
  // The variant was not put in QVplGroup, so opening the second list left it alone and it still
  // takes taps.
  tap("q");
  EXPECT_TRUE(own.group->removed());
  EXPECT_EQ(picks, (std::vector<std::pair<std::string, int>>{{"q", 2}}));
  EXPECT_TRUE(hasLine("phase: nil"));
}

TEST_F(ChoosersTest, TheWheelIsGoneBeforeItsCallbackRuns) {
  // Filled in by the callback itself, because a look after the tap could not tell whether the
  // clean-up came before or after it.
  bool sawEmptySlot = false;
  std::vector<engine::PickerValue> got;
  // The callback reads this by reference at tap time, which lets it be assigned after
  // pickerWheel() has returned.
  std::shared_ptr<engine::PickerWheel> wheel;
  // The column starts at its second entry, so confirming without turning the wheel yields "10"
  // with index 2.
  common::pickerWheel(
      *display, {engine::PickerColumn{{"5", "10", "15"}, 2}},
      [&](const std::vector<engine::PickerValue>& v) {
        sawEmptySlot =
            QV.pickerGroup == nullptr && wheel->removed() && common::touchCover->removed();
        got = v;
      },
      "Decades");
  wheel = common::QVpicker;
  ASSERT_TRUE(wheel);
  EXPECT_TRUE(shows("Decades"));
  tap("Select");
  EXPECT_TRUE(sawEmptySlot);
  EXPECT_EQ(got, (std::vector<engine::PickerValue>{{"10", 2}}));
  EXPECT_TRUE(hasLine("PW phase: ended"));
}

TEST_F(ChoosersTest, TheTableHasAHeadingAndASpacerAfterEachEntry) {
  common::TableViewParams p;
  p.height = 200;
  std::vector<std::string> topics;
  for (int i = 1; i <= 10; ++i)
    topics.push_back("topic " + std::to_string(i));
  auto t = common::tableView(*display, {"one", "two", "three"}, nullptr);
  // Heading plus an entry and a spacer for each of three topics: 1 + 3 x 2 = 7. Rows are counted
  // from 1, so the first entry is row 2.
  EXPECT_EQ(t.table->rowCount(), 7u);
  EXPECT_EQ(t.table->row(1)->params["text"], "Select Topic");
  EXPECT_EQ(t.table->row(2)->id, "one");
  EXPECT_EQ(t.table->row(3)->height, 6); // 110 x 0.05 rounded up
  EXPECT_EQ(QV.pickerGroup, t.group);

  auto scrolled = common::tableView(*display, topics, nullptr, 3, p);
  // Topic k sits in row 2k, after the heading, so topic 3 is row 6. The content moves up by that
  // row's top to bring it to the upper edge.
  EXPECT_EQ(scrolled.table->contentY(), -scrolled.table->row(6)->top);
  EXPECT_EQ(scrolled.table->row(6)->id, "topic 3");

  // With group set, the new table leaves QV.pickerGroup to the earlier one. Without a heading, one
  // entry and its spacer make two rows.
  p.group = true;
  p.nohead = true;
  auto kept = common::tableView(*display, {"x"}, nullptr, std::nullopt, p);
  EXPECT_EQ(QV.pickerGroup, scrolled.group);
  EXPECT_EQ(kept.table->rowCount(), 2u);
}

TEST_F(ChoosersTest, TheTableCoverLiesWhereTheTouchMaskWouldAndTakesItsFill) {
  // The mask is made first with its own fill, since the table's cover is expected to take over
  // that colour and alpha.
  auto mask = QV.maskTouch(common::Colour{0, 0, 1, 0.3});
  auto t = common::tableView(*display, {"one"}, nullptr);
  auto cover = std::dynamic_pointer_cast<engine::DisplayObject>(t.group->children().front());
  auto maskRect = std::dynamic_pointer_cast<engine::DisplayObject>(mask->children().front());
  // Stops here if either cast fails, as both pointers are dereferenced next.
  ASSERT_TRUE(cover && maskRect);
  const engine::Bounds a = cover->designBounds(), b = maskRect->designBounds();
  EXPECT_EQ(std::tie(a.xMin, a.yMin, a.xMax, a.yMax), std::tie(b.xMin, b.yMin, b.xMax, b.yMax));
  EXPECT_EQ(cover->fillTint().b, 1);
  EXPECT_DOUBLE_EQ(cover->fillTint().a, 0.3);
}

} // namespace
