// DurationKind: its grammar against a model written from its rules, its limits, its text form.
#include "quiz/kinds/duration_kind.hpp"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "quiz/options.hpp"
#include "tests/quiz/kind_models.hpp"
#include "tests/quiz/kind_test_support.hpp"

namespace quiz {
namespace {

using std::chrono::nanoseconds;
using testing_kinds::forEachText;
using testing_kinds::randomTexts;

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
constexpr std::string_view kUnknownUnit = "unknown unit; use ns, us, ms, s, m, h";

// One text with its outcome. A row with a failure also expects a count of zero and no formatted
// text, so the failure column decides how the rest is read.
struct DurationCase {
  std::string_view text;
  std::string_view failure;  // empty: read
  std::int64_t nanoseconds;
  std::string_view formatted;
};

// A fraction is judged by its exact product with the unit, not by its digit count:
// 0.1234567890125h is 444444440445 ns exactly and is read, while 0.1234567890123h leaves a part of
// a nanosecond and is refused. Terms add up, so "1h1h" is two hours.
TEST(DurationKind, ReadsTermsWithUnitsAndShowsTheCanonicalText) {
  const std::vector<DurationCase> cases = {
      {"1h30m", "", 5'400'000'000'000, "1h30m0s"},
      {"1.5s", "", 1'500'000'000, "1.5s"},
      {"-2m", "", -120'000'000'000, "-2m0s"},
      {"300ms", "", 300'000'000, "300ms"},
      {"+1m1.5s", "", 61'500'000'000, "1m1.5s"},
      {"90s", "", 90'000'000'000, "1m30s"},
      {"1.5ns", "not a whole number of nanoseconds", 0, ""},
      {"0.5ns", "not a whole number of nanoseconds", 0, ""},
      {"1.0ns", "", 1, "1ns"},
      {"1.5us", "", 1'500, "1.5us"},
      {"2\u00b5s", "", 2'000, "2us"},
      {"2\u03bcs", "", 2'000, "2us"},
      {".5m", "", 30'000'000'000, "30s"},
      {"1.h", "", 3'600'000'000'000, "1h0m0s"},
      {"1h1h", "", 7'200'000'000'000, "2h0m0s"},
      {"0.000000001s", "", 1, "1ns"},
      {"0.0000000001s", "not a whole number of nanoseconds", 0, ""},
      {"0.1234567890125h", "", 444'444'440'445, "7m24.444440445s"},  // 13 digits, whole
      {"0.1234567890123h", "not a whole number of nanoseconds", 0, ""},
      {"0", "", 0, "0s"},
      {"-0", "", 0, "0s"},
      {"+0", "", 0, "0s"},
      {"0s", "", 0, "0s"},
      {"000ms", "", 0, "0s"},
      {"999ns", "", 999, "999ns"},
      {"1000ns", "", 1'000, "1us"},
      {"999.999999ms", "", 999'999'999, "999.999999ms"},
      // The largest and smallest durations, and one past each.
      {"9223372036854775807ns", "", kMax, "2562047h47m16.854775807s"},
      {"2562047h47m16.854775807s", "", kMax, "2562047h47m16.854775807s"},
      {"-9223372036854775808ns", "", kMin, "-2562047h47m16.854775808s"},
      {"-2562047h47m16.854775808s", "", kMin, "-2562047h47m16.854775808s"},
      {"9223372036854775808ns", "value out of range", 0, ""},
      {"-9223372036854775809ns", "value out of range", 0, ""},
      {"2562048h", "value out of range", 0, ""},
      {"99999999999999999999999h", "value out of range", 0, ""},
      {"2562047h47m16.854775808s", "value out of range", 0, ""},
      {"", "parse error", 0, ""},
      {"-", "parse error", 0, ""},
      {"s", "parse error", 0, ""},
      {"ms", "parse error", 0, ""},
      {"-h", "parse error", 0, ""},
      {"1h.m", "parse error", 0, ""},
      {".s", "parse error", 0, ""},
      {"--1s", "parse error", 0, ""},
      {"1", "missing unit", 0, ""},
      {"00", "missing unit", 0, ""},
      {"1.5", "missing unit", 0, ""},
      {"1h30", "missing unit", 0, ""},
      {"1.5.5s", "missing unit", 0, ""},
      {"5x", kUnknownUnit, 0, ""},
      {"1d", kUnknownUnit, 0, ""},
      {"1 s", kUnknownUnit, 0, ""},
      {"1S", kUnknownUnit, 0, ""},
      {"1sec", kUnknownUnit, 0, ""},
      {"1_000s", kUnknownUnit, 0, ""},
      {"1\xb5s", kUnknownUnit, 0, ""},
      {"1\u00b5", kUnknownUnit, 0, ""},
      {"1u", kUnknownUnit, 0, ""},
      {"1n", kUnknownUnit, 0, ""},
      {"1M", kUnknownUnit, 0, ""},
      {"1hr", kUnknownUnit, 0, ""},
      {"1h5d30m", kUnknownUnit, 0, ""},
      {"5x1", kUnknownUnit, 0, ""},  // the unit comes first, then the missing one
      // A fault of form anywhere outranks a fault of value.
      {"99999999999999999999h5x", kUnknownUnit, 0, ""},
      {"0.1ns99999999999999999999h", "not a whole number of nanoseconds", 0, ""},
      {"99999999999999999999h0.1ns", "value out of range", 0, ""},
  };
  for (const DurationCase& c : cases) {
    const Parsed<nanoseconds> parsed = DurationKind{}.parse(c.text);
    EXPECT_EQ(parsed.failure, c.failure) << c.text;
    // Checked for failures too: a refused text must leave the value at zero, even when an earlier
    // term such as the 1h of "1h5d30m" was good.
    EXPECT_EQ(parsed.value.count(), c.nanoseconds) << c.text;
    if (parsed.ok()) {
      // Only a value that was read has a text form to compare; "90s" comes back as "1m30s".
      EXPECT_EQ(DurationKind{}.format(parsed.value), c.formatted) << c.text;
    }
  }
}

// The model counts in a plain integer and the kind in nanoseconds, so the comparison is handed
// over with the two results. The tests below pass texts to this function one at a time, hence its
// single argument.
void expectAsModelled(std::string_view text) {
  testing_kinds::expectAsModelled(
      DurationKind{}, text, kindmodels::expectedDuration(text),
      [](nanoseconds actual, std::int64_t expected) { return actual.count() == expected; });
}

// The unit letters are separate pieces, so "ns", "us" and "ms" arise only where two of them meet,
// and broken units arise beside them. The micro sign is one piece although it is two bytes in
// UTF-8.
TEST(DurationKind, AgreesWithTheModelOnEveryShortText) {
  constexpr std::array<std::string_view, 13> pieces = {"0", "1", "5", ".", "-", "+",     "n",
                                                       "s", "u", "m", "h", "x", "\u00b5"};
  forEachText(pieces, 5, expectAsModelled);
}

// The pieces reach the limits: "99999" makes a number grow quickly, and "2562047" is the largest
// whole number of hours that fits, since one more is out of range.
TEST(DurationKind, AgreesWithTheModelOnLongTexts) {
  constexpr std::array<std::string_view, 14> pieces = {
      "9", "99999", "0", "1", ".", "25", "h", "m", "s", "ms", "us", "ns", "-", "2562047"};
  for (const std::string& text : randomTexts(pieces, 16, 50'000))
    expectAsModelled(text);
}

TEST(DurationKind, ItsTextFormReadsBackToTheSameDuration) {
  // A fixed start makes the counts the same in each run, so a failure can be repeated.
  std::uint64_t bits = 0x9e3779b97f4a7c15;
  std::vector<std::int64_t> counts = {0, 1, -1, 999, 1000, 999'999'999, kMax, kMin};
  for (int i = 0; i < 10'000; ++i) {
    bits = bits * 6364136223846793005 + 1442695040888963407;
    // The shift is the state's low six bits, 0 to 63, so it is always defined. A shift of 60
    // leaves at most 15; one of 0 keeps all 64 bits and may give a negative count.
    counts.push_back(static_cast<std::int64_t>(bits >> (bits % 64)));  // of every size
  }
  for (const std::int64_t count : counts) {
    const std::string text = DurationKind{}.format(nanoseconds(count));
    const Parsed<nanoseconds> back = DurationKind{}.parse(text);
    ASSERT_TRUE(back.ok()) << text;
    EXPECT_EQ(back.value.count(), count) << text;
  }
}

// The declared pointer is where a scan puts the value, so *timeout is 90 minutes after the first
// scan, and lookup() shows it in canonical form with the 0s. The listing still shows the declared
// 90s as the default, and none for delay, whose default is zero.
TEST(DurationKind, IsScannedListedAndReportedLikeEveryKind) {
  using namespace std::chrono_literals;
  OptionSet options;
  nanoseconds* timeout = options.declare<DurationKind>("timeout", 90s, Usage("give up after"));
  options.declare<DurationKind>("delay", 0s, Usage("wait first"));
  EXPECT_EQ(testing_kinds::scanMessage(options, {"-timeout", "1h30m"}), "completed");
  EXPECT_EQ(*timeout, 90min);
  EXPECT_EQ(options.lookup("timeout")->value, "1h30m0s");
  EXPECT_EQ(testing_kinds::scanMessage(options, {"-delay=10"}),
            "invalid value \"10\" for flag -delay: missing unit");
  EXPECT_EQ(testing_kinds::scanMessage(options, {"-delay=3d"}),
            "invalid value \"3d\" for flag -delay: unknown unit; use ns, us, ms, s, m, h");
  EXPECT_EQ(testing_kinds::listing(options),
            "Usage of prog:\n"
            "  -delay duration\n    \twait first\n"
            "  -timeout duration\n    \tgive up after (default 1m30s)\n");
}

}  // namespace
}  // namespace quiz
