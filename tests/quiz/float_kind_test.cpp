// FloatKind: its grammar against a model of it and strtod, its boundaries, its text form; its
// reading against strtod and std::from_chars, its writing against std::to_chars.
#include "quiz/kinds/float_kind.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "quiz/options.hpp"
#include "tests/quiz/kind_models.hpp"
#include "tests/quiz/kind_test_support.hpp"

namespace quiz {
namespace {

using testing_kinds::forEachText;
using testing_kinds::randomTexts;

struct FloatCase {
  std::string_view text;
  std::string_view failure;  // empty: read
  std::string_view formatted;
};

TEST(FloatKind, ReadsTheGrammarAndShowsTheShortestText) {
  const std::vector<FloatCase> cases = {
      {"1.5", "", "1.5"},
      {"-2e-3", "", "-0.002"},
      {"+7", "", "7"},
      {"010", "", "10"},  // decimal: a leading 0 is a digit
      {"1.", "", "1"},
      {".5", "", "0.5"},
      {"-0", "", "-0"},
      {"0.1", "", "0.1"},
      {"1_000.000_5", "", "1000.0005"},
      {"1e1_0", "", "1e+10"},
      {"1e-9", "", "1e-9"},  // the exponent unpadded
      {"-1e-4", "", "-1e-4"},
      {"2.5e-7", "", "2.5e-7"},
      {"1e5", "", "1e+5"},
      {"1.5e20", "", "1.5e+20"},
      {"1e22", "", "1e+22"},
      {"0.001", "", "0.001"},  // plain where it is as short as with a two-digit exponent
      {"10000", "", "10000"},
      {"123456789", "", "123456789"},
      {"0.000123", "", "0.000123"},
      {"1E+2", "", "100"},
      {"1e308", "", "1e+308"},
      {"1.7976931348623157e308", "", "1.7976931348623157e+308"},
      {"4.9e-324", "", "5e-324"},
      {"1e-400", "", "0"},  // below the smallest double: rounds to zero
      {"-1e-400", "", "-0"},
      {"0e999999999999999999999", "", "0"},
      {"inf", "", "inf"},
      {"-Infinity", "", "-inf"},
      {"+INF", "", "inf"},
      {"NaN", "", "nan"},
      {"-nan", "", "-nan"},
      {"1e309", "value out of range", ""},
      {"-1e309", "value out of range", ""},
      {"1.7976931348623159e308", "value out of range", ""},
      {"1e999999999999999999999", "value out of range", ""},
      {"0.00001e999999999999999", "value out of range", ""},
      {"", "parse error", ""},
      {"+", "parse error", ""},
      {"-", "parse error", ""},
      {".", "parse error", ""},
      {"-.", "parse error", ""},
      {"_1", "parse error", ""},
      {"1_", "parse error", ""},
      {"1__0", "parse error", ""},
      {"1_.5", "parse error", ""},
      {"1._5", "parse error", ""},
      {"1e_5", "parse error", ""},
      {"1e", "parse error", ""},
      {"1e+", "parse error", ""},
      {"e5", "parse error", ""},
      {"0x10", "parse error", ""},
      {"0x1p3", "parse error", ""},
      {"1,5", "parse error", ""},
      {" 1", "parse error", ""},
      {"1 ", "parse error", ""},
      {"++1", "parse error", ""},
      {"infinit", "parse error", ""},
      {"nan(1)", "parse error", ""},
      {"in", "parse error", ""},
  };
  for (const FloatCase& c : cases) {
    const Parsed<double> parsed = FloatKind{}.parse(c.text);
    EXPECT_EQ(parsed.failure, c.failure) << c.text;
    if (parsed.ok()) {
      EXPECT_EQ(FloatKind{}.format(parsed.value), c.formatted) << c.text;
    }
  }
}

// The same double, or both a NaN of the same sign.
bool sameDouble(double a, double b) {
  if (std::isnan(a) || std::isnan(b))
    return std::isnan(a) && std::isnan(b) && std::signbit(a) == std::signbit(b);
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

void expectAsModelled(std::string_view text) {
  testing_kinds::expectAsModelled(FloatKind{}, text, kindmodels::expectedFloat(text), sameDouble);
}

constexpr std::array<std::string_view, 13> kPieces = {"0", "1", "5", "9", ".", "_", "e",
                                                      "-", "+", "i", "n", "f", "a"};

TEST(FloatKind, AgreesWithTheModelOnEveryShortText) {
  forEachText(kPieces, 5, expectAsModelled);
}

TEST(FloatKind, AgreesWithTheModelOnLongTexts) {
  // Long runs of digits and large exponents reach rounding, overflow and underflow.
  constexpr std::array<std::string_view, 12> pieces = {"0",   "1", "4", "7", "9",   "99",
                                                       "000", ".", "_", "e", "e-3", "e30"};
  for (const std::string& text : randomTexts(pieces, 40, 50'000))
    expectAsModelled(text);
}

TEST(FloatKind, ItsTextFormReadsBackToTheSameDouble) {
  std::vector<double> values = {0.0,
                                -0.0,
                                0.1,
                                1.0 / 3,
                                std::numeric_limits<double>::max(),
                                std::numeric_limits<double>::lowest(),
                                std::numeric_limits<double>::min(),
                                std::numeric_limits<double>::denorm_min(),
                                std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN()};
  std::uint64_t bits = 0x9e3779b97f4a7c15;
  for (int i = 0; i < 10'000; ++i) {
    bits = bits * 6364136223846793005 + 1442695040888963407;
    values.push_back(std::bit_cast<double>(bits));
  }
  for (const double value : values) {
    const std::string text = FloatKind{}.format(value);
    const Parsed<double> back = FloatKind{}.parse(text);
    ASSERT_TRUE(back.ok()) << text;
    EXPECT_TRUE(sameDouble(back.value, value)) << text;
  }
}

// ---- against the standard library ---------------------------------------------------------

// Doubles where conversions go wrong first: powers of two (the double below is nearer than the
// one above), their neighbours, the ends of the subnormal and normal ranges, powers of ten and
// small integers.
std::vector<double> edgeDoubles() {
  std::vector<double> values;
  const auto withNeighbours = [&](double value) {
    values.push_back(std::nextafter(value, 0.0));
    values.push_back(value);
    values.push_back(std::nextafter(value, std::numeric_limits<double>::infinity()));
  };
  for (int power = -1074; power <= 1023; ++power)
    withNeighbours(std::ldexp(1.0, power));
  for (int power = -323; power <= 308; ++power)
    withNeighbours(std::strtod(("1e" + std::to_string(power)).c_str(), nullptr));
  for (int multiple = 1; multiple <= 1000; ++multiple)
    values.push_back(multiple * std::numeric_limits<double>::denorm_min());
  withNeighbours(std::numeric_limits<double>::min());
  values.push_back(std::numeric_limits<double>::max());
  for (int whole = 1; whole <= 100'000; ++whole)
    values.push_back(whole);
  return values;
}

TEST(FloatKind, WritesTheDigitsStdToCharsWrites) {
  for (const double value : edgeDoubles()) {
    ASSERT_EQ(FloatKind{}.format(value), kindmodels::expectedFloatText(value)) << value;
    ASSERT_EQ(FloatKind{}.format(-value), kindmodels::expectedFloatText(-value)) << value;
  }
  std::mt19937_64 generator(20261218);
  for (int i = 0; i < 2'000'000; ++i) {
    const std::uint64_t bits = generator();
    const double value = std::bit_cast<double>(bits);
    ASSERT_EQ(FloatKind{}.format(value), kindmodels::expectedFloatText(value)) << std::hex << bits;
  }
}

// Reads `text` (no sign, no underscores) as strtod and std::from_chars read it: the same double,
// or out of range where they overflow; below the smallest double is zero.
void expectReadAsTheStandardLibrary(const std::string& text) {
  const kindmodels::Expected<double> strtod = kindmodels::expectedFloat(text);
  const Parsed<double> parsed = FloatKind{}.parse(text);
  ASSERT_EQ(parsed.failure, strtod.failure) << text;
  if (!parsed.ok())
    return;
  ASSERT_TRUE(sameDouble(parsed.value, strtod.value)) << text;
  double fromChars = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), fromChars);
  if (error == std::errc{}) {
    ASSERT_TRUE(sameDouble(parsed.value, fromChars)) << text;
  } else {
    ASSERT_EQ(parsed.value, 0) << text;  // from_chars gives no value for underflow
  }
}

// A decimal text of 1 to 25 digits, now and then hundreds; zeros in front now and then, the point
// anywhere or nowhere, an exponent that puts the number anywhere from below the smallest double
// to beyond the largest.
std::string randomDecimal(std::mt19937_64& generator) {
  const auto below = [&](std::uint64_t bound) { return generator() % bound; };
  std::string digits(below(4) == 0 ? std::string(below(30), '0') : "");
  const std::size_t count = below(50) == 0 ? 700 + below(200) : 1 + below(25);
  for (std::size_t i = 0; i < count; ++i)
    digits += static_cast<char>('0' + below(10));
  const std::size_t point = below(digits.size() + 2);
  std::string text = digits.substr(0, point);
  if (point <= digits.size())
    text.append(".").append(digits.substr(point));
  if (below(5) == 0)
    return text;
  const auto exponent = static_cast<std::int64_t>(below(720)) - 360 -
                        static_cast<std::int64_t>(std::min(point, digits.size()));
  return text.append("e").append(std::to_string(exponent));
}

TEST(FloatKind, ReadsRandomDecimalsAsTheStandardLibrary) {
  std::mt19937_64 generator(1812);
  for (int i = 0; i < 1'000'000; ++i)
    expectReadAsTheStandardLibrary(randomDecimal(generator));
  // Up to 19 digits with an exponent up to 27 away: a double's digits, near its neighbours.
  for (int i = 0; i < 300'000; ++i) {
    const std::uint64_t digits = generator() >> (generator() % 64);
    const auto exponent = static_cast<int>(generator() % 55) - 27;
    expectReadAsTheStandardLibrary(
        std::to_string(digits).append("e").append(std::to_string(exponent)));
  }
}

// Digits far past the 800 that can decide, and zeros around them that only move the point.
TEST(FloatKind, ReadsTextsFarLongerThanTheDigitsThatDecide) {
  const std::string zeros(100'000, '0');
  const std::string nines(5'000, '9');
  for (const std::string& text : {"1" + zeros, "0." + zeros + "1", "0." + zeros + "1e100000",
                                  "1" + zeros + "e-100000", nines + "e-5000", "0." + nines,
                                  nines + "e-4692", "1." + zeros + "1", "2." + nines + "e-324"})
    expectReadAsTheStandardLibrary(text);
}

// The exact halfway point between a double and the next, written out in full (up to 767
// significant digits), reads as the even one of the two; a little below it reads as the lower,
// a little above (one digit past 800 significant ones) as the upper.
TEST(FloatKind, ReadsHalfwayPointsToTheEvenNeighbour) {
  if constexpr (std::numeric_limits<long double>::digits < 64) {
    GTEST_SKIP() << "needs a long double that holds a halfway point exactly";
  } else {
    std::vector<double> values = edgeDoubles();
    std::mt19937_64 generator(5);
    for (int i = 0; i < 20'000; ++i)
      values.push_back(std::fabs(std::bit_cast<double>(generator() & ~(std::uint64_t{1} << 63))));
    std::vector<char> buffer(1000);
    for (const double value : values) {
      if (!std::isfinite(value))
        continue;
      const double next = std::nextafter(value, std::numeric_limits<double>::infinity());
      const long double upper = std::isinf(next) ? std::ldexp(1.0L, 1024) : next;
      const long double halfway = value + (upper - value) / 2;
      std::snprintf(buffer.data(), buffer.size(), "%.800Le", halfway);
      const std::string exact(buffer.data());
      const std::size_t e = exact.find('e');
      expectReadAsTheStandardLibrary(exact);
      expectReadAsTheStandardLibrary(exact.substr(0, 30) + exact.substr(e));
      expectReadAsTheStandardLibrary(exact.substr(0, e) + "0001" + exact.substr(e));
      // Rounded to 16 to 19 digits: within a digit of the halfway point, on either side.
      for (const int precision : {15, 16, 17, 18}) {
        std::snprintf(buffer.data(), buffer.size(), "%.*Le", precision, halfway);
        expectReadAsTheStandardLibrary(buffer.data());
      }
      if (!std::isinf(next)) {
        const double even = (std::bit_cast<std::uint64_t>(value) & 1) == 0 ? value : next;
        ASSERT_EQ(FloatKind{}.parse(exact).value, even) << exact;
      }
    }
  }
}

TEST(FloatKind, IsScannedListedAndReportedLikeEveryKind) {
  OptionSet options;
  double* ratio = options.declare<FloatKind>("ratio", 0.5, Usage("how much"));
  options.declare<FloatKind>("offset", 0, Usage("where"));
  EXPECT_EQ(testing_kinds::scanMessage(options, {"-ratio", "2.5e1"}), "completed");
  EXPECT_EQ(*ratio, 25.0);
  EXPECT_EQ(options.lookup("ratio")->value, "25");
  EXPECT_EQ(testing_kinds::scanMessage(options, {"-ratio=1e309"}),
            "invalid value \"1e309\" for flag -ratio: value out of range");
  EXPECT_EQ(testing_kinds::scanMessage(options, {"-offset=1,5"}),
            "invalid value \"1,5\" for flag -offset: parse error");
  EXPECT_EQ(testing_kinds::listing(options),
            "Usage of prog:\n"
            "  -offset float\n    \twhere\n"
            "  -ratio float\n    \thow much (default 0.5)\n");
}

}  // namespace
}  // namespace quiz
