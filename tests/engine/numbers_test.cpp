// Range-checked conversions and sums that hold at the limit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/numbers.h"

namespace wk {
namespace {

// Feeds values at and just past the limits to the checked conversions and the saturating sum. One
// table runs against three target types, so a value can pass for one and fail for another, as
// 2147483648 does for unsigned and int. Fractions, infinities and NaN fit none of them.
TEST(Numbers, WholeNumbersConvertOnlyInsideTheRange) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double v;
    bool asInt, asUnsigned, asInt64;
  } cases[] = {
      {0, true, true, true},
      {-1, true, false, true},
      {2147483647.0, true, true, true},
      {2147483648.0, false, true, true},
      {-2147483648.0, true, false, true},
      {-2147483649.0, false, false, true},
      {4294967295.0, false, true, true},
      {4294967296.0, false, false, true},
      {9223372036854775807.0, false, false, false},  // rounds to 2^63, one past the end
      {-9223372036854775808.0, false, false, true},
      {1e300, false, false, false},
      {2.5, false, false, false},
      {inf, false, false, false},
      {-inf, false, false, false},
      {std::nan(""), false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.v);
    // Only the presence of a result is compared here; the values at two of the limits follow after
    // the loop.
    EXPECT_EQ(WholeNumberAs<int>(c.v).has_value(), c.asInt);
    EXPECT_EQ(WholeNumberAs<unsigned>(c.v).has_value(), c.asUnsigned);
    EXPECT_EQ(WholeNumberAs<std::int64_t>(c.v).has_value(), c.asInt64);
  }
  EXPECT_EQ(*WholeNumberAs<int>(-2147483648.0), std::numeric_limits<int>::min());
  EXPECT_EQ(*WholeNumberAs<unsigned>(4294967295.0), 4294967295u);
}

TEST(Numbers, SumsHoldAtTheLimitsAndFloatRangeIsKnown) {
  constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
  // The true sum is 60 past the limit, so it stops at kMax instead of wrapping.
  EXPECT_EQ(SatAdd(kMax - 40, 100), kMax);
  EXPECT_EQ(SatAdd(kMax, 1), kMax);
  EXPECT_EQ(SatAdd(kMin, -1), kMin);
  // Opposite signs cannot overflow, so the exact -1 must come out unclamped.
  EXPECT_EQ(SatAdd(kMax, kMin), -1);
  EXPECT_EQ(SatAdd(2, 3), 5);
  // The largest float is about 3.4028e38, which lies between this value and the next.
  EXPECT_TRUE(FitsFloat(3.4e38));
  EXPECT_FALSE(FitsFloat(3.5e38));
  EXPECT_FALSE(FitsFloat(-1e300));
  EXPECT_FALSE(FitsFloat(std::nan("")));
}

}  // namespace
}  // namespace wk
