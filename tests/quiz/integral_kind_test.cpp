// IntegralKind: every integer width, signed and unsigned, read with the integer grammar and
// refused beyond the type's own limits; FloatingKind for float and long double.
#include "quiz/kinds/integral_kind.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "quiz/kinds/bounded_kind.hpp"
#include "quiz/kinds/float_kind.hpp"
#include "quiz/options.hpp"
#include "tests/quiz/kind_test_support.hpp"

namespace quiz {
namespace {

using testing_kinds::scanMessage;

// The decimal text of `magnitude` plus one, by school addition: the text one beyond a limit,
// computed apart from any integer type the kind uses.
std::string plusOne(std::string digits) {
  for (auto at = digits.rbegin(); at != digits.rend(); ++at) {
    if (*at != '9') {
      ++*at;
      return digits;
    }
    *at = '0';
  }
  return std::string("1").append(digits);
}

// "-<magnitude + 1>" for a negative limit, "<limit + 1>" for a positive one.
std::string oneBeyond(const std::string& limit) {
  return limit.starts_with('-') ? std::string("-").append(plusOne(limit.substr(1)))
                                : plusOne(limit);
}

template <typename T>
class IntegralLimits : public testing::Test {};

// Every integer type but the characters; std::int8_t to std::uint64_t are among them.
using IntegerTypes = testing::Types<signed char, unsigned char, short, unsigned short, int,
                                    unsigned, long, unsigned long, long long, unsigned long long>;
TYPED_TEST_SUITE(IntegralLimits, IntegerTypes);

TYPED_TEST(IntegralLimits, ReadsEachLimitAndRefusesOneBeyond) {
  using T = TypeParam;
  const std::string max = std::to_string(std::numeric_limits<T>::max());
  const std::string min = std::to_string(std::numeric_limits<T>::min());
  const IntegralKind<T> kind;

  const Parsed<T> atMax = kind.parse(max);
  ASSERT_TRUE(atMax.ok()) << max << ": " << atMax.failure;
  EXPECT_EQ(atMax.value, std::numeric_limits<T>::max());
  EXPECT_EQ(kind.parse(oneBeyond(max)).failure, "value out of range") << oneBeyond(max);

  if constexpr (std::numeric_limits<T>::is_signed) {
    const Parsed<T> atMin = kind.parse(min);
    ASSERT_TRUE(atMin.ok()) << min << ": " << atMin.failure;
    EXPECT_EQ(atMin.value, std::numeric_limits<T>::min());
    EXPECT_EQ(kind.parse(oneBeyond(min)).failure, "value out of range") << oneBeyond(min);
    EXPECT_EQ(kind.name, "int");
  } else {
    EXPECT_TRUE(kind.parse("0").ok());
    // As UnsignedKind: a minus sign is a parse error, even before zero.
    EXPECT_EQ(kind.parse("-1").failure, "parse error");
    EXPECT_EQ(kind.parse("-0").failure, "parse error");
    EXPECT_EQ(kind.name, "uint");
  }
  // The text form reads back.
  EXPECT_EQ(kind.format(std::numeric_limits<T>::max()), max);
  EXPECT_EQ(kind.format(std::numeric_limits<T>::min()), min);
}

TYPED_TEST(IntegralLimits, BindsAVariableOfTheTypeWithoutNamingAKind) {
  using T = TypeParam;
  OptionSet options;
  T variable{};
  options.bind(variable, "n", T{7}, Usage("a number"));
  EXPECT_EQ(variable, T{7});
  const std::string max = std::to_string(std::numeric_limits<T>::max());
  EXPECT_EQ(scanMessage(options, {"-n", max.c_str()}), "completed");
  EXPECT_EQ(variable, std::numeric_limits<T>::max());
  const std::string beyond = oneBeyond(max);
  EXPECT_EQ(
      scanMessage(options, {"-n", beyond.c_str()}),
      std::string("invalid value \"").append(beyond).append("\" for flag -n: value out of range"));
  EXPECT_EQ(variable, std::numeric_limits<T>::max());
}

// The grammar is the integer kinds': bases, separators and which reason comes first.
TEST(IntegralKind, ReadsTheIntegerGrammar) {
  struct Case {
    std::string_view text;
    int value;
    std::string_view failure;
  };
  const std::vector<Case> int8Cases = {
      {"0x7f", 127, ""},
      {"0x80", 0, "value out of range"},
      {"-0x80", -128, ""},
      {"0b1111111", 127, ""},
      {"1_2_7", 127, ""},
      {"0177", 127, ""},
      {"+5", 5, ""},
      {"1__2", 0, "parse error"},
      {"12x", 0, "parse error"},
      // The first fault from the left decides, as for IntegerKind.
      {"99999999999999999999x", 0, "value out of range"},
      {"200x", 0, "parse error"},
      {"", 0, "parse error"},
  };
  for (const Case& c : int8Cases) {
    const Parsed<std::int8_t> parsed = IntegralKind<std::int8_t>().parse(c.text);
    EXPECT_EQ(parsed.failure, c.failure) << c.text;
    if (parsed.ok()) {
      EXPECT_EQ(parsed.value, c.value) << c.text;
    }
  }
  EXPECT_EQ(IntegralKind<std::uint8_t>().parse("0xff").value, 255);
  EXPECT_EQ(IntegralKind<std::uint8_t>().parse("0x100").failure, "value out of range");
}

// float and long double, read as a double is, against the C library's reading as oracle.
TEST(FloatingKind, ReadsFloatToItsOwnLimits) {
  const FloatingKind<float> kind;
  for (const char* text : {"1.5", "3.4028235e38", "-3.4028235e38", "1e-45", "0.1", "16777217",
                           "1.17549435e-38", "3.4028235677973366e38", "3.40282356e38"}) {
    const Parsed<float> parsed = kind.parse(text);
    ASSERT_TRUE(parsed.ok()) << text << ": " << parsed.failure;
    EXPECT_EQ(parsed.value, std::strtof(text, nullptr)) << text;
  }
  for (const char* text : {"1e39", "-1e39", "3.5e38", "1e309"}) {
    errno = 0;
    EXPECT_TRUE(std::isinf(std::strtof(text, nullptr)) && errno == ERANGE) << text;
    EXPECT_EQ(kind.parse(text).failure, "value out of range") << text;
  }
  // Too small for a float rounds to zero of its sign, as for a double.
  EXPECT_EQ(kind.parse("1e-50").value, 0.0f);
  EXPECT_TRUE(std::signbit(kind.parse("-1e-50").value));
  EXPECT_EQ(kind.parse("1_000.5").value, 1000.5f);
  EXPECT_EQ(kind.parse("1,5").failure, "parse error");
  EXPECT_TRUE(std::isnan(kind.parse("NaN").value));
  EXPECT_EQ(kind.format(0.1f), "0.1");
  EXPECT_EQ(kind.format(std::numeric_limits<float>::max()), "3.4028235e+38");
}

TEST(FloatingKind, ReadsLongDoubleToItsOwnLimits) {
  const FloatingKind<long double> kind;
  for (const char* text : {"1e308", "1e309", "0.1", "-2.5"}) {
    const Parsed<long double> parsed = kind.parse(text);
    if (std::isinf(std::strtold(text, nullptr))) {
      EXPECT_EQ(parsed.failure, "value out of range") << text;
    } else {
      ASSERT_TRUE(parsed.ok()) << text << ": " << parsed.failure;
      EXPECT_EQ(parsed.value, std::strtold(text, nullptr)) << text;
    }
  }
  EXPECT_EQ(kind.parse("1e99999").failure, "value out of range");
}

// Every floating type writes an exponent as a double does: its sign, and no padding.
TEST(FloatingKind, WritesExponentsUnpaddedAsADoubleDoes) {
  EXPECT_EQ(FloatingKind<float>().format(1e-9f), "1e-9");
  EXPECT_EQ(FloatingKind<float>().format(1.5e20f), "1.5e+20");
  EXPECT_EQ(FloatingKind<float>().format(-2.5e-7f), "-2.5e-7");
  EXPECT_EQ(FloatingKind<long double>().format(1e-9L), "1e-9");
  EXPECT_EQ(FloatingKind<long double>().format(1e300L), "1e+300");
  EXPECT_EQ(FloatingKind<long double>().format(1e-4000L), "1e-4000");
  EXPECT_EQ(FloatingKind<double>().format(1e-9), "1e-9");
  for (const float value : {-0.0f, std::numeric_limits<float>::infinity(), 0.5f, 1234.5f})
    EXPECT_EQ(FloatingKind<float>().format(value), FloatKind().format(value)) << value;
}

TEST(FloatingKind, DeclaresFromAFloatAndReportsAsEveryKind) {
  OptionSet options;
  float* ratio = options.declare("ratio", 0.25f, Usage("a ratio"));
  EXPECT_EQ(scanMessage(options, {"-ratio=1e39"}),
            "invalid value \"1e39\" for flag -ratio: value out of range");
  EXPECT_EQ(scanMessage(options, {"-ratio=2.5"}), "completed");
  EXPECT_EQ(*ratio, 2.5f);
  EXPECT_EQ(testing_kinds::listing(options),
            "Usage of prog:\n  -ratio float\n    \ta ratio (default 0.25)\n");
}

// The bounds wrap these kinds as they wrap the 64-bit ones: the type's limits first, then the
// bounds, each in the kind's text form.
TEST(IntegralAndFloatingKinds, TakeBounds) {
  OptionSet options;
  options.declare("level", std::int8_t{5}, Usage("a level"),
                  Bounded<IntegralKind<std::int8_t>>(1, 10));
  options.declare("share", 0.5f, Usage("a share"), Bounded<FloatingKind<float>>::greaterThan(0.0f));
  EXPECT_EQ(scanMessage(options, {"-level=11"}),
            "invalid value \"11\" for flag -level: must be at most 10");
  EXPECT_EQ(scanMessage(options, {"-level=300"}),
            "invalid value \"300\" for flag -level: value out of range");
  EXPECT_EQ(scanMessage(options, {"-share=-0"}),
            "invalid value \"-0\" for flag -share: must be greater than 0");
  EXPECT_EQ(scanMessage(options, {"-level=10", "-share=1e-3"}), "completed");
}

}  // namespace
}  // namespace quiz
