// Bounded: a minimum and a maximum for each numeric kind, checked at both sides of each limit.
#include "quiz/kinds/bounded_kind.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

#include "quiz/kinds/byte_size_kind.hpp"
#include "quiz/kinds/callback_kind.hpp"
#include "quiz/kinds/duration_kind.hpp"
#include "quiz/kinds/float_kind.hpp"
#include "quiz/kinds/unsigned_kind.hpp"
#include "quiz/options.hpp"
#include "tests/quiz/kind_test_support.hpp"

namespace quiz {
namespace {

using namespace std::chrono_literals;

struct BoundCase {
  std::string_view text;
  std::string_view failure;  // empty: read
};

template <typename Kind>
void expectReasons(const Kind& kind, const std::vector<BoundCase>& cases) {
  for (const BoundCase& c : cases)
    EXPECT_EQ(kind.parse(c.text).failure, c.failure) << c.text;
}

TEST(Bounded, RefusesValuesOutsideEachBoundNamingIt) {
  expectReasons(Bounded<IntegerKind>(1, 64), {{"1", ""},
                                              {"64", ""},
                                              {"0", "must be at least 1"},
                                              {"65", "must be at most 64"},
                                              {"-0x8000000000000000", "must be at least 1"},
                                              {"x", "parse error"},
                                              {"9223372036854775808", "value out of range"}});
  expectReasons(Bounded<UnsignedKind>::atMost(1000),
                {{"0", ""}, {"1000", ""}, {"1001", "must be at most 1000"}});
  expectReasons(Bounded<FloatKind>(0.5, 1.0), {{"0.5", ""},
                                               {"1", ""},
                                               {"0.49999999999999994", "must be at least 0.5"},
                                               {"1.0000000000000002", "must be at most 1"},
                                               {"nan", "must be at least 0.5"},
                                               {"-inf", "must be at least 0.5"},
                                               {"1e309", "value out of range"}});
  expectReasons(Bounded<FloatKind>::atMost(0),
                {{"0", ""}, {"-0", ""}, {"nan", "must be at most 0"}});
  expectReasons(Bounded<DurationKind>(1ms, 1h), {{"1ms", ""},
                                                 {"3600s", ""},
                                                 {"999999ns", "must be at least 1ms"},
                                                 {"1h0.000000001s", "must be at most 1h0m0s"},
                                                 {"1", "missing unit"}});
  expectReasons(
      Bounded<ByteSizeKind>::atLeast(4096),
      {{"4KiB", ""}, {"4095", "must be at least 4KiB"}, {"1.5", "not a whole number of bytes"}});
}

TEST(Bounded, IsScannedListedAndReportedAsItsNumberKind) {
  OptionSet options;
  std::int64_t* jobs =
      options.declare("jobs", 4, Usage("parallel jobs"), Bounded<IntegerKind>(1, 64));
  std::chrono::nanoseconds* wait =
      options.declare("wait", std::chrono::nanoseconds(30s), Usage("give up after"),
                      Bounded<DurationKind>::atLeast(1ms));
  EXPECT_EQ(testing_kinds::scanMessage(options, {"-jobs=64", "-wait", "2m"}), "completed");
  EXPECT_EQ(*jobs, 64);
  EXPECT_EQ(*wait, 2min);
  EXPECT_EQ(testing_kinds::scanMessage(options, {"-jobs=0"}),
            "invalid value \"0\" for flag -jobs: must be at least 1");
  EXPECT_EQ(testing_kinds::scanMessage(options, {"-wait=0s"}),
            "invalid value \"0s\" for flag -wait: must be at least 1ms");
  EXPECT_EQ(*jobs, 64);
  EXPECT_EQ(options.lookup("wait")->value, "2m0s");
  EXPECT_EQ(testing_kinds::listing(options),
            "Usage of prog:\n"
            "  -jobs int\n    \tparallel jobs (default 4)\n"
            "  -wait duration\n    \tgive up after (default 30s)\n");
}

// A kind that builds its value over occurrences (a count) keeps doing so within the bounds, and
// an occurrence past a bound leaves the value as it was.
TEST(Bounded, BoundsTheValueAKindBuildsOverOccurrences) {
  OptionSet options;
  std::int64_t* verbosity =
      options.declare("v", 0, Usage("say more"), Bounded<CallbackSwitchKind>::atMost(2));
  EXPECT_EQ(testing_kinds::scanMessage(options, {"-v", "-v"}), "completed");
  EXPECT_EQ(*verbosity, 2);
  EXPECT_EQ(testing_kinds::scanMessage(options, {"-v"}),
            "invalid value \"true\" for flag -v: must be at most 2");
  EXPECT_EQ(*verbosity, 2);
}

}  // namespace
}  // namespace quiz
