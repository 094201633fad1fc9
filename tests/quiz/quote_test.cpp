// The quoted form used for values in diagnostics and string defaults in the usage listing.
#include "quiz/quote.hpp"

#include "tests/support/unquote.hpp"
#include "tests/support/utf8.hpp"

#include <gtest/gtest.h>

#include <string>

namespace quiz {
namespace {

struct QuoteCase {
  std::string text;
  std::string expected;
};

void PrintTo(const QuoteCase& c, std::ostream* os) {
  *os << quote(c.text);
}

class QuotedTest : public testing::TestWithParam<QuoteCase> {};

TEST_P(QuotedTest, MatchesExpectedForm) {
  EXPECT_EQ(quote(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Ascii, QuotedTest,
                         testing::Values(QuoteCase{"", R"("")"}, QuoteCase{"foo", R"("foo")"},
                                         QuoteCase{"a b", R"("a b")"},
                                         QuoteCase{"~!@#$%^&*()_+{}|:<>?`-=[];',./",
                                                   R"("~!@#$%^&*()_+{}|:<>?`-=[];',./")"},
                                         QuoteCase{"say \"hi\"", R"("say \"hi\"")"},
                                         QuoteCase{"C:\\dir", R"("C:\\dir")"},
                                         QuoteCase{"\\\"", R"("\\\"")"}));

INSTANTIATE_TEST_SUITE_P(ControlBytes, QuotedTest,
                         testing::Values(QuoteCase{"\a\b\f\n\r\t\v", R"("\a\b\f\n\r\t\v")"},
                                         QuoteCase{"tab\there", R"("tab\there")"},
                                         QuoteCase{std::string("\0", 1), R"("\x00")"},
                                         QuoteCase{"\x01", R"("\x01")"},
                                         QuoteCase{"\x1b[0m", R"("\x1b[0m")"},
                                         QuoteCase{"\x1f", R"("\x1f")"},
                                         QuoteCase{"\x7f", R"("\x7f")"}));

INSTANTIATE_TEST_SUITE_P(
    NonAscii, QuotedTest,
    testing::Values(QuoteCase{"h\xc3\xa9llo", "\"h\xc3\xa9llo\""},  // é, a letter
                    QuoteCase{"\xe6\x97\xa5\xe6\x9c\xac", "\"\xe6\x97\xa5\xe6\x9c\xac\""},  // CJK
                    QuoteCase{"\xcc\x81", "\"\xcc\x81\""},                  // combining mark
                    QuoteCase{"\xe2\x82\xac", "\"\xe2\x82\xac\""},          // euro sign
                    QuoteCase{"\xf0\x9f\x98\x80", "\"\xf0\x9f\x98\x80\""},  // emoji
                    QuoteCase{"\xc2\xa0", R"("\u00a0")"},                   // no-break space
                    QuoteCase{"\xe3\x80\x80", R"("\u3000")"},               // ideographic space
                    QuoteCase{"\xc2\x85", R"("\u0085")"},                   // C1 control
                    QuoteCase{"\xc2\xad", R"("\u00ad")"},                   // soft hyphen, format
                    QuoteCase{"\xe2\x80\x8b", R"("\u200b")"},               // zero width space
                    QuoteCase{"\xe2\x80\xa8", R"("\u2028")"},               // line separator
                    QuoteCase{"\xef\xbb\xbf", R"("\ufeff")"},               // byte order mark
                    QuoteCase{"\xee\x80\x80", R"("\ue000")"},               // private use
                    QuoteCase{"\xef\xbf\xbf", R"("\uffff")"},               // noncharacter
                    QuoteCase{"\xcd\xb8", R"("\u0378")"},                   // unassigned
                    QuoteCase{"\xf3\xa0\x80\x81", R"("\U000e0001")"},       // language tag
                    QuoteCase{"\xf4\x8f\xbf\xbf", R"("\U0010ffff")"}));

INSTANTIATE_TEST_SUITE_P(
    InvalidUtf8, QuotedTest,
    testing::Values(QuoteCase{"\x80", R"("\x80")"}, QuoteCase{"\xff", R"("\xff")"},
                    QuoteCase{"\xc3", R"("\xc3")"},                          // cut short
                    QuoteCase{"\xc3(", R"("\xc3(")"},                        // bad continuation
                    QuoteCase{"\xc0\xaf", R"("\xc0\xaf")"},                  // overlong /
                    QuoteCase{"\xe0\x80\xaf", R"("\xe0\x80\xaf")"},          // overlong, 3 bytes
                    QuoteCase{"\xed\xa0\x80", R"("\xed\xa0\x80")"},          // surrogate D800
                    QuoteCase{"\xf4\x90\x80\x80", R"("\xf4\x90\x80\x80")"},  // above U+10FFFF
                    QuoteCase{"\xf8\x88\x80\x80\x80", R"("\xf8\x88\x80\x80\x80")"},
                    QuoteCase{"\xe2\x82", R"("\xe2\x82")"},  // euro sign cut short
                    QuoteCase{"\xe2\x82\xe2\x82\xac", "\"\\xe2\\x82\xe2\x82\xac\""}));

// The round trips read the quoted text back with an inverse that also rejects any escape that is
// not the one the rules call for where it stands, and any raw character that should have been
// escaped.
void expectRoundTrip(const std::string& text) {
  const testsupport::Unquoted back = testsupport::unquote(quote(text));
  ASSERT_TRUE(back.ok()) << quote(text) << ": " << back.fault;
  ASSERT_EQ(back.bytes, text) << quote(text);
}

TEST(QuotedRoundTrip, EveryByteAndBytePair) {
  for (int a = 0; a < 256; ++a) {
    for (int b = 0; b < 256; ++b) {
      expectRoundTrip({static_cast<char>(a), static_cast<char>(b)});
    }
  }
}

TEST(QuotedRoundTrip, EveryScalarValueAsUtf8) {
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF)
      continue;
    const std::string text = testsupport::encodeUtf8(c);
    std::string q = quote(text);
    // A printable character comes out as its own bytes; anything else as one escape.
    if (isPrintable(c) && c != '"' && c != '\\') {
      ASSERT_EQ(q, '"' + text + '"') << static_cast<unsigned>(c);
    } else {
      ASSERT_EQ(q[1], '\\') << static_cast<unsigned>(c);
    }
    expectRoundTrip(text);
  }
}

TEST(QuotedRoundTrip, AppendsAfterExistingText) {
  std::string out = "value ";
  appendQuoted(out, "a\tb");
  EXPECT_EQ(out, R"(value "a\tb")");
}

// The round trips are only as strict as their inverse: it must turn down every text that reads
// back to the right bytes but is not what the quoted form writes.
struct MisquotedCase {
  const char* label;
  std::string text;
};

void PrintTo(const MisquotedCase& c, std::ostream* os) {
  *os << c.label;
}

class UnquoteRejects : public testing::TestWithParam<MisquotedCase> {};

TEST_P(UnquoteRejects, TextTheQuotedFormNeverWrites) {
  const testsupport::Unquoted back = testsupport::unquote(GetParam().text);
  EXPECT_FALSE(back.ok()) << "read back as " << quote(back.bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Inverse, UnquoteRejects,
    testing::Values(
        MisquotedCase{"Empty", ""}, MisquotedCase{"LoneQuote", "\""},
        MisquotedCase{"Unquoted", "abc"}, MisquotedCase{"Unclosed", R"("abc)"},
        MisquotedCase{"RawQuote", R"("a"b")"}, MisquotedCase{"BackslashAtEnd", R"("a\")"},
        // Raw characters that are not printable, or bytes that are not UTF-8.
        MisquotedCase{"RawTab", "\"\t\""}, MisquotedCase{"RawDelete", "\"\x7f\""},
        MisquotedCase{"RawNoBreakSpace", "\"\xc2\xa0\""},
        MisquotedCase{"RawInvalidByte", "\"\xff\""}, MisquotedCase{"RawLeadCutShort", "\"\xc3\""},
        // \x where another form applies.
        MisquotedCase{"HexForLetter", R"("\x41")"}, MisquotedCase{"HexForTab", R"("\x09")"},
        MisquotedCase{"HexForQuote", R"("\x22")"},
        MisquotedCase{"HexForValidCharacter", R"("\xc3\xa9")"},
        // Escapes written wrong.
        MisquotedCase{"UpperCaseHex", R"("\x1B")"}, MisquotedCase{"HexCutShort", R"("\x1")"},
        MisquotedCase{"UnknownEscape", R"("\q")"}, MisquotedCase{"UpperCaseU", R"("\u00A0")"},
        // \u and \U outside their ranges, or for a printable character.
        MisquotedCase{"ShortFormForAscii", R"("\u0041")"},
        MisquotedCase{"ShortFormForPrintable", R"("\u00e9")"},
        MisquotedCase{"ShortFormForSurrogate", R"("\ud800")"},
        MisquotedCase{"LongFormBelowTheAstralPlanes", R"("\U0000ffff")"},
        MisquotedCase{"LongFormAboveTheLastCodePoint", R"("\U00110000")"},
        MisquotedCase{"LongFormForPrintable", R"("\U0001f600")"}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace quiz
