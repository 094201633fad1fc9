// FloatKind: its grammar against a model of it and strtod, its boundaries, its text form.
#include "quiz/kinds/float_kind.hpp"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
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
