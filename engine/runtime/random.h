// The app's one pseudo-random generator: xoshiro256** seeded through splitmix64.
#pragma once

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
  int64_t whole(int64_t max);
  // A real number in [0, 1): the top 53 bits of one raw draw.
  double uniform();
  uint64_t raw();

  // Sees every seeding and draw, in order.
  void setObserver(std::function<void(const Draw&)> fn) { observer_ = std::move(fn); }

private:
  void seed_(uint64_t s);
  uint64_t s_[4];
  std::function<void(const Draw&)> observer_;
};

} // namespace engine
