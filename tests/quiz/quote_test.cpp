// The quoted form used for values in diagnostics and string defaults in the usage listing.
#include "quiz/quote.hpp"

#include <gtest/gtest.h>

#include <optional>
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

// Reverses the quoted form; nullopt for text the quoted form can never produce.
std::optional<std::string> unquote(std::string_view q) {
  if (q.size() < 2 || q.front() != '"' || q.back() != '"')
    return std::nullopt;
  q = q.substr(1, q.size() - 2);
  std::string out;
  auto hex = [&](std::size_t at, std::size_t digits) -> std::optional<unsigned long> {
    if (at + digits > q.size())
      return std::nullopt;
    return std::stoul(std::string(q.substr(at, digits)), nullptr, 16);
  };
  auto appendUtf8 = [&](unsigned long c) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  };
  for (std::size_t i = 0; i < q.size(); ++i) {
    if (q[i] == '"')
      return std::nullopt;
    if (q[i] != '\\') {
      out += q[i];
      continue;
    }
    if (++i == q.size())
      return std::nullopt;
    const std::string simple = "abfnrtv\"\\";
    const std::string meaning = "\a\b\f\n\r\t\v\"\\";
    if (auto at = simple.find(q[i]); at != std::string::npos) {
      out += meaning[at];
      continue;
    }
    std::size_t digits = q[i] == 'x' ? 2 : q[i] == 'u' ? 4 : q[i] == 'U' ? 8 : 0;
    std::optional<unsigned long> value = digits ? hex(i + 1, digits) : std::nullopt;
    if (!value)
      return std::nullopt;
    if (q[i] == 'x') {
      out += static_cast<char>(*value);
    } else {
      appendUtf8(*value);
    }
    i += digits;
  }
  return out;
}

void expectRoundTrip(const std::string& text) {
  std::optional<std::string> back = unquote(quote(text));
  ASSERT_TRUE(back.has_value()) << quote(text);
  ASSERT_EQ(*back, text) << quote(text);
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
    std::string text;
    if (c < 0x80) {
      text = {static_cast<char>(c)};
    } else if (c < 0x800) {
      text = {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
    } else if (c < 0x10000) {
      text = {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
              static_cast<char>(0x80 | (c & 0x3F))};
    } else {
      text = {static_cast<char>(0xF0 | (c >> 18)), static_cast<char>(0x80 | ((c >> 12) & 0x3F)),
              static_cast<char>(0x80 | ((c >> 6) & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
    }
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

}  // namespace
}  // namespace quiz
