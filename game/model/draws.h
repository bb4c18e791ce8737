// The model's whole-number draws and the normal values made of them, inline: every country step
// draws a few dozen times.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "common/core/qv.h"
#include "engine/runtime/runtime.h"

namespace model::utils {

// QV.random(max) without the call on the usual path: the app's generator once the runtime is up
// and the bound is 1 or more; QV.random itself otherwise, for its message on a bound under 1 and
// its stand-in generator before the start-up.
inline int64_t draw(int64_t max) {
  engine::Runtime* rt = QV.runtime();
  if (rt && max >= 1) [[likely]]
    return rt->random().whole(max);
  return QV.random(max);
}

// The range of getNormalVal's three draws for a mean: 2 * mean - 1 rounded up, at least 1 (for
// a mean under 0.5, or NaN) and at most 1e15; 10 without a mean.
int64_t normalRange(std::optional<double> mean);

// The rounded mean of three draws, by their sum. The model takes four such means every country
// step, from small bounds, so the results of small sums are worked out once, by the same
// rounding, and looked up.
inline double meanOfThree(int64_t sum) {
  auto exact = [](int64_t s) { return QV.decimalPlaces(static_cast<double>(s) / 3, 1); };
  constexpr int64_t KEPT = 3 * 256 + 1;
  static const std::array<double, KEPT> table = [&exact] {
    std::array<double, KEPT> t{};
    for (int64_t s = 0; s < KEPT; ++s)
      t[static_cast<size_t>(s)] = exact(s);
    return t;
  }();
  return sum >= 0 && sum < KEPT ? table[static_cast<size_t>(sum)] : exact(sum);
}

// getNormalVal for a range already worked out: three draws from 1 to range, their mean rounded.
inline double normalOfRange(int64_t range) {
  engine::Runtime* rt = QV.runtime();
  if (!rt || range < 1) [[unlikely]] {
    int64_t sum = draw(range);
    sum += draw(range);
    sum += draw(range);
    return meanOfThree(sum);
  }
  // draw() itself, with the runtime and the bound checked once for the three.
  const auto d = rt->random().wholes<3>(range);
  return meanOfThree(d[0] + d[1] + d[2]);
}

} // namespace model::utils
