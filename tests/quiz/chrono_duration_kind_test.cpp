// ChronoDurationKind: a duration's text into std::chrono durations of other periods and counts.
#include "quiz/kinds/chrono_duration_kind.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <ratio>
#include <string>
#include <string_view>
#include <vector>

#include "quiz/kinds/bounded_kind.hpp"
#include "quiz/options.hpp"
#include "tests/quiz/kind_test_support.hpp"

namespace quiz {
namespace {

using testing_kinds::scanMessage;

using Sixtieths = std::chrono::duration<std::int64_t, std::ratio<1, 60>>;
using Days = std::chrono::duration<std::int32_t, std::ratio<86400>>;
using ShortMilliseconds = std::chrono::duration<std::int16_t, std::milli>;
using UnsignedSeconds = std::chrono::duration<std::uint32_t>;
using Picoseconds = std::chrono::duration<std::int64_t, std::pico>;
using FloatSeconds = std::chrono::duration<double>;

// A text, and the count it gives or the reason it is refused.
struct Case {
  std::string_view text;
  // A double serves every count type here. Above 2^53 it cannot tell neighbouring integers apart,
  // so a larger expected count should be one it holds exactly, as 9223200000000000000 is. Refused
  // rows put 0, which is not compared.
  double count;
  std::string_view failure = {};
};

// D appears nowhere in the parameters, so each call has to name it.
template <typename D>
void expectCases(const std::vector<Case>& cases) {
  const ChronoDurationKind<D> kind;
  for (const Case& c : cases) {
    const Parsed<D> parsed = kind.parse(c.text);
    EXPECT_EQ(parsed.failure, c.failure) << c.text;
    // Only the reason is checked for a refused text; what the value holds then is left open.
    if (parsed.ok()) {
      EXPECT_EQ(static_cast<double>(parsed.value.count()), c.count) << c.text;
    }
  }
}

// The counts are worked out by hand from each period.
TEST(ChronoDurationKind, ConvertsToEachPeriodAndRefusesWhatDoesNotFit) {
  // The upper limit comes from nanoseconds in 64 bits, not from the count of seconds: INT64_MAX ns
  // is 9223372036.85s, so 9223372036s is the last whole second that fits. 2562048h is 9223372800s
  // and is out of range, though an int64 count would hold it.
  expectCases<std::chrono::seconds>({
      {"90s", 90},
      {"1h30m", 5400},
      {"-2m", -120},
      {"1.5s", 0, "not a multiple of 1s"},
      {"1500ms", 0, "not a multiple of 1s"},
      {"2000ms", 2},
      {"0", 0},
      {"2562047h47m16s", 9223372036},
      // The grammar's own reasons come first.
      {"5", 0, "missing unit"},
      {"1d", 0, "unknown unit; use ns, us, ms, s, m, h"},
      {"2562048h", 0, "value out of range"},
  });
  expectCases<std::chrono::milliseconds>({
      {"1.5s", 1500},
      {"300ms", 300},
      {"1us", 0, "not a multiple of 1ms"},
      {"1500000us", 1500},
  });
  // The reason names the period by its own unit where there is one: 90s is one and a half minutes,
  // hence "1m".
  expectCases<std::chrono::minutes>({{"1h", 60}, {"90s", 0, "not a multiple of 1m"}});
  expectCases<std::chrono::hours>({{"3h", 3}, {"30m", 0, "not a multiple of 1h"}});
  expectCases<std::chrono::microseconds>({{"1.5ms", 1500}, {"1ns", 0, "not a multiple of 1us"}});
  // One tick is 16666666.67ns, not a whole number, so the conversion cannot go through a tick
  // length in nanoseconds. 50ms is 50 * 60 / 1000 = 3 ticks, while 10ms would be 0.6.
  expectCases<Sixtieths>({
      {"1s", 60},
      {"50ms", 3},
      {"10ms", 0, "not a multiple of 1/60s"},
      {"-0.5s", -30},
  });
  // A day has no unit in the grammar, so the reason gives the period in seconds.
  expectCases<Days>({{"48h", 2}, {"1h", 0, "not a multiple of 86400s"}});
  // The count's own type sets the limits.
  expectCases<ShortMilliseconds>({
      {"32.767s", 32767},
      {"32.768s", 0, "value out of range"},
      {"-32.768s", -32768},
      {"-32.769s", 0, "value out of range"},
  });
  // A negative duration must be refused here, not wrapped round to a large unsigned count.
  expectCases<UnsignedSeconds>({
      {"4294967295s", 4294967295.0},
      {"4294967296s", 0, "value out of range"},
      {"-1s", 0, "value out of range"},
  });
  // Finer than a nanosecond: every duration fits until the count overflows.
  expectCases<Picoseconds>({
      {"1.5ns", 0, "not a whole number of nanoseconds"},
      {"3ns", 3000},
      {"2562h", 9223200000000000000.0},
      {"2563h", 0, "value out of range"},
  });
  // A floating-point count takes any duration.
  expectCases<FloatSeconds>({{"1500ms", 1.5}, {"-250ms", -0.25}, {"1h", 3600}});
}

// The text form is the duration's, whatever the period; beyond what nanoseconds hold, the count
// and the period.
TEST(ChronoDurationKind, ShowsItsValuesAsDurations) {
  EXPECT_EQ(ChronoDurationKind<std::chrono::seconds>().format(std::chrono::seconds(5400)),
            "1h30m0s");
  EXPECT_EQ(ChronoDurationKind<std::chrono::milliseconds>().format(std::chrono::milliseconds(1500)),
            "1.5s");
  EXPECT_EQ(ChronoDurationKind<Sixtieths>().format(Sixtieths(3)), "50ms");
  // A sixtieth of a second is no whole number of nanoseconds, so it falls back to count*period;
  // three of them make exactly 50ms and read as a duration.
  EXPECT_EQ(ChronoDurationKind<Sixtieths>().format(Sixtieths(1)), "1*1/60s");
  EXPECT_EQ(ChronoDurationKind<FloatSeconds>().format(FloatSeconds(0.25)), "250ms");
  // 3000000h is 1.08 * 10^10 seconds, past the 9.22 * 10^9 that nanoseconds hold in 64 bits.
  EXPECT_EQ(ChronoDurationKind<std::chrono::hours>().format(std::chrono::hours(3000000)),
            "3000000h");
  EXPECT_EQ(ChronoDurationKind<Days>().format(Days(200000)), "200000*86400s");
  EXPECT_EQ(ChronoDurationKind<Picoseconds>().format(Picoseconds(1)), "1*1/1000000000000s");
  EXPECT_EQ(ChronoDurationKind<FloatSeconds>().format(FloatSeconds(1e300)), "1e+300s");
  // 0.25 is exact in binary and shows as 250ms above; 0.1 is not, and shows as its count with the
  // unit.
  EXPECT_EQ(ChronoDurationKind<FloatSeconds>().format(FloatSeconds(0.1)), "0.1s");
}

TEST(ChronoDurationKind, BindsWithoutNamingAKindAndReportsAsEveryKind) {
  OptionSet options;
  std::chrono::seconds timeout{};
  // The kind follows from the variable's type. Binding stores the default at once, as the next
  // check shows before any scan, and later scans write to the same variable, so it must still
  // exist when they run.
  options.bind(timeout, "timeout", std::chrono::seconds(30), Usage("how long to wait"));
  EXPECT_EQ(timeout, std::chrono::seconds(30));
  EXPECT_EQ(scanMessage(options, {"-timeout=2m"}), "completed");
  EXPECT_EQ(timeout, std::chrono::seconds(120));
  EXPECT_EQ(scanMessage(options, {"-timeout=1500ms"}),
            "invalid value \"1500ms\" for flag -timeout: not a multiple of 1s");
  // The refused 1500ms left the earlier 2m in place.
  EXPECT_EQ(timeout, std::chrono::seconds(120));
  EXPECT_EQ(testing_kinds::listing(options),
            "Usage of prog:\n  -timeout duration\n    \thow long to wait (default 30s)\n");
}

TEST(ChronoDurationKind, TakesBoundsShownAsDurations) {
  OptionSet options;
  // The upper bound is given in hours and converts to 120 minutes without loss; the bounds are
  // held in the kind's own period.
  options.declare("wait", std::chrono::minutes(5), Usage("how long to wait"),
                  Bounded<ChronoDurationKind<std::chrono::minutes>>(std::chrono::minutes(1),
                                                                    std::chrono::hours(2)));
  EXPECT_EQ(scanMessage(options, {"-wait=3h"}),
            "invalid value \"3h\" for flag -wait: must be at most 2h0m0s");
  // 90s lies between the bounds, yet is refused: the text must first convert to whole minutes, and
  // only a converted value is compared with them.
  EXPECT_EQ(scanMessage(options, {"-wait=90s"}),
            "invalid value \"90s\" for flag -wait: not a multiple of 1m");
  // Zero converts to any period, so here it is the lower bound that refuses.
  EXPECT_EQ(scanMessage(options, {"-wait=0s"}),
            "invalid value \"0s\" for flag -wait: must be at least 1m0s");
}

}  // namespace
}  // namespace quiz
