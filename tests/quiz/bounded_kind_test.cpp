// Bounded: inclusive and exclusive bounds for each numeric kind, checked at both sides of each
// limit, and bounds no value can meet refused when the kind is made.
#include "quiz/kinds/bounded_kind.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "quiz/kinds/byte_size_kind.hpp"
#include "quiz/kinds/callback_kind.hpp"
#include "quiz/kinds/duration_kind.hpp"
#include "quiz/kinds/float_kind.hpp"
#include "quiz/kinds/unsigned_kind.hpp"
#include "quiz/options.hpp"
#include "quiz/settings.hpp"
#include "tests/quiz/kind_test_support.hpp"

namespace quiz {
namespace {

using namespace std::chrono_literals;

using Integers = Bounded<IntegerKind>;
using Floats = Bounded<FloatKind>;
using Durations = Bounded<DurationKind>;

// The two ends of the integer type. Bounds are placed on them and one step inside them, where a
// careless "next value" computation would overflow.
constexpr std::int64_t kIntegerMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kIntegerMin = std::numeric_limits<std::int64_t>::min();
// Infinity is the one value above this, so an exclusive lower bound here still leaves something to
// accept.
constexpr double kFloatMax = std::numeric_limits<double>::max();
constexpr double kInfinity = std::numeric_limits<double>::infinity();
// NaN compares false with everything, itself included, so used as a bound it leaves no value at
// all.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// One row of a table: a text to parse and the exact reason expected back. Both views point at
// string literals, so the rows own nothing.
struct BoundCase {
  std::string_view text;
  std::string_view failure;  // empty: read
};

// Each text against `kind`: read when no failure is given, else refused with exactly it.
template <typename Kind>
void expectReasons(std::string_view label, const Kind& kind, const std::vector<BoundCase>& cases) {
  // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the streamed label
  // and text tell which row it was.
  for (const BoundCase& c : cases)
    EXPECT_EQ(kind.parse(c.text).failure, c.failure) << label << ", text " << c.text;
}

TEST(Bounded, InclusiveBoundsTakeTheirOwnValueAndRefuseTheNextOne) {
  // The hexadecimal text is the smallest integer, so it is read and then refused by the lower
  // bound. The last text is one past the largest integer, so the kind itself fails on it and the
  // bounds have no say.
  expectReasons("integer 1..64", Integers(1, 64),
                {{"1", ""},
                 {"64", ""},
                 {"0", "must be at least 1"},
                 {"65", "must be at most 64"},
                 {"-0x8000000000000000", "must be at least 1"},
                 {"x", "parse error"},
                 {"9223372036854775808", "value out of range"}});
  // Equal inclusive bounds are allowed and leave a single value, here 5.
  expectReasons("integer 5..5", Integers(5, 5),
                {{"5", ""}, {"4", "must be at least 5"}, {"6", "must be at most 5"}});
  // An empty optional leaves that end open, so the smallest integer passes and only the maximum
  // can refuse.
  expectReasons("integer optional none..3", Integers(std::nullopt, 3),
                {{"-9223372036854775808", ""}, {"3", ""}, {"4", "must be at most 3"}});
  expectReasons("unsigned at most 1000", Bounded<UnsignedKind>::atMost(1000),
                {{"0", ""}, {"1000", ""}, {"1001", "must be at most 1000"}});
  // 0.49999999999999994 and 1.0000000000000002 are the doubles next to the limits on the outside,
  // so a comparison with any tolerance would fail here. NaN is reported against the lower bound,
  // and infinity, which is a readable value, against the upper one; 1e309 does not fit a double
  // and fails before the bounds.
  expectReasons("float 0.5..1", Floats(0.5, 1.0),
                {{"0.5", ""},
                 {"1", ""},
                 {"0.49999999999999994", "must be at least 0.5"},
                 {"1.0000000000000002", "must be at most 1"},
                 {"nan", "must be at least 0.5"},
                 {"-inf", "must be at least 0.5"},
                 {"inf", "must be at most 1"},
                 {"1e309", "value out of range"}});
  // Negative zero equals zero and passes, while 5e-324, the smallest positive double, does not.
  // With no lower bound to blame, NaN is refused in the words of the upper one.
  expectReasons(
      "float at most 0", Floats::atMost(0),
      {{"0", ""}, {"-0", ""}, {"5e-324", "must be at most 0"}, {"nan", "must be at most 0"}});
  // The sign of a zero bound has no effect on what is accepted, since both zeros compare equal,
  // but it is kept in the reason.
  expectReasons("float at least -0", Floats::atLeast(-0.0),
                {{"0", ""}, {"-0", ""}, {"-5e-324", "must be at least -0"}});
  // The bound is shown as a user would type it, with no padding in the exponent.
  expectReasons("float at least 1e-9", Floats::atLeast(1e-9),
                {{"1e-9", ""}, {"0.000000000999", "must be at least 1e-9"}});
  // A positive exponent is shown with its plus sign: 1e300 becomes 1e+300.
  expectReasons("float at most 1e300", Floats::atMost(1e300),
                {{"1e300", ""}, {"1e301", "must be at most 1e+300"}});
  // Infinity meets its own inclusive bound, so this kind can be made and accepts exactly one
  // value; the largest finite double is already too small.
  expectReasons("float at least inf", Floats::atLeast(kInfinity),
                {{"inf", ""}, {"1.7976931348623157e308", "must be at least inf"}});
  // Values are compared as lengths of time, whatever their units: 3600s equals the 1h limit and
  // passes. The limit is shown as 1h0m0s, the kind's text form, and a text without a unit fails in
  // the kind before any bound is checked.
  expectReasons("duration 1ms..1h", Durations(1ms, 1h),
                {{"1ms", ""},
                 {"3600s", ""},
                 {"999999ns", "must be at least 1ms"},
                 {"1h0.000000001s", "must be at most 1h0m0s"},
                 {"1", "missing unit"}});
  // A bare number counts bytes, so 4095 is one short of the 4096 that the reason shows as 4KiB.
  // The fractional 1.5 is refused by the kind itself, although it is below the bound too.
  expectReasons(
      "size at least 4KiB", Bounded<ByteSizeKind>::atLeast(4096),
      {{"4KiB", ""}, {"4095", "must be at least 4KiB"}, {"1.5", "not a whole number of bytes"}});
}

// An exclusive bound refuses its own value and takes the nearest one inside; the reason names
// the bound in the kind's text form, whatever form the refused text had.
TEST(Bounded, ExclusiveBoundsRefuseTheirOwnValueAndTakeTheNextOne) {
  // The text -0 is read as plain 0 for an integer, so it meets the bound's own value and is
  // refused like it. The end without a bound reaches up to the largest integer.
  expectReasons("integer greater than 0", Integers::greaterThan(0),
                {{"1", ""},
                 {"9223372036854775807", ""},
                 {"0", "must be greater than 0"},
                 {"-0", "must be greater than 0"},
                 {"-1", "must be greater than 0"}});
  // 0x10 is 16, the bound itself; the reason says 16 and not the hexadecimal form that was given.
  expectReasons("integer less than 16", Integers::lessThan(16),
                {{"15", ""},
                 {"-9223372036854775808", ""},
                 {"16", "must be less than 16"},
                 {"0x10", "must be less than 16"},
                 {"17", "must be less than 16"}});
  // The largest integer is the one value left here. Moving the bound up by one would leave none,
  // which the table of impossible bounds covers.
  expectReasons("integer greater than max - 1", Integers::greaterThan(kIntegerMax - 1),
                {{"9223372036854775807", ""},
                 {"9223372036854775806", "must be greater than 9223372036854775806"}});
  // The same at the other end: the smallest integer is the one value left.
  expectReasons("integer less than min + 1", Integers::lessThan(kIntegerMin + 1),
                {{"-9223372036854775808", ""},
                 {"-9223372036854775807", "must be less than -9223372036854775807"}});
  expectReasons("unsigned greater than 0", Bounded<UnsignedKind>::greaterThan(0),
                {{"1", ""}, {"0", "must be greater than 0"}});
  // Unsigned values start at 0, so this leaves 0 alone; less than 0 would leave nothing.
  expectReasons("unsigned less than 1", Bounded<UnsignedKind>::lessThan(1),
                {{"0", ""}, {"1", "must be less than 1"}});
  // Both zeros equal the bound and are refused, so the first value accepted is 5e-324. NaN is
  // refused because it is not greater than anything.
  expectReasons("float greater than 0", Floats::greaterThan(0),
                {{"5e-324", ""},
                 {"inf", ""},
                 {"0", "must be greater than 0"},
                 {"-0", "must be greater than 0"},
                 {"-5e-324", "must be greater than 0"},
                 {"nan", "must be greater than 0"},
                 {"-inf", "must be greater than 0"}});
  // An exclusive upper bound alone also refuses NaN, because the comparison that would let it in
  // is false.
  expectReasons("float less than 0", Floats::lessThan(0),
                {{"-5e-324", ""},
                 {"-inf", ""},
                 {"-0", "must be less than 0"},
                 {"0", "must be less than 0"},
                 {"nan", "must be less than 0"}});
  expectReasons("float greater than -0", Floats::greaterThan(-0.0),
                {{"5e-324", ""}, {"0", "must be greater than -0"}});
  // This shuts out negative infinity and nothing finite: the lowest finite double passes.
  expectReasons("float greater than -inf", Floats::greaterThan(-kInfinity),
                {{"-1.7976931348623157e308", ""}, {"-inf", "must be greater than -inf"}});
  expectReasons("float less than inf", Floats::lessThan(kInfinity),
                {{"1.7976931348623157e308", ""}, {"inf", "must be less than inf"}});
  // Infinity is the next value above the largest finite double and the only one left, so the bound
  // is possible.
  expectReasons(
      "float greater than the largest finite", Floats::greaterThan(kFloatMax),
      {{"inf", ""}, {"1.7976931348623157e308", "must be greater than 1.7976931348623157e+308"}});
  // Zero is read without a unit, unlike the bare 1 in the inclusive test, so it gets the bound's
  // reason and not "missing unit".
  expectReasons("duration greater than 0", Durations::greaterThan(0ns),
                {{"1ns", ""},
                 {"0", "must be greater than 0s"},
                 {"-0s", "must be greater than 0s"},
                 {"-1ns", "must be greater than 0s"}});
  // 1000ms is the same length as the bound and is refused, and the reason shows 1s for both
  // spellings. A negative duration passes, as there is no lower end.
  expectReasons("duration less than 1s", Durations::lessThan(1s),
                {{"999999999ns", ""},
                 {"-1h", ""},
                 {"1s", "must be less than 1s"},
                 {"1000ms", "must be less than 1s"}});
  expectReasons("size less than 1KiB", Bounded<ByteSizeKind>::lessThan(1024),
                {{"1023", ""}, {"1KiB", "must be less than 1KiB"}});
}

// Mixed and two-sided exclusive bounds, each end checked on its own side; a value that compares
// with nothing (NaN) is below the lower bound.
TEST(Bounded, EachEndKeepsItsOwnKindOfBound) {
  using IntegerBound = Integers::Bound;
  using FloatBound = Floats::Bound;
  using DurationBound = Durations::Bound;
  // The two ends are of different kinds: -5 is refused as the bound's own value, while 5 is
  // accepted as its own.
  expectReasons(
      "integer (-5, 5]", Integers(IntegerBound::exclusive(-5), IntegerBound::inclusive(5)),
      {{"-4", ""}, {"5", ""}, {"-5", "must be greater than -5"}, {"6", "must be at most 5"}});
  expectReasons("integer [1, 3)", Integers(IntegerBound::inclusive(1), IntegerBound::exclusive(3)),
                {{"1", ""}, {"2", ""}, {"0", "must be at least 1"}, {"3", "must be less than 3"}});
  // Exactly one integer, 6, lies between the ends. With ends of 5 and 6 there would be none, and
  // the kind could not be made.
  expectReasons("integer (5, 7)", Integers(IntegerBound::exclusive(5), IntegerBound::exclusive(7)),
                {{"6", ""}, {"5", "must be greater than 5"}, {"7", "must be less than 7"}});
  // Written out as two Bound values, this behaves just as Integers(5, 5) does.
  expectReasons("integer [5, 5]", Integers(IntegerBound::inclusive(5), IntegerBound::inclusive(5)),
                {{"5", ""}, {"4", "must be at least 5"}, {"6", "must be at most 5"}});
  // NaN fails at both ends, and the lower bound is the one named. Negative zero equals the
  // excluded 0, so it is refused as well.
  expectReasons("float (0, 1]", Floats(FloatBound::exclusive(0), FloatBound::inclusive(1)),
                {{"5e-324", ""},
                 {"1", ""},
                 {"0", "must be greater than 0"},
                 {"-0", "must be greater than 0"},
                 {"1.0000000000000002", "must be at most 1"},
                 {"nan", "must be greater than 0"},
                 {"inf", "must be at most 1"}});
  // 0.9999999999999999 is the double just below 1 and passes, so the upper end gives up nothing
  // but 1 and what lies above it.
  expectReasons("float [-1, 1)", Floats(FloatBound::inclusive(-1), FloatBound::exclusive(1)),
                {{"-1", ""},
                 {"0.9999999999999999", ""},
                 {"-1.0000000000000002", "must be at least -1"},
                 {"1", "must be less than 1"},
                 {"nan", "must be at least -1"}});
  // 5e-324 directly follows 0 among the doubles, so this range holds one value. The refused 1e-323
  // is the next double after that.
  expectReasons(
      "float (0, 5e-324]", Floats(FloatBound::exclusive(0), FloatBound::inclusive(5e-324)),
      {{"5e-324", ""}, {"0", "must be greater than 0"}, {"1e-323", "must be at most 5e-324"}});
  // Only zero is left, and it is accepted with either sign.
  expectReasons("float [0, 5e-324)",
                Floats(FloatBound::inclusive(0), FloatBound::exclusive(5e-324)),
                {{"0", ""}, {"-0", ""}, {"5e-324", "must be less than 5e-324"}});
  // The two zeros compare equal, so the range is not empty, and each reason keeps the sign its own
  // bound was given.
  expectReasons(
      "float [-0, 0]", Floats(FloatBound::inclusive(-0.0), FloatBound::inclusive(0)),
      {{"0", ""}, {"-0", ""}, {"-5e-324", "must be at least -0"}, {"5e-324", "must be at most 0"}});
  // Just past 1ms is one nanosecond more, written here as 1.000001ms.
  expectReasons("duration (1ms, 1h]",
                Durations(DurationBound::exclusive(1ms), DurationBound::inclusive(1h)),
                {{"1.000001ms", ""},
                 {"1h", ""},
                 {"1ms", "must be greater than 1ms"},
                 {"1h0m0.000000001s", "must be at most 1h0m0s"}});
  // Durations move in whole nanoseconds, so 2ns is the single value between these ends.
  expectReasons(
      "duration (1ns, 3ns)",
      Durations(DurationBound::exclusive(1ns), DurationBound::exclusive(3ns)),
      {{"2ns", ""}, {"1ns", "must be greater than 1ns"}, {"3ns", "must be less than 3ns"}});
}

TEST(Bounded, IsScannedListedAndReportedAsItsNumberKind) {
  OptionSet options;
  // The kind is passed as an object because its bounds are part of it. The value pointer has the
  // type of the number kind inside, so callers see a plain integer.
  std::int64_t* jobs =
      options.declare("jobs", 4, Usage("parallel jobs"), Bounded<IntegerKind>(1, 64));
  std::chrono::nanoseconds* wait =
      options.declare("wait", std::chrono::nanoseconds(30s), Usage("give up after"),
                      Bounded<DurationKind>::atLeast(1ms));
  double* share = options.declare("share", 1.0, Usage("part to keep"),
                                  Floats(Floats::Bound::exclusive(0), Floats::Bound::inclusive(1)));
  // The values reach their pointers through a scan, both in the -name=value form and with the
  // value in the next argument.
  EXPECT_EQ(testing_kinds::scanMessage(options, {"-jobs=64", "-wait", "2m", "-share=0.25"}),
            "completed");
  EXPECT_EQ(*jobs, 64);
  EXPECT_EQ(*wait, 2min);
  EXPECT_EQ(*share, 0.25);
  EXPECT_EQ(testing_kinds::scanMessage(options, {"-jobs=0"}),
            "invalid value \"0\" for flag -jobs: must be at least 1");
  EXPECT_EQ(testing_kinds::scanMessage(options, {"-wait=0s"}),
            "invalid value \"0s\" for flag -wait: must be at least 1ms");
  EXPECT_EQ(testing_kinds::scanMessage(options, {"-share=-0"}),
            "invalid value \"-0\" for flag -share: must be greater than 0");
  // The refused scans above wrote nothing: both values are still those of the first, successful
  // scan.
  EXPECT_EQ(*jobs, 64);
  EXPECT_EQ(*share, 0.25);
  // The value is given back in the kind's text form, so the 2m that was typed reads 2m0s.
  EXPECT_EQ(options.lookup("wait")->value, "2m0s");
  // Entries come out in order of name and not of declaration, and show the declared defaults, not
  // the scanned values. The bounds are absent because this set was made without listBounds.
  EXPECT_EQ(testing_kinds::listing(options),
            "Usage of prog:\n"
            "  -jobs int\n    \tparallel jobs (default 4)\n"
            "  -share float\n    \tpart to keep (default 1)\n"
            "  -wait duration\n    \tgive up after (default 30s)\n");
}

// With Settings::listBounds an entry shows its bounds in the words of the refusals, after the
// default or "required" and before the variable; without it, or for a kind without bounds, the
// entry is as it always was. Each case declares -n in a set with the settings and compares the
// listing's one entry (everything after the usage line) with the text written out by hand.
struct BoundsListingCase {
  std::string label;
  Settings settings;
  // A plain function pointer is enough, since the lambdas in the table capture nothing and get the
  // set as their argument.
  void (*declare)(OptionSet&);
  std::string entry;
  // Expected to be filled in even for the rows whose listing leaves the bounds out.
  std::string bounds;  // OptionInfo::bounds
};

// Makes a failing case print its label in place of its raw bytes.
void PrintTo(const BoundsListingCase& c, std::ostream* out) {
  *out << c.label;
}

class BoundsInTheListing : public testing::TestWithParam<BoundsListingCase> {};

TEST_P(BoundsInTheListing, FollowTheDefaultInTheRefusalsWords) {
  const BoundsListingCase& c = GetParam();
  // The settings go in with the constructor, so they hold before the option is declared.
  OptionSet options(c.settings);
  c.declare(options);
  const std::string listed = testing_kinds::listing(options);
  // Cuts off everything up to and including the first newline. Were there no newline, npos + 1
  // would wrap to 0 and the whole text would be compared.
  EXPECT_EQ(listed.substr(listed.find('\n') + 1), c.entry);
  // Checked apart from the listing: the setting changes what is printed, not what lookup knows.
  EXPECT_EQ(options.lookup("n")->bounds, c.bounds);
}

constexpr Settings kListBounds{.listBounds = true};

// The zero default is left out of the listing, so in that row the bounds open the parentheses
// alone. The gnu row also lists the help entry, which that style adds by itself.
INSTANTIATE_TEST_SUITE_P(
    Table, BoundsInTheListing,
    testing::Values(
        BoundsListingCase{"both_inclusive", kListBounds,
                          [](OptionSet& o) { o.declare("n", 4, Usage("jobs"), Integers(1, 64)); },
                          "  -n int\n    \tjobs (default 4; at least 1, at most 64)\n",
                          "at least 1, at most 64"},
        BoundsListingCase{
            "zero_default_unshown", kListBounds,
            [](OptionSet& o) { o.declare("n", 0, Usage("jobs"), Integers::atMost(9)); },
            "  -n int\n    \tjobs (at most 9)\n", "at most 9"},
        BoundsListingCase{"exclusive_float", kListBounds,
                          [](OptionSet& o) {
                            o.declare(
                                "n", 0.5, Usage("share"),
                                Floats(Floats::Bound::exclusive(0), Floats::Bound::inclusive(1)));
                          },
                          "  -n float\n    \tshare (default 0.5; greater than 0, at most 1)\n",
                          "greater than 0, at most 1"},
        BoundsListingCase{"duration_in_its_text_form", kListBounds,
                          [](OptionSet& o) {
                            // Default and bounds share one text form, so the 1h given here is
                            // listed as 1h0m0s.
                            o.declare("n", std::chrono::nanoseconds(30s), Usage("wait"),
                                      Durations(1ms, 1h));
                          },
                          "  -n duration\n    \twait (default 30s; at least 1ms, at most 1h0m0s)\n",
                          "at least 1ms, at most 1h0m0s"},
        BoundsListingCase{"unsigned_less_than", kListBounds,
                          [](OptionSet& o) {
                            // The braces give the default the unsigned type of the kind's values;
                            // a bare 3 would be an int.
                            o.declare("n", std::uint64_t{3}, Usage("tries"),
                                      Bounded<UnsignedKind>::lessThan(10));
                          },
                          "  -n uint\n    \ttries (default 3; less than 10)\n", "less than 10"},
        BoundsListingCase{"required", kListBounds,
                          [](OptionSet& o) {
                            o.declare("n", 4, Usage("jobs"), Integers(1, 64));
                            // Once the option is required, the entry says so in the place where
                            // the default 4 would stand, and the bounds follow unchanged.
                            o.require("n");
                          },
                          "  -n int\n    \tjobs (required; at least 1, at most 64)\n",
                          "at least 1, at most 64"},
        BoundsListingCase{"before_the_variable", kListBounds,
                          [](OptionSet& o) {
                            o.declare("n", 4, Usage("jobs"), Integers::greaterThan(0));
                            // The variable is shown in brackets after the closed parentheses, so
                            // the bounds stay with the default.
                            o.setEnvironmentVariable("n", "JOBS");
                          },
                          "  -n int\n    \tjobs (default 4; greater than 0) [$JOBS]\n",
                          "greater than 0"},
        BoundsListingCase{"gnu_style", Settings{.listBounds = true, .style = Style::gnu},
                          [](OptionSet& o) { o.declare("n", 4, Usage("jobs"), Integers(1, 64)); },
                          "  -h, --help  show this help and exit\n"
                          "  -n int      jobs (default 4; at least 1, at most 64)\n",
                          "at least 1, at most 64"},
        BoundsListingCase{"off_with_other_settings", Settings{.shortErrors = true},
                          [](OptionSet& o) { o.declare("n", 4, Usage("jobs"), Integers(1, 64)); },
                          "  -n int\n    \tjobs (default 4)\n", "at least 1, at most 64"},
        BoundsListingCase{"off_without_settings", Settings{},
                          [](OptionSet& o) { o.declare("n", 4, Usage("jobs"), Integers(1, 64)); },
                          "  -n int\n    \tjobs (default 4)\n", "at least 1, at most 64"},
        BoundsListingCase{"kind_without_bounds", kListBounds,
                          [](OptionSet& o) { o.declare<IntegerKind>("n", 4, Usage("jobs")); },
                          "  -n int\n    \tjobs (default 4)\n", ""}),
    [](const auto& info) { return info.param.label; });

// A kind that builds its value over occurrences (a count) keeps doing so within the bounds, and
// an occurrence past a bound leaves the value as it was.
TEST(Bounded, BoundsTheValueAKindBuildsOverOccurrences) {
  OptionSet options;
  // Each occurrence adds one to the count, and the bound is applied to the new total, not to the
  // single occurrence.
  std::int64_t* verbosity =
      options.declare("v", 0, Usage("say more"), Bounded<CallbackSwitchKind>::atMost(2));
  std::int64_t* quiet =
      options.declare("q", 0, Usage("say less"), Bounded<CallbackSwitchKind>::lessThan(2));
  // Two of -v bring the count exactly to its inclusive bound. One -q is as far as the exclusive
  // bound of 2 allows.
  EXPECT_EQ(testing_kinds::scanMessage(options, {"-v", "-v", "-q"}), "completed");
  EXPECT_EQ(*verbosity, 2);
  EXPECT_EQ(*quiet, 1);
  // The count carries over from the earlier scan: a third -v would make 3, which is refused. Only
  // the end of the message is compared, since its opening belongs to the scanner.
  EXPECT_THAT(testing_kinds::scanMessage(options, {"-v"}),
              testing::EndsWith(" -v: must be at most 2"));
  EXPECT_EQ(*verbosity, 2);
  // A second -q would make 2, the excluded value itself.
  EXPECT_THAT(testing_kinds::scanMessage(options, {"-q"}),
              testing::EndsWith(" -q: must be less than 2"));
  EXPECT_EQ(*quiet, 1);
}

// A run of occurrences of a bounded counting switch, from a count of 0: what the scan says, the
// count it leaves, and the texts its handler heard, written out by hand. The handler hears only
// the occurrences that are kept. An occurrence given alone is checked by the end of its message
// only, the opening being the scanner's (it names the text "true", which the user did not type).
struct CountCase {
  std::string label;
  // A function and not a finished kind, because the handler refers to a vector that exists only
  // while the test body runs.
  Bounded<CallbackSwitchKind> (*bounds)(CallbackSwitchKind);
  std::vector<const char*> args;
  std::string message;  // "completed", the whole message, or with "..." its end after that
  // Checked after a refused scan as well, where it shows how many occurrences were kept before the
  // stop.
  std::int64_t count;
  // This includes a text that the handler itself turned down: -v then -v=t gives "true" and "t"
  // here, but a count of 1.
  std::vector<std::string> heard;
};

// Prints the label for a failing case, which is the only place it appears, as the test names use
// the index.
void PrintTo(const CountCase& c, std::ostream* out) {
  *out << c.label;
}

class BoundedCount : public testing::TestWithParam<CountCase> {};

TEST_P(BoundedCount, KeepsAndTellsTheHandlerOfOnlyTheOccurrencesWithinTheBounds) {
  const CountCase& c = GetParam();
  // Declared before the option set so that it is destroyed after it; the handler stored with the
  // option holds a reference to this vector.
  std::vector<std::string> heard;
  OptionSet options;
  std::int64_t* count = options.declare(
      "v", 0, Usage("say more"),
      c.bounds(CallbackSwitchKind([&heard](std::string_view text) -> std::optional<std::string> {
        // Recorded before the answer is given, so refused texts can be seen too.
        heard.emplace_back(text);
        // The text "t" is a valid boolean and so passes the kind's own reading; refusing it here
        // sets the handler's refusal apart from a parse error.
        return text == "t" ? std::optional<std::string>("not t") : std::nullopt;
      })));
  // The scan stops at the first refusal, so in the row -v, -v=t, -v the last occurrence is not
  // counted.
  const std::string message = testing_kinds::scanMessage(options, c.args);
  if (c.message.starts_with("..."))
    EXPECT_THAT(message, testing::EndsWith(c.message.substr(3)));
  else
    EXPECT_EQ(message, c.message);
  EXPECT_EQ(*count, c.count);
  EXPECT_EQ(heard, c.heard);
}

// These helpers put one fixed bound around the kind they are given, moving it in along with its
// handler.
Bounded<CallbackSwitchKind> atMost3(CallbackSwitchKind kind) {
  return Bounded<CallbackSwitchKind>::atMost(3, std::move(kind));
}
Bounded<CallbackSwitchKind> lessThan2(CallbackSwitchKind kind) {
  return Bounded<CallbackSwitchKind>::lessThan(2, std::move(kind));
}
// Counting starts at 0, so the first occurrence makes 1 and is already refused; a count under this
// bound cannot climb to 2 one step at a time.
Bounded<CallbackSwitchKind> atLeast2(CallbackSwitchKind kind) {
  return Bounded<CallbackSwitchKind>::atLeast(2, std::move(kind));
}

// The rows fix the order of the checks: the text is read, the new total is held against the
// bounds, and then the handler is asked. With the count at 3, -v=x is a parse error and -v=t is
// refused by the bound; with it at 1, the same -v=t gets the handler's "not t". A false text adds
// nothing and is not passed to the handler: -v, -v=0, -v=F, -v, -v=True counts 1, 1, 1, 2, 3, and
// the handler hears the three true texts as they were spelled.
INSTANTIATE_TEST_SUITE_P(
    Table, BoundedCount,
    testing::Values(
        CountCase{"three within at most 3",
                  atMost3,
                  {"-v", "-v", "-v"},
                  "completed",
                  3,
                  {"true", "true", "true"}},
        CountCase{"a fourth past at most 3",
                  atMost3,
                  {"-v", "-v", "-v", "-v"},
                  "invalid occurrence of -v: must be at most 3",
                  3,
                  {"true", "true", "true"}},
        CountCase{"a fourth typed past at most 3",
                  atMost3,
                  {"-v", "-v", "-v", "-v=1"},
                  "invalid boolean value \"1\" for -v: must be at most 3",
                  3,
                  {"true", "true", "true"}},
        CountCase{"false at the bound counts nothing",
                  atMost3,
                  {"-v", "-v", "-v", "-v=false"},
                  "completed",
                  3,
                  {"true", "true", "true"}},
        CountCase{"false among them",
                  atMost3,
                  {"-v", "-v=0", "-v=F", "-v", "-v=True"},
                  "completed",
                  3,
                  {"true", "true", "True"}},
        CountCase{"a refused text past the bound is a parse error",
                  atMost3,
                  {"-v", "-v", "-v", "-v=x"},
                  "invalid boolean value \"x\" for -v: parse error",
                  3,
                  {"true", "true", "true"}},
        CountCase{"the handler refuses within the bound",
                  atMost3,
                  {"-v", "-v=t", "-v"},
                  "invalid boolean value \"t\" for -v: not t",
                  1,
                  {"true", "t"}},
        CountCase{"the bound before the handler",
                  atMost3,
                  {"-v", "-v", "-v", "-v=t"},
                  "invalid boolean value \"t\" for -v: must be at most 3",
                  3,
                  {"true", "true", "true"}},
        CountCase{"a second past less than 2",
                  lessThan2,
                  {"-v", "-v"},
                  "invalid occurrence of -v: must be less than 2",
                  1,
                  {"true"}},
        CountCase{"the first below at least 2",
                  atLeast2,
                  {"-v"},
                  "invalid occurrence of -v: must be at least 2",
                  0,
                  {}},
        CountCase{
            "false below at least 2 is no occurrence", atLeast2, {"-v=false"}, "completed", 0, {}}),
    [](const testing::TestParamInfo<CountCase>& info) {
      // The labels contain spaces, which test names may not, so the names are built from the
      // index.
      return "Case" + std::to_string(info.index);
    });

// Read on its own (as an element of a list is), an occurrence is checked against the bounds
// before the handler hears of it.
TEST(Bounded, ReadsACountAloneWithinTheBoundsBeforeTheHandlerHearsOfIt) {
  // Shared by the kinds made below through the reference in their handler, so it gathers what any
  // of them passes on.
  std::vector<std::string> heard;
  const CallbackSwitchKind counting([&heard](std::string_view text) -> std::optional<std::string> {
    heard.emplace_back(text);
    return std::nullopt;
  });
  // Read alone, there is no earlier count to add to: true is 1 and false is 0, and both are below
  // 2. Within a scan, by contrast, false is no occurrence and passes under this same bound.
  expectReasons("count at least 2", Bounded<CallbackSwitchKind>::atLeast(2, counting),
                {{"true", "must be at least 2"}, {"false", "must be at least 2"}});
  // False gives 0 and is accepted, but is still not passed to the handler; x fails before the
  // bound is checked.
  expectReasons("count at most 0", Bounded<CallbackSwitchKind>::atMost(0, counting),
                {{"true", "must be at most 0"}, {"false", ""}, {"x", "parse error"}});
  // Has to come before the next read, which does reach the handler.
  EXPECT_TRUE(heard.empty());
  // Now the occurrence is within the bound, so the handler is called.
  expectReasons("count at most 1", Bounded<CallbackSwitchKind>::atMost(1, counting), {{"1", ""}});
  // The handler gets the text as given, "1", and not a normalized "true".
  EXPECT_EQ(heard, std::vector<std::string>{"1"});
}

struct ImpossibleBounds {
  std::string label;
  // Making the kind is put off until the test calls this. Built directly in the table, it would
  // stop the program while the tests were still being registered.
  std::function<void()> declare;
  // Just the part that differs between rows; the test adds the fixed opening and the newline.
  std::string message;
};

// Prints the label for a failing case; std::function has no readable form of its own.
void PrintTo(const ImpossibleBounds& impossible, std::ostream* out) {
  *out << impossible.label;
}

class ImpossibleBoundsTest : public testing::TestWithParam<ImpossibleBounds> {};

// Bounds that leave no value of the kind's type are a fault of the program, refused when the
// kind is made; the bounds just inside (in the tests above) are not.
TEST_P(ImpossibleBoundsTest, StopTheProgramNamingTheBounds) {
  // In this style the child process runs the test binary afresh up to the death statement, which
  // avoids forking from a process that may already have threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The newline pins the end of the message: without it, an expected "at most 1" would also match
  // "at most 10". A substring is enough because other text may share stderr.
  EXPECT_DEATH(GetParam().declare(),
               testing::HasSubstr("quiz options: " + GetParam().message + "\n"));
}

// Comparing the two ends is not enough to find an empty range. The integers 5 and 6 are in order,
// yet nothing lies strictly between them, and a single exclusive bound on the last value of a type
// leaves nothing beyond it. Equality goes by value and not by spelling: 0 and -0 are the same end,
// and so are 1s and 1000ms, which the message shows as 1s twice. A NaN end is refused on either
// side.
INSTANTIATE_TEST_SUITE_P(
    Table, ImpossibleBoundsTest,
    testing::Values(
        ImpossibleBounds{"integer minimum above maximum", [] { Integers(10, 1); },
                         "Bounded: no value is at least 10 and at most 1"},
        ImpossibleBounds{
            "integer one exclusive end on the other (lower)",
            [] { Integers(Integers::Bound::exclusive(5), Integers::Bound::inclusive(5)); },
            "Bounded: no value is greater than 5 and at most 5"},
        ImpossibleBounds{
            "integer one exclusive end on the other (upper)",
            [] { Integers(Integers::Bound::inclusive(5), Integers::Bound::exclusive(5)); },
            "Bounded: no value is at least 5 and less than 5"},
        ImpossibleBounds{
            "integer no integer between exclusive ends",
            [] { Integers(Integers::Bound::exclusive(5), Integers::Bound::exclusive(6)); },
            "Bounded: no value is greater than 5 and less than 6"},
        ImpossibleBounds{"integer greater than the largest",
                         [] { Integers::greaterThan(kIntegerMax); },
                         "Bounded: no value is greater than 9223372036854775807"},
        ImpossibleBounds{"integer less than the smallest", [] { Integers::lessThan(kIntegerMin); },
                         "Bounded: no value is less than -9223372036854775808"},
        ImpossibleBounds{"unsigned less than 0", [] { Bounded<UnsignedKind>::lessThan(0); },
                         "Bounded: no value is less than 0"},
        ImpossibleBounds{"float minimum above maximum", [] { Floats(1, 0.5); },
                         "Bounded: no value is at least 1 and at most 0.5"},
        ImpossibleBounds{"float exclusive ends equal",
                         [] { Floats(Floats::Bound::exclusive(1), Floats::Bound::exclusive(1)); },
                         "Bounded: no value is greater than 1 and less than 1"},
        ImpossibleBounds{
            "float above 0 and at most -0",
            [] { Floats(Floats::Bound::exclusive(0), Floats::Bound::inclusive(-0.0)); },
            "Bounded: no value is greater than 0 and at most -0"},
        ImpossibleBounds{"float NaN minimum", [] { Floats::atLeast(kNaN); },
                         "Bounded: no value is at least nan"},
        ImpossibleBounds{"float NaN maximum", [] { Floats(0, kNaN); },
                         "Bounded: no value is at least 0 and at most nan"},
        ImpossibleBounds{"float greater than inf", [] { Floats::greaterThan(kInfinity); },
                         "Bounded: no value is greater than inf"},
        ImpossibleBounds{"float less than -inf", [] { Floats::lessThan(-kInfinity); },
                         "Bounded: no value is less than -inf"},
        ImpossibleBounds{"duration minimum above maximum", [] { Durations(1h, 1ms); },
                         "Bounded: no value is at least 1h0m0s and at most 1ms"},
        ImpossibleBounds{
            "duration exclusive ends equal in other units",
            [] { Durations(Durations::Bound::exclusive(1s), Durations::Bound::exclusive(1000ms)); },
            "Bounded: no value is greater than 1s and less than 1s"},
        ImpossibleBounds{"count kind minimum above maximum",
                         [] { Bounded<CallbackSwitchKind>(3, 2); },
                         "Bounded: no value is at least 3 and at most 2"}),
    [](const testing::TestParamInfo<ImpossibleBounds>& info) {
      // Index names again, as these labels hold spaces and parentheses.
      return "Case" + std::to_string(info.index);
    });

}  // namespace
}  // namespace quiz
