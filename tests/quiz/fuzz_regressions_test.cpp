// Inputs from the fuzz targets' corpora that sit on a boundary of the rules, each replayed
// through the option machinery with its exact expected outcome. An input a fuzz target reports
// is added to the matching table.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "quiz/convert.hpp"
#include "quiz/options.hpp"
#include "quiz/quote.hpp"
#include "tests/support/argument_vector.hpp"
#include "tests/support/quiz_table.hpp"

namespace {

using quiz::ConversionFailure;
using quiz::ScanOutcome;

constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// Scanning: the arguments after the program name, what the scan ends in, and the values and
// tail it leaves.
struct ScanCase {
  const char* label;
  std::vector<std::string> args;
  ScanOutcome::Kind kind;
  std::string message;
  std::vector<std::string> tail;
  std::string word = "foo";
  std::int64_t numb = 42;
  bool fork = false;
  std::string svar = "bar";
};

void PrintTo(const ScanCase& c, std::ostream* os) {
  *os << c.label;
}

class ScanRegressionTest : public ::testing::TestWithParam<ScanCase> {};

TEST_P(ScanRegressionTest, EndsAsTheRulesSay) {
  const ScanCase& c = GetParam();
  testsupport::QuizTable table;
  const testsupport::ArgumentVector args(c.args);

  const ScanOutcome outcome = table.options.scan(args.list());

  EXPECT_EQ(outcome.kind, c.kind);
  EXPECT_EQ(outcome.message, c.message);
  EXPECT_EQ(*table.word, c.word);
  EXPECT_EQ(*table.numb, c.numb);
  EXPECT_EQ(*table.fork, c.fork);
  EXPECT_EQ(table.svar, c.svar);
  if (outcome.completed()) {
    const std::vector<std::string> tail(table.options.tail().begin(), table.options.tail().end());
    EXPECT_EQ(tail, c.tail);
  }
}

constexpr auto kCompleted = ScanOutcome::Kind::completed;
constexpr auto kHelp = ScanOutcome::Kind::helpRequested;
constexpr auto kError = ScanOutcome::Kind::error;

INSTANTIATE_TEST_SUITE_P(
    FuzzRegressions, ScanRegressionTest,
    ::testing::Values(
        // A "--" taken as a value does not end scanning; one met as an argument does.
        ScanCase{"DashDashAsValue", {"-word", "--", "-fork"}, kCompleted, "", {}, "--", 42, true},
        ScanCase{"DashDashEnds", {"--", "-fork"}, kCompleted, "", {"-fork"}},
        ScanCase{"LoneDashStartsTail", {"-", "-fork"}, kCompleted, "", {"-", "-fork"}},
        ScanCase{
            "BareBoolLeavesNext", {"-fork", "false"}, kCompleted, "", {"false"}, "foo", 42, true},
        // An empty argument is a non-option, so the -h after it is tail.
        ScanCase{"EmptyArgumentStartsTail",
                 {"-fork", "-fork=F", "-numb=0o17", "", "-h"},
                 kCompleted,
                 "",
                 {"", "-h"},
                 "foo",
                 15},
        ScanCase{"ValueKeepsLaterEquals", {"-word=a=b"}, kCompleted, "", {}, "a=b"},
        ScanCase{"MostNegative", {"-numb=-0x8000000000000000"}, kCompleted, "", {}, "foo", kMin},
        ScanCase{"RawBytesInString",
                 {"--svar", "\t\"q\xff"},
                 kCompleted,
                 "",
                 {},
                 "foo",
                 42,
                 false,
                 "\t\"q\xff"},
        // A value set before the stop keeps its new value.
        ScanCase{"HelpAfterValue", {"-word=a", "--help=x"}, kHelp, "", {}, "a"},
        ScanCase{"ErrorBeforeHelpWins",
                 {"-numb=1__0", "-h"},
                 kError,
                 "invalid value \"1__0\" for flag -numb: parse error",
                 {}},
        ScanCase{"DashDashEquals", {"--=x"}, kError, "bad flag syntax: --=x", {}},
        ScanCase{"UndefinedNameStopsAtFirstEquals",
                 {"--nope=1=2"},
                 kError,
                 "flag provided but not defined: -nope",
                 {}},
        ScanCase{"NeedsArgumentAtEnd", {"-word"}, kError, "flag needs an argument: -word", {}},
        ScanCase{"BooleanValueQuoted",
                 {"-fork=\t"},
                 kError,
                 "invalid boolean value \"\\t\" for -fork: parse error",
                 {}},
        ScanCase{"OverflowBeforeBadByte",
                 {"-numb", "99999999999999999999x"},
                 kError,
                 "invalid value \"99999999999999999999x\" for flag -numb: value out of range",
                 {}},
        ScanCase{"PositiveTwoToThe63",
                 {"-numb", "0x8000000000000000"},
                 kError,
                 "invalid value \"0x8000000000000000\" for flag -numb: value out of range",
                 {}}),
    [](const auto& info) { return std::string(info.param.label); });

// Integer conversion: the text and the value, or why it fails.
struct IntegerCase {
  std::string_view text;
  std::optional<std::int64_t> value;  // empty: the conversion fails with `failure`
  ConversionFailure failure = ConversionFailure::parseError;
};

void PrintTo(const IntegerCase& c, std::ostream* os) {
  *os << quiz::quote(c.text);
}

class IntegerRegressionTest : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(IntegerRegressionTest, ConvertsOrFailsWithTheRightReason) {
  const IntegerCase& c = GetParam();
  const quiz::Converted<std::int64_t> result = quiz::parseInteger(c.text);
  if (c.value) {
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.value, *c.value);
  } else {
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(*result.failure, c.failure);
  }
}

constexpr auto kRange = ConversionFailure::valueOutOfRange;
constexpr auto kParse = ConversionFailure::parseError;

INSTANTIATE_TEST_SUITE_P(
    FuzzRegressions, IntegerRegressionTest,
    ::testing::Values(IntegerCase{"", {}, kParse}, IntegerCase{"+", {}, kParse},
                      IntegerCase{"-0", 0},
                      // Too short for a base prefix: octal, then a bad digit.
                      IntegerCase{"0x", {}, kParse}, IntegerCase{"0o", {}, kParse},
                      IntegerCase{"0B1", 1}, IntegerCase{"0b_1", 1}, IntegerCase{"0_7", 7},
                      IntegerCase{"0x_", {}, kParse}, IntegerCase{"1_", {}, kParse},
                      // Reading stops at whichever comes first, a bad byte or an overflow; the
                      // separator rule is judged only after the whole text was read.
                      IntegerCase{"99999999999999999999x", {}, kRange},
                      IntegerCase{"1x99999999999999999999", {}, kParse},
                      IntegerCase{"_99999999999999999999", {}, kRange},
                      IntegerCase{std::string_view("1\0"
                                                   "2",
                                                   3),
                                  {},
                                  kParse},
                      IntegerCase{"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
                      IntegerCase{"9223372036854775808", {}, kRange},
                      IntegerCase{"-9223372036854775808", kMin},
                      IntegerCase{"-9223372036854775809", {}, kRange},
                      IntegerCase{"01000000000000000000000", {}, kRange},
                      IntegerCase{"-01000000000000000000000", kMin},
                      IntegerCase{"0xFFFFFFFFFFFFFFFF", {}, kRange},
                      IntegerCase{"18446744073709551616", {}, kRange}));

// The quoted form: input bytes and their exact quoted text.
struct QuoteCase {
  std::string_view input;
  std::string_view shown;
};

void PrintTo(const QuoteCase& c, std::ostream* os) {
  *os << c.shown;
}

class QuoteRegressionTest : public ::testing::TestWithParam<QuoteCase> {};

TEST_P(QuoteRegressionTest, ShowsTheExactText) {
  EXPECT_EQ(quiz::quote(GetParam().input), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    FuzzRegressions, QuoteRegressionTest,
    ::testing::Values(
        QuoteCase{"", R"("")"}, QuoteCase{std::string_view("\0", 1), R"("\x00")"},
        QuoteCase{"\x1b\x7f", R"("\x1b\x7f")"},
        // Byte sequences that look like UTF-8 but are not: each byte is shown on its own.
        QuoteCase{"\xed\xa0\x80", R"("\xed\xa0\x80")"},          // a surrogate
        QuoteCase{"\xf4\x90\x80\x80", R"("\xf4\x90\x80\x80")"},  // above U+10FFFF
        QuoteCase{"\xc0\xaf", R"("\xc0\xaf")"},                  // overlong
        QuoteCase{"\xe2\x82"
                  "A",
                  R"("\xe2\x82A")"},  // cut short
        // Valid characters that are not printable, at the edges of the \u and \U forms.
        QuoteCase{"\xc2\x80", R"("\u0080")"}, QuoteCase{"\xef\xbf\xbf", R"("\uffff")"},
        QuoteCase{"\xf4\x8f\xbf\xbf", R"("\U0010ffff")"}, QuoteCase{"\xe2\x80\xa8", R"("\u2028")"},
        QuoteCase{"\xee\x80\x80", R"("\ue000")"},
        // A combining mark is printable and stays with its letter.
        QuoteCase{"e\xcc\x81", "\"e\xcc\x81\""}));

}  // namespace
