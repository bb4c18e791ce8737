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

uint64_t Random::redrawUnder(uint64_t r, uint64_t m) {
  // This is 2^64 mod m, so m must not be 0. For m = 10 it is 6: draws 0 to 5 are redrawn, which
  // leaves a multiple of 10 values.
  const uint64_t threshold = (0 - m) % m;
  while (r < threshold)
    r = raw();
  return r;
}

// The caller checks that observer_ is set, as seed does.
void Random::tell(const Draw& d) const { observer_(d); }

} // namespace engine
