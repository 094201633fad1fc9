// Integer and truth-value conversion of option values.
#include "quiz/convert.hpp"
#include "quiz/internal/integer_text.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace quiz {
namespace {

constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr auto kParse = ConversionFailure::parseError;
constexpr auto kRange = ConversionFailure::valueOutOfRange;

// A text and what parseInteger must make of it. The variant holds one of the two: a whole-number
// initializer selects the value, an enumerator the reason, so a row reads as {text, outcome}. The
// text is an owned string because some rows build theirs while the table is made, as
// std::string(63, '1') does.
struct IntegerCase {
  std::string text;
  std::variant<std::int64_t, ConversionFailure> expected;
};

// GoogleTest finds this by argument-dependent lookup and shows a failing row by its text. The
// quotes make leading and trailing blanks visible, as in " 42" against "42 ".
void PrintTo(const IntegerCase& c, std::ostream* os) {
  *os << '"' << c.text << '"';
}

class ParseIntegerTest : public testing::TestWithParam<IntegerCase> {};

// The expected alternative chooses the branch. In each, the assertion on ok() comes first and
// leaves the test when it fails, so the value is compared only after a success and the reason is
// dereferenced only after a failure.
TEST_P(ParseIntegerTest, GivesValueOrReason) {
  const IntegerCase& c = GetParam();
  Converted<std::int64_t> result = parseInteger(c.text);
  if (const auto* value = std::get_if<std::int64_t>(&c.expected)) {
    ASSERT_TRUE(result.ok()) << reasonText(*result.failure);
    EXPECT_EQ(result.value, *value);
  } else {
    ASSERT_FALSE(result.ok()) << "gave " << result.value;
    EXPECT_EQ(reasonText(*result.failure), reasonText(std::get<ConversionFailure>(c.expected)));
  }
}

// A sign is optional, single and must be followed by a digit: "+42" and "-0" are read, "+" and
// "+-5" are not. Blanks are not trimmed, and neither an exponent nor a decimal point is accepted.
// The last row is made of bytes outside ASCII.
INSTANTIATE_TEST_SUITE_P(Decimal, ParseIntegerTest,
                         testing::Values(IntegerCase{"0", 0}, IntegerCase{"7", 7},
                                         IntegerCase{"42", 42}, IntegerCase{"+42", 42},
                                         IntegerCase{"-9", -9}, IntegerCase{"-0", 0},
                                         IntegerCase{"1000000", 1000000}, IntegerCase{"", kParse},
                                         IntegerCase{"+", kParse}, IntegerCase{"-", kParse},
                                         IntegerCase{"--5", kParse}, IntegerCase{"+-5", kParse},
                                         IntegerCase{" 42", kParse}, IntegerCase{"42 ", kParse},
                                         IntegerCase{"1e3", kParse}, IntegerCase{"abc", kParse},
                                         IntegerCase{"4.2", kParse},
                                         IntegerCase{"\xef\xbc\x91", kParse}));

// Up to eighteen digits cannot overflow and take a shorter path; nineteen take the general one.
INSTANTIATE_TEST_SUITE_P(DecimalLengths, ParseIntegerTest,
                         testing::Values(IntegerCase{"999999999999999999", 999999999999999999},
                                         IntegerCase{"-999999999999999999", -999999999999999999},
                                         IntegerCase{"+100000000000000000", 100000000000000000},
                                         IntegerCase{"1000000000000000000", 1000000000000000000},
                                         IntegerCase{"-9999999999999999999", kRange},
                                         IntegerCase{"99999999999999999a", kParse},
                                         IntegerCase{"12345678901234567_8", 123456789012345678}));

// The prefix sets the base after an optional sign, in either letter case: 0x1F is 1*16 + 15 = 31,
// 0b101 is 5, 0o17 is 8 + 7 = 15. A leading zero alone also means octal, so "017" is 15 and "08"
// fails because 8 is no octal digit.
INSTANTIATE_TEST_SUITE_P(
    Prefixes, ParseIntegerTest,
    testing::Values(IntegerCase{"0x1F", 31}, IntegerCase{"0X1f", 31}, IntegerCase{"+0x1F", 31},
                    IntegerCase{"-0x1F", -31}, IntegerCase{"0b101", 5}, IntegerCase{"0B101", 5},
                    IntegerCase{"-0b101", -5}, IntegerCase{"0o17", 15}, IntegerCase{"0O17", 15},
                    IntegerCase{"017", 15}, IntegerCase{"00", 0}, IntegerCase{"-017", -15},
                    // A prefix needs at least one byte after it; two bytes fall back to octal.
                    IntegerCase{"0x", kParse}, IntegerCase{"0b", kParse}, IntegerCase{"0o", kParse},
                    IntegerCase{"0b2", kParse}, IntegerCase{"0o8", kParse},
                    IntegerCase{"08", kParse}, IntegerCase{"09", kParse},
                    IntegerCase{"0xg", kParse}, IntegerCase{"0x0x1", kParse},
                    IntegerCase{"x1F", kParse}, IntegerCase{"0b1", 1}, IntegerCase{"0xf", 15}));

// One underscore may stand between two digits or between a base prefix and the first digit. The
// leading zero of an octal number counts as such a prefix: "0_17" is 15, while "0_" has no digit
// after it. An underscore at the start, at the end or next to another is a parse error.
INSTANTIATE_TEST_SUITE_P(Separators, ParseIntegerTest,
                         testing::Values(IntegerCase{"1_000", 1000}, IntegerCase{"1_2_3", 123},
                                         IntegerCase{"0x_1F", 31}, IntegerCase{"0x1_f", 31},
                                         IntegerCase{"0xa_b", 0xab}, IntegerCase{"0b_1_0", 2},
                                         IntegerCase{"0o_7", 7}, IntegerCase{"0_17", 15},
                                         IntegerCase{"-1_0", -10}, IntegerCase{"+0x_1", 1},
                                         IntegerCase{"_1", kParse}, IntegerCase{"1_", kParse},
                                         IntegerCase{"1__0", kParse}, IntegerCase{"0x__1", kParse},
                                         IntegerCase{"0x_", kParse}, IntegerCase{"0_", kParse},
                                         IntegerCase{"-_1", kParse}, IntegerCase{"_", kParse},
                                         IntegerCase{"0b_", kParse}));

// The bound depends on the sign: a magnitude of 2^63 fits only when negative. Hence
// 0x8000000000000000 is out of range and -0x8000000000000000 is the minimum. In octal, 21 sevens
// are 63 one bits, the maximum. Leading zeros do not count towards the size; the last row's
// expected 042 is itself an octal literal, 34.
INSTANTIATE_TEST_SUITE_P(
    Limits, ParseIntegerTest,
    testing::Values(
        IntegerCase{"9223372036854775807", kMax}, IntegerCase{"9223372036854775808", kRange},
        IntegerCase{"-9223372036854775808", kMin}, IntegerCase{"-9223372036854775809", kRange},
        IntegerCase{"+9223372036854775807", kMax}, IntegerCase{"0x7fffffffffffffff", kMax},
        IntegerCase{"0x8000000000000000", kRange}, IntegerCase{"-0x8000000000000000", kMin},
        IntegerCase{"-0x8000000000000001", kRange}, IntegerCase{"0xffffffffffffffff", kRange},
        // Past 64 unsigned bits the reading itself overflows.
        IntegerCase{"18446744073709551615", kRange}, IntegerCase{"18446744073709551616", kRange},
        IntegerCase{"28446744073709551616", kRange}, IntegerCase{"0x10000000000000000", kRange},
        IntegerCase{"99999999999999999999", kRange}, IntegerCase{"0777777777777777777777", kMax},
        IntegerCase{"01000000000000000000000", kRange},
        IntegerCase{"0b" + std::string(63, '1'), kMax},
        IntegerCase{"-0b1" + std::string(63, '0'), kMin},
        IntegerCase{"0b1" + std::string(64, '0'), kRange},
        IntegerCase{"9_223_372_036_854_775_807", kMax},
        IntegerCase{"000000000000000000000000000000042", 042}));

// Reading goes left to right and stops at the first bad byte or the first digit past 2^64 - 1.
INSTANTIATE_TEST_SUITE_P(FirstReasonWins, ParseIntegerTest,
                         testing::Values(IntegerCase{"99999999999999999999x", kRange},
                                         IntegerCase{"x99999999999999999999", kParse},
                                         IntegerCase{"9x9999999999999999999999", kParse},
                                         IntegerCase{"18446744073709551616_", kRange},
                                         // Separators are judged only after every digit was read.
                                         IntegerCase{"_99999999999999999999", kRange},
                                         IntegerCase{"9__223372036854775808", kParse},
                                         IntegerCase{"0x_8000000000000000", kRange},
                                         IntegerCase{"1_8446744073709551616", kRange},
                                         // The overflow that stops reading is past 2^64 - 1;
                                         // the signed range is checked after the whole text.
                                         IntegerCase{"9223372036854775808x", kParse},
                                         IntegerCase{"18446744073709551615x", kParse},
                                         IntegerCase{"18446744073709551616x", kRange}));

// The exact words matter beyond the display: ParseIntegerTest compares reasons through them, so
// two reasons with the same text could not be told apart there.
TEST(ReasonText, IsWhatTheUserReads) {
  EXPECT_EQ(reasonText(ConversionFailure::parseError), "parse error");
  EXPECT_EQ(reasonText(ConversionFailure::valueOutOfRange), "value out of range");
}

// Six spellings for each truth value: the digit, the letter in both cases, and the word in lower
// case, in upper case or with a capital.
TEST(ParseBoolean, AcceptsExactlyTheTwelveSpellings) {
  for (const char* spelling : {"1", "t", "T", "TRUE", "true", "True"}) {
    Converted<bool> result = parseBoolean(spelling);
    EXPECT_TRUE(result.ok() && result.value) << spelling;
  }
  for (const char* spelling : {"0", "f", "F", "FALSE", "false", "False"}) {
    Converted<bool> result = parseBoolean(spelling);
    EXPECT_TRUE(result.ok() && !result.value) << spelling;
  }
}

// Mixed case such as "tRUE" fails though "TRUE" and "True" pass, and so does a number other than
// the single digits 0 and 1, even "01". Blanks are not trimmed.
TEST(ParseBoolean, RejectsEverythingElseAsParseError) {
  for (const char* text : {"", "yes", "no", "tRUE", "TRue", "truE", "2", "01", " true", "true ",
                           "on", "y", "FaLsE", "-1"}) {
    Converted<bool> result = parseBoolean(text);
    ASSERT_FALSE(result.ok()) << text;
    EXPECT_EQ(*result.failure, ConversionFailure::parseError) << text;
  }
}

// Both forms, the string and the caller's buffer, which the longest text fills.
TEST(FormatInteger, WritesPlainDecimal) {
  // The minimum is the row that needs care: its magnitude has no positive counterpart in 64 signed
  // bits, and its text, a sign and nineteen digits, is twenty characters, the longest of all.
  const std::pair<std::int64_t, std::string_view> cases[] = {{0, "0"},
                                                             {42, "42"},
                                                             {-9, "-9"},
                                                             {kMax, "9223372036854775807"},
                                                             {kMin, "-9223372036854775808"}};
  for (const auto& [value, text] : cases) {
    EXPECT_EQ(formatInteger(value), text);
    std::array<char, internal::kMaxIntegerTextSize> buffer;
    const std::string_view written = internal::formatInteger(value, buffer);
    EXPECT_EQ(written, text);
    // The view must begin at the buffer's first byte: text written from the back and returned from
    // the middle would pass the comparison above and fail here.
    EXPECT_EQ(written.data(), buffer.data()) << text;
  }
}

}  // namespace
}  // namespace quiz
