// ByteSizeKind: its grammar against a model written from its rules, its limit, its text form.
#include "quiz/kinds/byte_size_kind.hpp"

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

// Unit refusals are compared whole, so adding or reordering a unit in the kind means changing this
// text too, and the literal in the scan test below. Case counts: kB is a unit, while KB and kb are
// not.
constexpr std::string_view kUnknownUnit =
    "unknown unit; use B, kB, MB, GB, TB, PB, EB, KiB, MiB, GiB, TiB, PiB, EiB";

struct SizeCase {
  std::string_view text;
  std::string_view failure;  // empty: read
  // Refused rows give 0, and that is compared too: a failed parse must not leave a partial number
  // in its value.
  std::uint64_t bytes;
  // Left empty in refused rows, where nothing is formatted.
  std::string_view formatted;
};

// The unit shown is the largest power of 1024 that divides the count evenly, so no fraction is
// ever printed. 1TB is 10^12 bytes, which is 976562500 * 1024, and 976562500 does not divide by
// 1024 again, so it stops at KiB. 1536 is not a multiple of 1024 and stays in bytes.
TEST(ByteSizeKind, ReadsANumberAndAUnitAndShowsTheLargestBinaryUnit) {
  // The long fractions demand exact arithmetic. The first is 2^-60 of an EiB, one byte; the second
  // is 16EiB less one byte, UINT64_MAX, which a double would round up to 16EiB and so refuse.
  // Shifts from 2^40 upwards start from a std::uint64_t because an int would overflow.
  const std::vector<SizeCase> cases = {
      {"64MiB", "", 64 << 20, "64MiB"},
      {"1.5KiB", "", 1536, "1536B"},
      {"4096", "", 4096, "4KiB"},
      {"0", "", 0, "0B"},
      {"0B", "", 0, "0B"},
      {"0EiB", "", 0, "0B"},
      {"10B", "", 10, "10B"},
      {"1kB", "", 1000, "1000B"},
      {"1.024kB", "", 1024, "1KiB"},
      {"2MB", "", 2'000'000, "2000000B"},
      {"3GB", "", 3'000'000'000, "3000000000B"},
      {"1TB", "", 1'000'000'000'000, "976562500KiB"},
      {"1PB", "", 1'000'000'000'000'000, "976562500000KiB"},
      {"1EB", "", 1'000'000'000'000'000'000, "976562500000000KiB"},
      {"1GiB", "", 1 << 30, "1GiB"},
      {"1TiB", "", std::uint64_t{1} << 40, "1TiB"},
      {"1PiB", "", std::uint64_t{1} << 50, "1PiB"},
      {"1EiB", "", std::uint64_t{1} << 60, "1EiB"},
      {".5KiB", "", 512, "512B"},
      {"2.KiB", "", 2048, "2KiB"},
      {"1.0B", "", 1, "1B"},
      {"0.0009765625KiB", "", 1, "1B"},
      {"0.000000000000000000867361737988403547205962240695953369140625EiB", "", 1, "1B"},
      {"15.999999999999999999132638262011596452794037759304046630859375EiB", "", UINT64_MAX,
       "18446744073709551615B"},
      {"18446744073709551615", "", UINT64_MAX, "18446744073709551615B"},
      {"18446744073709551615B", "", UINT64_MAX, "18446744073709551615B"},
      {"18446744073709551616", "value out of range", 0, ""},
      {"16EiB", "value out of range", 0, ""},
      {"18.446744073709551616EB", "value out of range", 0, ""},
      {"99999999999999999999999B", "value out of range", 0, ""},
      {"1.5B", "not a whole number of bytes", 0, ""},
      {"1.5", "not a whole number of bytes", 0, ""},
      {"0.1KiB", "not a whole number of bytes", 0, ""},
      {"1.0001kB", "not a whole number of bytes", 0, ""},
      {"0.00048828125KiB", "not a whole number of bytes", 0, ""},  // half a byte
      {"", "parse error", 0, ""},
      {"MiB", "parse error", 0, ""},
      {"-1", "parse error", 0, ""},
      {"+1", "parse error", 0, ""},
      {".", "parse error", 0, ""},
      {".KiB", "parse error", 0, ""},
      {" 1", "parse error", 0, ""},
      {"5x", kUnknownUnit, 0, ""},
      {"1 MiB", kUnknownUnit, 0, ""},
      {"1KB", kUnknownUnit, 0, ""},
      {"1kiB", kUnknownUnit, 0, ""},
      {"1mb", kUnknownUnit, 0, ""},
      {"1b", kUnknownUnit, 0, ""},
      {"1_000", kUnknownUnit, 0, ""},
      {"1.5.5", kUnknownUnit, 0, ""},
      {"1e3", kUnknownUnit, 0, ""},
      {"1k", kUnknownUnit, 0, ""},
      {"1K", kUnknownUnit, 0, ""},
      {"1Ki", kUnknownUnit, 0, ""},
      {"1KIB", kUnknownUnit, 0, ""},
      {"1iB", kUnknownUnit, 0, ""},
      {"1BB", kUnknownUnit, 0, ""},
      {"1B ", kUnknownUnit, 0, ""},
      {"1ZiB", kUnknownUnit, 0, ""},
      {"99999999999999999999999KB", kUnknownUnit, 0, ""},  // the unit is read first
  };
  for (const SizeCase& c : cases) {
    const Parsed<std::uint64_t> parsed = ByteSizeKind{}.parse(c.text);
    EXPECT_EQ(parsed.failure, c.failure) << c.text;
    EXPECT_EQ(parsed.value, c.bytes) << c.text;
    // A refused text has no value to show, so the text form is compared only after a successful
    // read.
    if (parsed.ok()) {
      EXPECT_EQ(ByteSizeKind{}.format(parsed.value), c.formatted) << c.text;
    }
  }
}

// Gives forEachText the one-argument function it calls for each text. The qualified name inside
// reaches the shared three-argument helper, which sets the kind against the model's answer.
void expectAsModelled(std::string_view text) {
  testing_kinds::expectAsModelled(ByteSizeKind{}, text, kindmodels::expectedByteSize(text));
}

TEST(ByteSizeKind, AgreesWithTheModelOnEveryShortText) {
  // Single letters let right and wrong units arise side by side: K, i, B makes KiB, while K, B
  // makes the refused KB. Five places of 13 pieces already give 13^5 = 371293 sequences, and one
  // more place would multiply that by 13.
  constexpr std::array<std::string_view, 13> pieces = {"0", "1", "5", ".", "B", "k", "K",
                                                       "i", "M", "E", "x", "-", "25"};
  forEachText(pieces, 5, expectAsModelled);
}

TEST(ByteSizeKind, AgreesWithTheModelOnLongTexts) {
  // Whole units and a whole UINT64_MAX make long texts likely to get past the unit and reach the
  // range and whole-byte rules. The digits 5, 25 and 125 after a point give binary fractions, as
  // in 0.125KiB, which is 128 bytes.
  constexpr std::array<std::string_view, 12> pieces = {
      "0", "5", "25", "125", "9", "1", "18446744073709551615", ".", ".5", "EiB", "KiB", "EB"};
  for (const std::string& text : randomTexts(pieces, 12, 50'000))
    expectAsModelled(text);
}

TEST(ByteSizeKind, IsScannedListedAndReportedLikeEveryKind) {
  OptionSet options;
  std::uint64_t* cache = options.declare<ByteSizeKind>("cache", 64 << 20, Usage("cache size"));
  EXPECT_EQ(testing_kinds::scanMessage(options, {"-cache", "1.5GiB"}), "completed");
  // 1.5 * 2^30 is 3 * 2^29; the unsigned literal avoids comparing signed with unsigned.
  EXPECT_EQ(*cache, 3u << 29);
  // Not a whole number of GiB, so the text drops to the next unit down: 1.5 * 1024 = 1536.
  EXPECT_EQ(options.lookup("cache")->value, "1536MiB");
  EXPECT_EQ(testing_kinds::scanMessage(options, {"-cache=0.3KiB"}),
            "invalid value \"0.3KiB\" for flag -cache: not a whole number of bytes");
  EXPECT_EQ(testing_kinds::scanMessage(options, {"-cache=16EiB"}),
            "invalid value \"16EiB\" for flag -cache: value out of range");
  EXPECT_EQ(testing_kinds::scanMessage(options, {"-cache=1KB"}),
            "invalid value \"1KB\" for flag -cache: unknown unit; use B, kB, MB, GB, TB, PB, EB, "
            "KiB, MiB, GiB, TiB, PiB, EiB");
  // The listing keeps the declared default, although the option now holds 1536MiB.
  EXPECT_EQ(testing_kinds::listing(options),
            "Usage of prog:\n  -cache size\n    \tcache size (default 64MiB)\n");
}

}  // namespace
}  // namespace quiz
