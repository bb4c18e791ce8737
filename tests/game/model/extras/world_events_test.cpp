// Tests of the world-events table and its decade check.
#include <gtest/gtest.h>

#include "fixture.h"
#include "game/model/extras/world_events.h"

using model::BB;
using model::Events;

using model::Econ;

namespace {

class WorldEventsTest : public ModelFixture {
protected:
  void SetUp() override {
    ModelFixture::SetUp();
    Events = model::defaultEvents();
    // Known values at every decade the check touches.
    for (auto& history : BB.econState[0])
      for (int d = 1; d <= 8; ++d)
        history.set(d, 5);
  }
  double at(Econ k, int d) const { return BB.econState[0][k][d]; }
};

} // namespace

TEST_F(WorldEventsTest, AnEventLastsItsCyclesAndTheNextWaitsForItsEnd) {
  Events[0].probK = 10; // certain
  Events[1].probK = 10;
  Events[2].probK = 0; // never

  auto first = events::checkEvents(0, 3);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->substr(0, 25), "European Union falls apar");
  for (int d = 4; d <= 5; ++d)
    EXPECT_FALSE(events::checkEvents(0, d)) << d;

  // Decades 3 to 5 carry the first event's shifts.
  for (int d = 3; d <= 5; ++d) {
    EXPECT_DOUBLE_EQ(at(Econ::unempl, d), 5.8) << d;
    EXPECT_DOUBLE_EQ(at(Econ::profit, d), 5 - 1.1) << d;
    EXPECT_DOUBLE_EQ(at(Econ::col, d), 5.3) << d;
    EXPECT_DOUBLE_EQ(at(Econ::GDP, d), 5) << d;
  }
  EXPECT_DOUBLE_EQ(at(Econ::unempl, 2), 5);

  // The check of decade 6 ends it; only then may the second start, in the same check.
  auto second = events::checkEvents(0, 6);
  EXPECT_TRUE(Events[0].done);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->substr(0, 14), "9.2 earthquake");
  EXPECT_DOUBLE_EQ(at(Econ::unempl, 6), 5.5);
  EXPECT_DOUBLE_EQ(at(Econ::profit, 6), 5);

  // Each event happens once: after the second ends, the first does not come back.
  for (int d = 7; d <= 10; ++d)
    EXPECT_FALSE(events::checkEvents(0, d)) << d;
  EXPECT_TRUE(Events[1].done);
  EXPECT_FALSE(Events[0].running());
}

TEST_F(WorldEventsTest, TheWarLeavesSecurityOut) {
  Events[0].probK = 0;
  Events[1].probK = 0;
  Events[2].probK = 10;
  BB.currentPlayer = 0;
  common::lobal.set("decade", 2);
  const double security = BB.currentValues[0][model::Product::security];

  auto message = events::checkEvents();
  ASSERT_TRUE(message);
  EXPECT_EQ(*message,
            "War breaks out in the Malay Peninsula, threatening to spread to parts of India and "
            "possibly involving the Philippines.\n\nThis will last 3 cycles. \n\nThis affects "
            "Cost of living, Government deficit.");
  EXPECT_DOUBLE_EQ(at(Econ::col, 2), 5.8);
  EXPECT_DOUBLE_EQ(at(Econ::deficit, 2), 6.1);
  EXPECT_DOUBLE_EQ(BB.currentValues[0][model::Product::security], security);
}

TEST_F(WorldEventsTest, OneCycleIsSingularAndNoPlayerMeansNoCheck) {
  model::WorldEvent one;
  one.probK = 10;
  one.cycles = 1;
  one.text = "Strikes.";
  one.shifts = {{"GDP", 1}, {"gap", 0.5}};
  EXPECT_EQ(events::eventMessage(one),
            "Strikes.\n\nThis will last 1 cycle. \n\nThis affects Wealth gap.");

  Events = {one};
  BB.currentPlayer = model::NOCOUNTRY;
  EXPECT_FALSE(events::checkEvents());
  EXPECT_EQ(Events[0].count, 0);
}
