// The app's one pseudo-random generator: xoshiro256** seeded through splitmix64.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace engine {

// One draw as the headless trace records it.
struct Draw {
  enum class Kind { whole, uniform, seed };
  Kind kind;
  int64_t max;       // the bound of a whole draw, 0 otherwise
  double value;      // the drawn value
  uint64_t seed = 0; // the seed of a seeding
};

// The same seed gives the same draws on every machine: the algorithm and the mapping from
// raw bits to a range are fixed here, not left to a standard library's distributions.
class Random {
public:
  explicit Random(uint64_t seed = 0) { seed_(seed); }

  void seed(uint64_t s);
  // A whole number from 1 to max, each equally likely (rejection keeps it unbiased).
  // max must be at least 1.
  int64_t whole(int64_t max) {
    if (max < 1) max = 1;
    const uint64_t m = static_cast<uint64_t>(max);
    // Values below 2^64 mod m would make some results more likely than others. That threshold
    // is below m, so a draw of m or more is kept without working it out: the division is paid
    // only for the rare draw under m, and the kept draws are exactly the same.
    uint64_t r = raw();
    if (r < m) [[unlikely]]
      r = redrawUnder(r, m);
    const int64_t value = static_cast<int64_t>(r % m) + 1;
    if (observer_) [[unlikely]]
      tell({Draw::Kind::whole, max, static_cast<double>(value)});
    return value;
  }
  // A real number in [0, 1): the top 53 bits of one raw draw.
  double uniform() {
    const double value = static_cast<double>(raw() >> 11) * 0x1.0p-53;
    if (observer_) [[unlikely]]
      tell({Draw::Kind::uniform, 0, value});
    return value;
  }
  uint64_t raw() { return next(s_); }
  // Moves on as n calls of uniform() whose values nobody reads; a watcher still sees each one.
  void skip(size_t n) {
    if (observer_) [[unlikely]] {
      for (size_t i = 0; i < n; ++i)
        uniform();
      return;
    }
    uint64_t s[4] = {s_[0], s_[1], s_[2], s_[3]};
#pragma GCC unroll 16
    for (size_t i = 0; i < n; ++i)
      next(s);
    keep(s);
  }
  // N whole draws from 1 to max, the very values of N calls of whole(max) in a row. The
  // generator's state stays in registers across them; a watched generator, or a draw that the
  // rejection would redraw, takes the one-by-one path from the same state.
  template <size_t N> std::array<int64_t, N> wholes(int64_t max) {
    if (max < 1) max = 1;
    const uint64_t m = static_cast<uint64_t>(max);
    std::array<int64_t, N> out;
    if (!observer_) [[likely]] {
      uint64_t s[4] = {s_[0], s_[1], s_[2], s_[3]};
      std::array<uint64_t, N> r;
      bool kept = true;
#pragma GCC unroll 8
      for (size_t i = 0; i < N; ++i) {
        r[i] = next(s);
        kept = kept && r[i] >= m;
      }
      if (kept) [[likely]] {
        keep(s);
#pragma GCC unroll 8
        for (size_t i = 0; i < N; ++i)
          out[i] = static_cast<int64_t>(r[i] % m) + 1;
        return out;
      }
    }
    for (auto& v : out)
      v = whole(max);
    return out;
  }

  // Sees every seeding and draw, in order.
  void setObserver(std::function<void(const Draw&)> fn) { observer_ = std::move(fn); }

private:
  // The model draws about a thousand times a game: the draws above are inline, and the rare
  // paths (a rejected draw, a watched generator) are out of line.
  static uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
  void keep(const uint64_t (&s)[4]) {
    s_[0] = s[0];
    s_[1] = s[1];
    s_[2] = s[2];
    s_[3] = s[3];
  }
  static uint64_t next(uint64_t (&s)[4]) {
    const uint64_t result = rotl(s[1] * 5, 7) * 9;
    const uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = rotl(s[3], 45);
    return result;
  }
  uint64_t redrawUnder(uint64_t r, uint64_t m);
  void tell(const Draw& d) const;
  void seed_(uint64_t s);
  uint64_t s_[4];
  std::function<void(const Draw&)> observer_;
};

} // namespace engine
