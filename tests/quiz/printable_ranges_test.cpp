// The generated table of printable code points, against ICU's general categories as an
// independent reading of the same Unicode version.
#include <unicode/uchar.h>
#include <unicode/uversion.h>

#include <gtest/gtest.h>

#include <string>

#include "quiz/internal/printable_ranges.hpp"
#include "quiz/internal/utf8.hpp"
#include "quiz/quote.hpp"

namespace quiz {
namespace {

bool printableByIcu(UChar32 c) {
  if (c == 0x20)
    return true;
  switch (u_charType(c)) {
    case U_UPPERCASE_LETTER:
    case U_LOWERCASE_LETTER:
    case U_TITLECASE_LETTER:
    case U_MODIFIER_LETTER:
    case U_OTHER_LETTER:
    case U_NON_SPACING_MARK:
    case U_ENCLOSING_MARK:
    case U_COMBINING_SPACING_MARK:
    case U_DECIMAL_DIGIT_NUMBER:
    case U_LETTER_NUMBER:
    case U_OTHER_NUMBER:
    case U_CONNECTOR_PUNCTUATION:
    case U_DASH_PUNCTUATION:
    case U_START_PUNCTUATION:
    case U_END_PUNCTUATION:
    case U_INITIAL_PUNCTUATION:
    case U_FINAL_PUNCTUATION:
    case U_OTHER_PUNCTUATION:
    case U_MATH_SYMBOL:
    case U_CURRENCY_SYMBOL:
    case U_MODIFIER_SYMBOL:
    case U_OTHER_SYMBOL:
      return true;
    default:
      return false;
  }
}

TEST(PrintableRanges, OracleSpeaksTheSameUnicodeVersion) {
  UVersionInfo version;
  u_getUnicodeVersion(version);
  char text[U_MAX_VERSION_STRING_LENGTH];
  u_versionToString(version, text);
  EXPECT_STREQ(text, "15.0") << "compare against ICU built for the table's Unicode version";
}

TEST(PrintableRanges, AgreeWithIcuOnEveryCodePoint) {
  int disagreements = 0;
  for (UChar32 c = 0; c <= 0x10FFFF; ++c) {
    if (isPrintable(static_cast<char32_t>(c)) != printableByIcu(c)) {
      ADD_FAILURE() << "U+" << std::hex << c << ": table says " << isPrintable(c);
      if (++disagreements == 20)
        return;
    }
  }
}

// The characters that text shown to a user handles as control characters since they reorder
// what follows are Unicode's Bidi_Control set, and none of them is printable to the quoted form.
TEST(BidiControls, AreUnicodesSetAndNeverPrintable) {
  for (UChar32 c = 0; c <= 0x10FFFF; ++c) {
    const auto codePoint = static_cast<char32_t>(c);
    ASSERT_EQ(internal::isBidiControl(codePoint), u_hasBinaryProperty(c, UCHAR_BIDI_CONTROL) != 0)
        << "U+" << std::hex << c;
    if (internal::isBidiControl(codePoint)) {
      EXPECT_FALSE(isPrintable(codePoint)) << "U+" << std::hex << c;
      EXPECT_TRUE(internal::actsOnTheDisplay(codePoint)) << "U+" << std::hex << c;
    }
  }
}

TEST(PrintableRanges, AreSortedDisjointAndApart) {
  for (std::size_t i = 0; i < kPrintableRanges.size(); ++i) {
    EXPECT_LE(kPrintableRanges[i].first, kPrintableRanges[i].last) << i;
    if (i > 0) {
      EXPECT_GT(kPrintableRanges[i].first, kPrintableRanges[i - 1].last + 1) << i;
    }
  }
  EXPECT_LE(kPrintableRanges.back().last, 0x10FFFFu);
}

}  // namespace
}  // namespace quiz
