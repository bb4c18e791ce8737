// Result: a value or a reason, for values, moved-out values and operations with none.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/result.h"

namespace {

engine::Result<int> half(int n) {
  if (n % 2 != 0) return engine::fail(std::to_string(n) + " is odd");
  return n / 2;
}

engine::Result<void> check(bool good) {
  if (!good) return engine::fail("not good");
  return {};
}

} // namespace

TEST(Result, ValueOrReason) {
  struct Case {
    int in;
    bool ok;
    int value;
    const char* error;
  };
  const std::vector<Case> cases = {
      {4, true, 2, ""}, {0, true, 0, ""}, {-6, true, -3, ""}, {7, false, 0, "7 is odd"}};
  for (const Case& c : cases) {
    const auto r = half(c.in);
    EXPECT_EQ(r.ok(), c.ok) << c.in;
    EXPECT_EQ(static_cast<bool>(r), c.ok) << c.in;
    EXPECT_EQ(r.error(), c.error) << c.in;
    EXPECT_EQ(r.value_or(-99), c.ok ? c.value : -99) << c.in;
    if (r) {
      EXPECT_EQ(*r, c.value) << c.in;
    }
  }
}

TEST(Result, VoidCarriesOnlyTheReason) {
  const auto good = check(true), bad = check(false);
  EXPECT_TRUE(good.ok());
  EXPECT_TRUE(good.error().empty());
  EXPECT_FALSE(bad);
  EXPECT_EQ(bad.error(), "not good");
  // A failure with no words is still a failure.
  const engine::Result<void> silent = engine::fail("");
  EXPECT_FALSE(silent.ok());
}

TEST(Result, ValuesMoveOutAndFailuresPassBetweenTypes) {
  engine::Result<std::unique_ptr<int>> owned = std::make_unique<int>(5);
  ASSERT_TRUE(owned);
  EXPECT_EQ(**owned, 5);
  const std::unique_ptr<int> taken = std::move(owned).value();
  EXPECT_EQ(*taken, 5);

  const engine::Result<std::string> text = std::string("abc");
  EXPECT_EQ(text->size(), 3u);
  // A value that converts to bool is still a success when it is false or empty.
  const engine::Result<bool> no = false;
  EXPECT_TRUE(no.ok());
  EXPECT_FALSE(no.value());

  const auto inner = half(3);
  const engine::Result<std::string> outer = engine::fail("outer: " + inner.error());
  EXPECT_EQ(outer.error(), "outer: 3 is odd");
  EXPECT_EQ(outer.value_or("none"), "none");
}
