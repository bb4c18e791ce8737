// The generator: fixed sequence per seed, ranges, and the draw record.
#include <gtest/gtest.h>

#include <vector>

#include "engine/runtime/random.h"

TEST(Random, SameSeedSameMixedSequence) {
  engine::Random a(42), b(7);
  b.seed(42);
  for (int i = 0; i < 1000; ++i) {
    if (i % 3 == 0)
      ASSERT_EQ(a.uniform(), b.uniform());
    else
      ASSERT_EQ(a.whole(1 + i % 13), b.whole(1 + i % 13));
  }
}

TEST(Random, KnownFirstOutputsOfTheAlgorithm) {
  // xoshiro256** seeded by splitmix64 from 0: the first splitmix64 output is
  // 0xe220a8397b1dcdaf, and the first xoshiro256** output follows from it by hand.
  engine::Random r(0);
  uint64_t s1 = 0x6e789e6aa1b965f4ULL; // second splitmix64 output from 0
  uint64_t x = s1 * 5;
  x = (x << 7) | (x >> 57);
  EXPECT_EQ(r.raw(), x * 9);
}

TEST(Random, WholeStaysInRangeAndCoversIt) {
  engine::Random r(1);
  std::vector<int> seen(8, 0);
  for (int i = 0; i < 4000; ++i) {
    auto v = r.whole(7);
    ASSERT_GE(v, 1);
    ASSERT_LE(v, 7);
    ++seen[v];
  }
  for (int v = 1; v <= 7; ++v)
    EXPECT_GT(seen[v], 400) << v;
  EXPECT_EQ(r.whole(1), 1);
  EXPECT_EQ(r.whole(0), 1); // guarded rather than undefined
  for (int i = 0; i < 1000; ++i) {
    double u = r.uniform();
    ASSERT_GE(u, 0.0);
    ASSERT_LT(u, 1.0);
  }
}

TEST(Random, ObserverSeesSeedsAndDrawsInOrder) {
  engine::Random r;
  std::vector<engine::Draw> draws;
  r.setObserver([&](const engine::Draw& d) { draws.push_back(d); });
  r.seed(99);
  auto w = r.whole(6);
  auto u = r.uniform();
  ASSERT_EQ(draws.size(), 3u);
  EXPECT_EQ(draws[0].kind, engine::Draw::Kind::seed);
  EXPECT_EQ(draws[0].seed, 99u);
  EXPECT_EQ(draws[1].kind, engine::Draw::Kind::whole);
  EXPECT_EQ(draws[1].max, 6);
  EXPECT_EQ(draws[1].value, w);
  EXPECT_EQ(draws[2].kind, engine::Draw::Kind::uniform);
  EXPECT_EQ(draws[2].value, u);
}

TEST(Random, WholeRejectsExactlyTheDrawsUnderTheBiasThreshold) {
  // The rule written out: draws under 2^64 mod max are skipped, then 1 + draw % max. Bounds near
  // 2^62 reject about a quarter of all draws, so a wrong skip shows in the values and in where
  // the raw stream stands afterwards.
  const uint64_t bounds[] = {1,
                             2,
                             7,
                             69,
                             (1ULL << 32) + 15,
                             (1ULL << 62) + 1,
                             (1ULL << 62) + (1ULL << 61),
                             0x7fffffffffffffffULL};
  for (uint64_t m : bounds) {
    engine::Random gen(5), ref(5);
    const uint64_t threshold = (0 - m) % m;
    for (int i = 0; i < 200; ++i) {
      uint64_t r;
      do {
        r = ref.raw();
      } while (r < threshold);
      ASSERT_EQ(gen.whole(static_cast<int64_t>(m)), static_cast<int64_t>(1 + r % m)) << m;
    }
    EXPECT_EQ(gen.raw(), ref.raw()) << m;
  }
}

TEST(Random, DrawsTakenTogetherAreTheDrawsTakenOneByOne) {
  // A run of wholes and a skip against the plain calls from the same seed: the values, the
  // stream's place afterwards, and what a watcher sees. Bounds near 2^62 reject a quarter of all
  // draws, so a run with a rejected draw in it is among these.
  const int64_t bounds[] = {0, 1, 7, 69, (1LL << 62) + 1, 0x7fffffffffffffffLL};
  for (int64_t m : bounds) {
    for (bool watched : {false, true}) {
      engine::Random gen(11), ref(11);
      std::vector<double> seen, expected;
      if (watched) {
        gen.setObserver([&](const engine::Draw& d) { seen.push_back(d.value); });
        ref.setObserver([&](const engine::Draw& d) { expected.push_back(d.value); });
      }
      for (int i = 0; i < 300; ++i) {
        const auto three = gen.wholes<3>(m);
        for (int64_t v : three)
          ASSERT_EQ(v, ref.whole(m)) << m << " watched " << watched << " run " << i;
        gen.skip(static_cast<size_t>(i % 4));
        for (int k = 0; k < i % 4; ++k)
          ref.uniform();
      }
      EXPECT_EQ(gen.raw(), ref.raw()) << m;
      EXPECT_EQ(seen, expected) << m;
    }
  }
}
