// xoshiro256** (Blackman and Vigna), seeded by splitmix64.
#include "engine/runtime/random.h"

namespace engine {

namespace {
uint64_t splitmix64(uint64_t& x) {
  uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}
uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
} // namespace

void Random::seed_(uint64_t s) {
  uint64_t x = s;
  for (auto& word : s_)
    word = splitmix64(x);
}

void Random::seed(uint64_t s) {
  seed_(s);
  if (observer_) observer_({Draw::Kind::seed, 0, 0.0, s});
}

uint64_t Random::raw() {
  const uint64_t result = rotl(s_[1] * 5, 7) * 9;
  const uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = rotl(s_[3], 45);
  return result;
}

int64_t Random::whole(int64_t max) {
  if (max < 1) max = 1;
  const uint64_t m = static_cast<uint64_t>(max);
  // Values below 2^64 mod m would make some results more likely than others. That threshold
  // is below m, so a draw of m or more is kept without working it out: the division is paid
  // only for the rare draw under m, and the kept draws are exactly the same.
  uint64_t r = raw();
  if (r < m) {
    const uint64_t threshold = (0 - m) % m;
    while (r < threshold)
      r = raw();
  }
  const int64_t value = static_cast<int64_t>(r % m) + 1;
  if (observer_) observer_({Draw::Kind::whole, max, static_cast<double>(value)});
  return value;
}

double Random::uniform() {
  const double value = static_cast<double>(raw() >> 11) * 0x1.0p-53;
  if (observer_) observer_({Draw::Kind::uniform, 0, value});
  return value;
}

} // namespace engine
