// An indicator's history: reads of decades without a value, writes past the end, before the
// first decade and past the room held in place, and a list started again after a long game.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "game/model/blackboard.h"

using model::History;
using model::HISTORYROOM;

namespace {

constexpr int ROOM = static_cast<int>(HISTORYROOM);

// The decades 1..n of h, with NaN written as the string "nan" so that lists compare.
std::vector<std::string> shown(const History& h, int n) {
  std::vector<std::string> out;
  for (int d = 1; d <= n; ++d)
    out.push_back(std::isnan(h[d]) ? "nan" : std::to_string(h[d]));
  return out;
}

} // namespace

TEST(History, ReadsOutsideTheValuesAreNaN) {
  History h;
  EXPECT_TRUE(h.empty());
  EXPECT_TRUE(std::isnan(h.last()));
  h.restart(5);
  h.set(2, 6);
  EXPECT_EQ(h.size(), 2);
  EXPECT_EQ(h.last(), 6);
  for (int d : {0, -1, 3, ROOM, ROOM + 1, 1000, std::numeric_limits<int>::min(),
                std::numeric_limits<int>::max()})
    EXPECT_TRUE(std::isnan(h[d])) << d;
}

TEST(History, WritesFillGapsWithNaNAndClampBeforeTheFirstDecade) {
  struct Case {
    const char* what;
    int d;
    int size;                       // after the write
    std::vector<std::string> first; // decades 1..4 after the write
  };
  // Start: decades 1 and 2 hold 1 and 2; the write stores 9.
  const Case cases[] = {
      {"next decade", 3, 3, {"1.000000", "2.000000", "9.000000", "nan"}},
      {"a gap", 4, 4, {"1.000000", "2.000000", "nan", "9.000000"}},
      {"an existing decade", 2, 2, {"1.000000", "9.000000", "nan", "nan"}},
      {"decade 0", 0, 2, {"9.000000", "2.000000", "nan", "nan"}},
      {"a negative decade", -5, 2, {"9.000000", "2.000000", "nan", "nan"}},
  };
  for (const Case& t : cases) {
    History h;
    h.restart(1);
    h.set(2, 2);
    h.set(t.d, 9);
    EXPECT_EQ(h.size(), t.size) << t.what;
    EXPECT_EQ(shown(h, 4), t.first) << t.what;
  }
  // A write into an empty list before decade 1 makes decade 1; adding to a missing entry
  // leaves NaN, as the entry is made as NaN.
  History h;
  h.at(-2) = 4;
  EXPECT_EQ(h.size(), 1);
  EXPECT_EQ(h[1], 4);
  h.at(3) += 1;
  EXPECT_EQ(h.size(), 3);
  EXPECT_TRUE(std::isnan(h[2]));
  EXPECT_TRUE(std::isnan(h[3]));
}

TEST(History, ALongGameGoesOnPastTheRoomAndAFreshStartForgetsIt) {
  History h;
  h.restart(1);
  for (int d = 2; d <= ROOM + 3; ++d)
    h.set(d, d);
  h.set(ROOM + 6, 50); // a gap past the room
  EXPECT_EQ(h.size(), ROOM + 6);
  EXPECT_EQ(h.last(), 50);
  EXPECT_EQ(h[ROOM], ROOM);
  EXPECT_EQ(h[ROOM + 1], ROOM + 1);
  EXPECT_EQ(h[ROOM + 3], ROOM + 3);
  EXPECT_TRUE(std::isnan(h[ROOM + 4]));
  EXPECT_TRUE(std::isnan(h[ROOM + 5]));
  EXPECT_TRUE(std::isnan(h[ROOM + 7]));
  h.at(ROOM + 2) = -1; // an existing decade past the room
  EXPECT_EQ(h[ROOM + 2], -1);
  EXPECT_EQ(h.size(), ROOM + 6);

  const std::vector<double> v = h.values();
  ASSERT_EQ(v.size(), static_cast<size_t>(ROOM + 6));
  EXPECT_EQ(v[0], 1);
  EXPECT_EQ(v[static_cast<size_t>(ROOM - 1)], ROOM);
  EXPECT_EQ(v[static_cast<size_t>(ROOM + 1)], -1);
  EXPECT_TRUE(std::isnan(v[static_cast<size_t>(ROOM + 3)]));
  EXPECT_EQ(v.back(), 50);

  // The next game: none of the old decades shows through, in the room or past it, and a gap
  // written later is NaN again.
  h.restart(7);
  EXPECT_EQ(h.size(), 1);
  EXPECT_EQ(h.values(), std::vector<double>{7});
  for (int d : {2, 3, ROOM, ROOM + 1, ROOM + 6})
    EXPECT_TRUE(std::isnan(h[d])) << d;
  h.set(4, 8);
  EXPECT_EQ(shown(h, 4), (std::vector<std::string>{"7.000000", "nan", "nan", "8.000000"}));
  h.clear();
  EXPECT_TRUE(h.empty());
  EXPECT_TRUE(std::isnan(h[1]));
  EXPECT_TRUE(h.values().empty());
}
