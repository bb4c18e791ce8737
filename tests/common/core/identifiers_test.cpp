// The die and the identifiers: ranges, formats, and that identifiers leave the app's draws alone.
#include <cctype>
#include <set>

#include <gtest/gtest.h>

#include "common/core/app_vars.h"
#include "common/core/qv.h"
#include "tests/testkit/toolkit.h"

using common::Json;

// With 15000 draws over 15 values, a fair die gives about 1000 each with a standard deviation near
// 31, so the floor of 800 leaves more than six deviations of room.
TEST(Random, StaysInRangeAndCoversIt) {
  testkit::Toolkit tk;
  for (int i = 0; i < 50; ++i)
    EXPECT_EQ(QV.random(1), 1);
  std::map<int64_t, int> seen;
  for (int i = 0; i < 15000; ++i)
    ++seen[QV.random(15)];
  ASSERT_EQ(seen.size(), 15u);
  EXPECT_EQ(seen.begin()->first, 1);
  EXPECT_EQ(seen.rbegin()->first, 15);
  for (const auto& [v, n] : seen)
    EXPECT_GT(n, 800) << v; // about 1000 each
}

TEST(Random, BoundBelowOneGivesOneAndSaysSo) {
  testkit::Toolkit tk;
  EXPECT_EQ(QV.random(0), 1);
  EXPECT_EQ(QV.random(-5), 1);
  EXPECT_TRUE(tk.hasLineContaining("random: bound 0"));
}

// The twin has the same seed, so the sequences stay equal only while each call uses up the
// generator just as whole does with the same bound.
TEST(Random, DrawsComeFromTheRuntimeGenerator) {
  testkit::Toolkit tk;
  tk.rt->random().seed(1234);
  engine::Random twin(1234);
  for (int i = 0; i < 20; ++i)
    EXPECT_EQ(QV.random(100), twin.whole(100));
}

// Draws of 1 and 15 shift the rate by -0.0065 and +0.0075, giving 0.0685 and 0.0825 around a base
// of 0.075. Rounding to four places removes floating-point noise, so the set holds exactly one
// entry for each of the 15 steps.
TEST(Random, TaxRateFormulaSpansItsSteps) {
  testkit::Toolkit tk;
  std::set<double> rates;
  for (int i = 0; i < 3000; ++i)
    rates.insert(rnd(TAXRATE + (QV.random(15) - 7.5) / 1000, 4));
  EXPECT_EQ(rates.size(), 15u);
  EXPECT_DOUBLE_EQ(*rates.begin(), 0.0685);
  EXPECT_DOUBLE_EQ(*rates.rbegin(), 0.0825);
}

// A share of 0.2 on 50 gives a spread of 10, and the results run from 9 below to 10 above, which
// is 20 whole values. The share of 10 on 100 acts as ten percent and gives 91 to 110.
TEST(Random, VariationsStayWithinTheirShareAndShufflesKeepEveryEntry) {
  testkit::Toolkit tk;
  std::set<double> seen;
  for (int i = 0; i < 2000; ++i)
    seen.insert(QV.randomVariation(50, 0.2));
  EXPECT_EQ(*seen.begin(), 41);
  EXPECT_EQ(*seen.rbegin(), 60);
  EXPECT_EQ(seen.size(), 20u);
  for (int i = 0; i < 500; ++i) {
    const double v = QV.randomVariation(100, 10);
    EXPECT_GE(v, 91);
    EXPECT_LE(v, 110);
  }
  for (int i = 0; i < 10; ++i) {
    // Two entries come back swapped on every round, not merely in some random order.
    Json two = {"a", "b"};
    EXPECT_EQ(QV.shuffleArray(two), (Json{"b", "a"}));
  }
  // A single value that is not a list comes back as a list of one.
  Json one = 7;
  EXPECT_EQ(QV.shuffleArray(one), (Json{7}));
  std::vector<int> v = {1, 2, 3, 4, 5};
  QV.shuffleArray(v);
  std::sort(v.begin(), v.end());
  EXPECT_EQ(v, (std::vector<int>{1, 2, 3, 4, 5}));
}

// The draw is appended without padding, so the length varies: 2 + 10 + 1 = 13 characters for a
// draw of 7, but 15 for 999. fetchUID takes its seconds from the wall clock and its draw from the
// runtime generator.
TEST(Identifiers, UserIdJoinsPrefixSecondsAndDraw) {
  EXPECT_EQ(common::makeUID("VL", 1700000000, 7), "VL17000000007");
  EXPECT_EQ(common::makeUID("VL", 1700000000, 7).size(), 13u);
  EXPECT_EQ(common::makeUID("VL", 1700000000, 999), "VL1700000000999");

  testkit::Toolkit tk;
  tk.rt->virtualClock()->setWallBase(1712345678);
  tk.rt->random().seed(99);
  engine::Random twin(99);
  const std::string want = "VL1712345678" + std::to_string(twin.whole(999));
  EXPECT_EQ(QV.fetchUID("VL"), want);
}

TEST(Identifiers, UuidFormAndIndependence) {
  testkit::Toolkit tk;
  std::set<std::string> ids;
  for (int i = 0; i < 100; ++i) {
    const std::string u = QV.uuid();
    ASSERT_EQ(u.size(), 36u);
    // Position 14 holds the version digit of a random UUID and position 19 its variant digit,
    // which must be 8, 9, a or b.
    EXPECT_EQ(u[14], '4');
    EXPECT_NE(std::string("89ab").find(u[19]), std::string::npos) << u;
    for (size_t p : {8u, 13u, 18u, 23u})
      EXPECT_EQ(u[p], '-');
    for (char c : u)
      EXPECT_TRUE(c == '-' || (std::isxdigit(static_cast<unsigned char>(c)) && !std::isupper(c)));
    ids.insert(u);
  }
  EXPECT_EQ(ids.size(), 100u); // all within the same virtual second

  // Identifiers do not reseed or draw from the app's generator: the model's draws go on.
  tk.rt->random().seed(5);
  engine::Random twin(5);
  // The twin makes no matching draws for these two calls, so one draw taken by either would shift
  // the comparison below. fetchUID is different, as it does use the app's generator.
  QV.uuid();
  QV.fetchUID2("VL");
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(QV.random(1000), twin.whole(1000));
}

// The twelve characters are the prefix, three symbols, characters 7 to 10 of the device id, and
// three more symbols. The system information must be filled in before the Toolkit is built from
// it.
TEST(Identifiers, FetchUID2PutsTheDeviceIdBetweenSymbols) {
  engine::SystemInfo info;
  info.deviceId = "ABCDEFGHIJKL";
  testkit::Toolkit tk(info);
  const std::string symbols = "!#$%&*_-QWERTYUIOPASDFGHJKLZXCVBNMqwertyuiopasdfghjklzxcvbnm";
  ASSERT_EQ(symbols.size(), 60u);
  const std::string id = QV.fetchUID2("VL");
  ASSERT_EQ(id.size(), 12u);
  EXPECT_EQ(id.substr(0, 2), "VL");
  EXPECT_EQ(id.substr(5, 4), "GHIJ");
  for (size_t p : {2u, 3u, 4u, 9u, 10u, 11u})
    EXPECT_NE(symbols.find(id[p]), std::string::npos);
  EXPECT_NE(QV.fetchUID2("VL"), id);
}
