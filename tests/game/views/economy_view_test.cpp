// The country economy view and the economy scene "balance".
#include <gtest/gtest.h>

#include "common/core/metrics.h"
#include "common/core/settings.h"
#include "common/ui/keys/app_hooks.h"
#include "common/ui/panels/panel_util.h"
#include "game/views/economy_view.h"
#include "tests/game/views/views_fixture.h"

using namespace common::layout;
using common::lobal;

namespace {

using namespace viewkit;

struct EconomyView : ::testing::Test {
  ViewScreen s;
  // Dumps whatever view stands in the global slot at the time of the call, so call it again after
  // each change.
  Json view() { return s.dump(views::graphSet); }
};

TEST_F(EconomyView, AfterOneDecadeShowsEveryHistoryFromMidHeightAndRoundedGoals) {
  ViewScreen::setTwo(5, 6); // fairness -2, industry 2, living 0
  // Adds a small fraction to one input. The goal texts below must still read -2, 2 and 0, with no
  // trace of the 0.04.
  BB.econState[0][Econ::profit].set(2, 6.04);
  BB.currentPlayer = 0;
  views::viewState();
  ASSERT_TRUE(stands(views::graphSet));
  Json v = view();
  EXPECT_TRUE(hasText(v, "Economy of Alhambra"));
  for (const char* h :
       {"Corporate profits", "Consumer spending", "Gross Domestic Product (GDP)", "Budget deficit",
        "Unemployment", "Cost of living", "Wealth gap", "Up is good", "Down is good"})
    EXPECT_TRUE(hasText(v, h)) << h;
  // Goals in their fixed order, values rounded to one decimal in their shortest form.
  const std::pair<const char*, const char*> goals[] = {
      {"Economic Fairness", "-2"}, {"Industry", "2"}, {"Standard of Living", "0"}};
  // The goals stand 0.15 of the full height apart, the last at mid height. With a height of 1200
  // that is a step of 180.
  const double goalY[] = {halfH - 0.3 * FULLHGT, halfH - 0.15 * FULLHGT, halfH};
  for (int i = 0; i < 3; ++i) {
    Json head = textNode(v, goals[i].first);
    ASSERT_FALSE(head.is_null());
    EXPECT_DOUBLE_EQ(head["y"].get<double>(), goalY[i]);
    // A short text such as "0" may stand elsewhere in the view, so the value must also lie exactly
    // 75 below its heading to count.
    bool found = false;
    for (const Json& t : ofKind(v, "text"))
      found |= t["text"] == goals[i].second && t["y"].get<double>() == goalY[i] + 75;
    EXPECT_TRUE(found) << goals[i].first;
  }
  // Seven graphs of two points after a start at mid height on the left axis.
  auto lines = ofKind(v, "line");
  ASSERT_EQ(lines.size(), 7u);
  for (const Json& l : lines) {
    // The start point and one point for each of the two values that setTwo gives a history.
    ASSERT_EQ(l["points"].size(), 3u);
    EXPECT_EQ(l["points"][0][1], 0); // mid height of the graph
  }
  // Everything lies inside the content area.
  for (const Json& t : ofKind(v, "text")) {
    auto [x, y] = centre(t);
    EXPECT_GE(x, 0);
    EXPECT_LE(x, common::WIDTH);
    EXPECT_GE(y, 0);
    EXPECT_LE(y, common::HEIGHT);
  }
}

TEST_F(EconomyView, ShowsTheTappedCountryOnceAndRefusesUnknownNames) {
  ViewScreen::setTwo(5, 5);
  BB.currentPlayer = 0;
  views::viewCountry(2);
  // Keeps a handle on the first view, because the second call replaces what is in the slot. The
  // old view must then be gone from the screen.
  auto first = views::graphSet;
  views::viewCountry(2);
  EXPECT_FALSE(stands(first));
  EXPECT_TRUE(hasText(view(), "Economy of Sinhasa"));
  // This local does not get in the way of views::graphSet below: a name before :: is looked up
  // among namespaces and types, not variables. The loop adds 1 for each child that is the current
  // view, so a double insert would give 2.
  int views = 0;
  for (auto& c : s.d().scenes().scene("home")->view()->children())
    views += c == views::graphSet;
  EXPECT_EQ(views, 1);

  // Stands in for the tapped object. It has no parent, as viewState needs just its "country"
  // field.
  auto target = s.d().makeRect(nullptr, 0, 0, 10, 10);
  target->fields["country"] = "Atlantis";
  views::ViewStateEvent e{target, false};
  views::viewState(&e);
  EXPECT_EQ(s.count("viewState: no country Atlantis"), 1);
  target->fields["country"] = "Bucillo";
  views::viewState(&e);
  EXPECT_TRUE(hasText(view(), "Economy of Bucillo"));

  // Empties the slot first, so that a null slot after the next call shows that no view was made.
  views::removePmodel();
  common::clearSlot(views::graphSet);
  BB.currentPlayer = NOCOUNTRY;
  views::viewState();
  EXPECT_FALSE(views::graphSet);
  EXPECT_EQ(s.count("viewState: no country to show"), 1);
}

TEST_F(EconomyView, ForeignAidNamesTheFirstGiverAndTheIndicatorWhenKnown) {
  ViewScreen::setTwo(5, 5);
  struct Case {
    std::vector<int> givers;
    std::optional<Econ> low;
    std::string msg;
  };
  // When two countries give, the one with the lower index is named, whatever the order in the
  // list: {4, 2} gives country 2, Sinhasa. With no low indicator the sentence ends after the
  // giver's name.
  const Case cases[] = {
      {{1},
       Econ::deficit,
       "\nYou received foreign aid from Laucatan and used it for Budget Deficit"},
      {{1}, std::nullopt, "\nYou received foreign aid from Laucatan"},
      {{4, 2}, Econ::gap, "\nYou received foreign aid from Sinhasa and used it for Wealth Gap"},
  };
  for (const Case& c : cases) {
    // The index is the giver and the value the receiver, here country 0. Clearing the array keeps
    // the givers of the case before out of this one.
    BB.foreignAid.fill(NOCOUNTRY);
    for (int g : c.givers)
      BB.foreignAid[static_cast<size_t>(g)] = 0;
    BB.lowestEcons[0] = c.low;
    views::viewCountry(0);
    // The queue grows from case to case, so the newest alert is at the back. Calling back() on an
    // empty queue is undefined, hence the assert before it.
    ASSERT_FALSE(QV.alertQueue().empty());
    EXPECT_EQ(QV.alertQueue().back().head, "Foreign Aid Received");
    EXPECT_EQ(QV.alertQueue().back().msg, c.msg);
  }
  // With no giver the view must add no alert, so the length is compared before and after.
  const size_t queued = QV.alertQueue().size();
  BB.foreignAid.fill(NOCOUNTRY);
  views::viewCountry(0);
  EXPECT_EQ(QV.alertQueue().size(), queued);
}

TEST_F(EconomyView, NothingBeneathTheViewTakesATapOrATouch) {
  ViewScreen::setTwo(5, 5);
  int reached = 0;
  // Put into the home view before the country view is opened, so it lies beneath. It covers the
  // whole content area and counts taps and touches alike.
  auto board = s.d().makeRect(s.d().scenes().scene("home")->view(), common::halfW, halfH,
                              common::WIDTH, common::HEIGHT);
  board->addTapListener([&](const engine::TapEvent&) { return ++reached, true; });
  board->addTouchListener([&](const engine::TouchEvent&) { return ++reached, true; });
  views::viewCountry(0);
  // Near the bottom edge, away from the middle of the view; the touch below tries a corner, with
  // both its start and its end.
  s.d().tapAt(common::halfW, halfH + 0.48 * FULLHGT);
  s.d().touch(engine::Phase::began, 20, 20);
  s.d().touch(engine::Phase::ended, 20, 20);
  EXPECT_EQ(reached, 0);
}

TEST_F(EconomyView, ItsExitRemovesItAndRunsTheReturnFunction) {
  ViewScreen::setTwo(5, 5);
  int returned = 0;
  views::viewCountry(0, [&] { ++returned; });
  // A point 60 in from the corner on both axes, which hits the view's exit.
  s.d().tapAt(CORNERS[1][0] - 60, CORNERS[1][1] + 60);
  EXPECT_FALSE(stands(views::graphSet));
  EXPECT_EQ(returned, 1);
}

struct BalanceScene : EconomyView {
  void SetUp() override {
    s.d().scenes().registerScene("balance", views::makeBalanceScene);
    // The hook is global and holds this fixture's address, so TearDown clears it before the
    // fixture is destroyed.
    common::APPgoHome = [this](const common::HookEvent*) { return ++wentHome, true; };
    ViewScreen::setTwo(5, 5);
    BB.currentPlayer = 1;
  }
  void TearDown() override { common::APPgoHome = nullptr; }
  int wentHome = 0;
};

TEST_F(BalanceScene, ShowsTheCurrentPlayerAndLeavesThroughTheHomeHook) {
  // Opening the scene adds one to this number, and copies currentTopic into APPtopic.
  lobal.set("experience", 3);
  lobal.set("currentTopic", "econ");
  BB.context = "";
  // Set to the opposite of what the scene should leave, so that the check for false below shows a
  // real change.
  BB.turnsOver = true;
  s.go("balance");
  // Gives the scene change time to run before its results are read.
  s.advance(600);
  EXPECT_EQ(lobal.number("experience"), 4);
  EXPECT_EQ(common::labelFontR, "Roboto Regular");
  EXPECT_EQ(common::labelFontB, "Roboto Bold");
  EXPECT_EQ(common::APPtopic, "econ");
  EXPECT_TRUE(hasText(view(), "Economy of Laucatan"));
  EXPECT_EQ(BB.context, "country");
  EXPECT_FALSE(BB.turnsOver);
  s.d().tapAt(CORNERS[1][0] - 60, CORNERS[1][1] + 60);
  EXPECT_EQ(wentHome, 1);
  EXPECT_FALSE(stands(views::graphSet));
}

TEST_F(BalanceScene, WithEcononlyItShowsTheViewAndLeavesTheTurnAsItIs) {
  // Starts from the same context and turnsOver as the test above, but here both must come through
  // unchanged while the view is still shown.
  ECONONLY = true;
  BB.context = "";
  BB.turnsOver = true;
  s.go("balance");
  s.advance(600);
  EXPECT_TRUE(hasText(view(), "Economy of Laucatan"));
  EXPECT_EQ(BB.context, "");
  EXPECT_TRUE(BB.turnsOver);
}

} // namespace
