// UnsignedKind: the integer grammar without a minus sign, against a 128-bit model.
#include "quiz/kinds/unsigned_kind.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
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

// A failing row carries value 0, and both fields are compared for every row, so a failed parse
// must also leave the value at zero.
struct UnsignedCase {
  std::string_view text;
  std::string_view failure;  // empty: read
  std::uint64_t value;
};

// The rows pin where grammar and range meet: "017" and "0_17" are octal, 1*8+7 = 15, so "08" fails
// on its digit. "0x1_0000_0000_0000_0000" is 2^64, one past the largest value. A minus is refused
// even in "-0", whose value would fit.
TEST(UnsignedKind, ReadsTheIntegerGrammarUpTo2To64Minus1) {
  const std::vector<UnsignedCase> cases = {
      {"0", "", 0},
      {"+42", "", 42},
      {"18446744073709551615", "", UINT64_MAX},
      {"0xFFFF_FFFF_FFFF_FFFF", "", UINT64_MAX},
      {"0x_1F", "", 31},
      {"0b101", "", 5},
      {"0o17", "", 15},
      {"017", "", 15},
      {"0_17", "", 15},
      {"1_000", "", 1000},
      {"18446744073709551616", "value out of range", 0},
      {"0x1_0000_0000_0000_0000", "value out of range", 0},
      {"99999999999999999999x", "value out of range", 0},  // the overflow comes first
      {"1__0", "parse error", 0},
      {"_1", "parse error", 0},
      {"1_", "parse error", 0},
      {"0x", "parse error", 0},
      {"0x_", "parse error", 0},
      {"08", "parse error", 0},
      {"-0", "parse error", 0},
      {"-1", "parse error", 0},
      {"+-1", "parse error", 0},
      {"+", "parse error", 0},
      {"", "parse error", 0},
      {"1e3", "parse error", 0},
      {" 1", "parse error", 0},
  };
  for (const UnsignedCase& c : cases) {
    const Parsed<std::uint64_t> parsed = UnsignedKind{}.parse(c.text);
    EXPECT_EQ(parsed.failure, c.failure) << c.text;
    EXPECT_EQ(parsed.value, c.value) << c.text;
  }
  EXPECT_EQ(UnsignedKind{}.format(UINT64_MAX), "18446744073709551615");
  EXPECT_EQ(UnsignedKind{}.format(0), "0");
}

// Binds the kind and its model, leaving a function of the text alone that forEachText can take as
// its callback.
void expectAsModelled(std::string_view text) {
  testing_kinds::expectAsModelled(UnsignedKind{}, text, kindmodels::expectedUnsigned(text));
}

TEST(UnsignedKind, AgreesWithTheModelOnEveryShortText) {
  constexpr std::array<std::string_view, 13> pieces = {"0", "1", "7", "8", "9", "f", "F",
                                                       "x", "b", "o", "_", "-", "+"};
  forEachText(pieces, 5, expectAsModelled);
}

TEST(UnsignedKind, AgreesWithTheModelNearTheLimit) {
  // The pieces join into values on both sides of the limit: "0x" and eight "ff" make 16 hex
  // digits, exactly UINT64_MAX, and one more digit overflows. "0" before the decimal maximum makes
  // it octal, so its 8 is a parse error instead.
  constexpr std::array<std::string_view, 10> pieces = {
      "0x", "0b", "0", "1", "9", "f", "_", "ff", "18446744073709551615", "99"};
  for (const std::string& text : randomTexts(pieces, 12, 50'000))
    expectAsModelled(text);
}

TEST(UnsignedKind, IsScannedAndReportedLikeEveryKind) {
  OptionSet options;
  // The returned pointer stays tied to the option: the scan below replaces the default 7, and the
  // test reads the result through it.
  std::uint64_t* seed = options.declare<UnsignedKind>("seed", 7, Usage("random seed"));
  EXPECT_EQ(testing_kinds::scanMessage(options, {"-seed", "0xffffffffffffffff"}), "completed");
  EXPECT_EQ(*seed, UINT64_MAX);
  // The value was given in hexadecimal but is shown in decimal, as format writes it.
  EXPECT_EQ(options.lookup("seed")->value, "18446744073709551615");
  EXPECT_EQ(options.lookup("seed")->kind, "uint");
  EXPECT_EQ(testing_kinds::scanMessage(options, {"-seed=-1"}),
            "invalid value \"-1\" for flag -seed: parse error");
  EXPECT_EQ(testing_kinds::scanMessage(options, {"-seed=18446744073709551616"}),
            "invalid value \"18446744073709551616\" for flag -seed: value out of range");
}

}  // namespace
}  // namespace quiz
