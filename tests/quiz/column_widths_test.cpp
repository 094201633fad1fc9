// How many columns text takes on a terminal, against ICU's general categories and East Asian
// widths as an independent reading of the same Unicode version; and listings of random texts,
// measured by that reading, that keep within their width.
#include <unicode/uchar.h>
#include <unicode/uversion.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "quiz/internal/columns.hpp"
#include "quiz/options.hpp"
#include "quiz/output.hpp"
#include "quiz/settings.hpp"
#include "tests/support/utf8.hpp"

namespace quiz {
namespace {

// 0 for a nonspacing or enclosing mark or a format character, 2 for an East Asian wide or
// fullwidth character, else 1: what ICU says a terminal gives the character.
std::size_t columnsByIcu(UChar32 c) {
  switch (u_charType(c)) {
    case U_NON_SPACING_MARK:
    case U_ENCLOSING_MARK:
    case U_FORMAT_CHAR:
      return 0;
    default:
      break;
  }
  switch (u_getIntPropertyValue(c, UCHAR_EAST_ASIAN_WIDTH)) {
    case U_EA_WIDE:
    case U_EA_FULLWIDTH:
      return 2;
    default:
      return 1;
  }
}

// The columns of a line as a terminal shows it, by ICU: a tab moves to the next multiple of 8.
std::size_t lineColumnsByIcu(std::string_view line) {
  std::size_t columns = 0;
  while (!line.empty()) {
    const testsupport::Utf8Char next = testsupport::decodeUtf8(line);
    if (next.length == 0) {
      ADD_FAILURE() << "the listing holds a byte that is not UTF-8";
      return columns;
    }
    columns = next.codePoint == '\t' ? (columns / 8 + 1) * 8
                                     : columns + columnsByIcu(static_cast<UChar32>(next.codePoint));
    line.remove_prefix(next.length);
  }
  return columns;
}

TEST(ColumnWidths, OracleSpeaksTheSameUnicodeVersion) {
  EXPECT_STREQ(U_UNICODE_VERSION, "15.0") << "compare against ICU built for the table's version";
}

TEST(ColumnWidths, AgreeWithIcuOnEveryCodePoint) {
  int disagreements = 0;
  for (UChar32 c = 0; c <= 0x10FFFF; ++c) {
    const std::size_t columns = internal::columnsOf(static_cast<char32_t>(c));
    if (columns != columnsByIcu(c)) {
      ADD_FAILURE() << "U+" << std::hex << c << ": " << columns << " columns, ICU says "
                    << columnsByIcu(c);
      if (++disagreements == 20)
        return;
    }
  }
}

TEST(ColumnWidths, OfTextAddUpItsCharacters) {
  struct Case {
    std::string_view text;
    std::size_t columns;
  };
  const Case cases[] = {
      {"", 0},
      {"plain ASCII", 11},
      {"\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e", 6},  // 日本語
      {"\xef\xbc\xa1\xef\xbc\xa2", 4},              // fullwidth A B
      {"\xf0\x9f\x98\x80", 2},                      // an emoji
      {"cafe\xcc\x81", 4},                          // e and a combining acute
      {"a\xe2\x83\x9d", 1},                         // an enclosing circle
      {"zero\xe2\x80\x8bwidth", 9},                 // a zero width space
      {"\xe2\x80\xae", 0},                          // a bidi override
      {"\x80", 1},                                  // a stray continuation byte
      {"\xe6\x97", 2},                              // a sequence cut short
      {"\xc3\xa9t\xc3\xa9", 3},                     // été, precomposed
      {"\xe3\x81\x8b\xe3\x82\x99", 2},              // か and a combining mark
  };
  for (const Case& c : cases)
    EXPECT_EQ(internal::columnsOf(c.text), c.columns) << testing::PrintToString(c.text);
}

// Words a listing may hold: ASCII, wide, fullwidth, with combining marks, with zero-width
// characters, and some wider than any width below.
const std::vector<std::string> kWords = {
    "a",
    "files",
    "configuration",
    "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e",              // 日本語
    "\xe6\x96\x87\xe5\xad\x97",                          // 文字
    "\xef\xbc\xa1\xef\xbc\xa2\xef\xbc\xa3",              // fullwidth ABC
    "\xf0\x9f\x98\x80\xf0\x9f\x98\x80",                  // two emoji
    "cafe\xcc\x81",                                      // café, decomposed
    "a\xcc\x81\xcc\x82\xcc\x83\xcc\x84",                 // a with four marks
    "zero\xe2\x80\x8bwidth",                             // a zero width space
    "\xe3\x81\x8b\xe3\x82\x99\xe3\x81\x8b\xe3\x82\x99",  // がが, decomposed
    "\xe8\xa8\xad\xe5\xae\x9a\xe3\x83\x95\xe3\x82\xa1\xe3\x82\xa4\xe3\x83\xab\xe3\x81\xae"
    "\xe5\xa0\xb4\xe6\x89\x80\xe3\x82\x92\xe7\xa4\xba\xe3\x81\x99",  // 16 wide characters
    "supercalifragilisticexpialidocious-and-more",
};

std::string randomText(std::mt19937& random, std::size_t words) {
  std::uniform_int_distribution<std::size_t> pick(0, kWords.size() - 1);
  std::string text;
  for (std::size_t at = 0; at < words; ++at)
    text.append(at == 0 ? "" : " ").append(kWords[pick(random)]);
  return text;
}

// A random listing: a description, options with usage texts of random words, sometimes a
// positional with a wide name, in either style, wrapped at a random width.
std::string randomListing(std::mt19937& random, std::size_t& width) {
  const auto below = [&](std::size_t bound) {
    return std::uniform_int_distribution<std::size_t>(0, bound - 1)(random);
  };
  width = 26 + below(55);
  const std::string description = randomText(random, 1 + below(20));
  Settings settings{.description = description, .wrap = Wrap::atWidth, .width = width};
  if (below(2) == 0)
    settings.style = Style::gnu;
  OptionSet options(settings);
  const std::size_t count = 1 + below(6);
  std::vector<std::string> usages;
  usages.reserve(count + 1);
  for (std::size_t at = 0; at < count; ++at) {
    usages.push_back(randomText(random, below(25)));
    const std::string name = std::string("opt").append(1, static_cast<char>('a' + at));
    if (below(2) == 0)
      options.declare<IntegerKind>(name, static_cast<int>(below(3)), Usage(usages.back()));
    else
      options.declare<BooleanKind>(name, false, Usage(usages.back()));
  }
  if (below(3) == 0) {
    usages.push_back(randomText(random, below(25)));
    options.declarePositional<StringKind>("\xe5\x87\xba\xe5\x8a\x9b", "", Usage(usages.back()),
                                          Presence::optional);  // 出力
  }
  StringSink sink;
  options.writeListing(sink, "prog");
  return sink.take();
}

// The text a line holds after its indent or its entry's head: what follows the last tab or run
// of two spaces, which no text above holds.
std::string_view wrappedPart(std::string_view line) {
  const std::size_t tab = line.rfind('\t');
  const std::size_t spaces = line.rfind("  ");
  std::size_t start = 0;
  if (tab != std::string_view::npos)
    start = tab + 1;
  if (spaces != std::string_view::npos && spaces + 2 > start)
    start = spaces + 2;
  line.remove_prefix(start);
  return line.substr(line.find_first_not_of(' ') == std::string_view::npos
                         ? line.size()
                         : line.find_first_not_of(' '));
}

TEST(RandomListings, KeepWithinTheirWidthUnlessAWordAloneIsWider) {
  std::mt19937 random(20261218);
  for (int listing = 0; listing < 600; ++listing) {
    std::size_t width = 0;
    const std::string text = randomListing(random, width);
    // The usage line is never wrapped: it is the command line to type.
    std::string_view rest = std::string_view(text).substr(text.find('\n') + 1);
    for (std::size_t end = rest.find('\n'); end != std::string_view::npos; end = rest.find('\n')) {
      const std::string_view line = rest.substr(0, end);
      rest.remove_prefix(end + 1);
      if (lineColumnsByIcu(line) > width) {
        EXPECT_EQ(wrappedPart(line).find(' '), std::string_view::npos)
            << "listing " << listing << ", width " << width << ": a line of "
            << lineColumnsByIcu(line) << " columns holds more than one word:\n"
            << line << "\nin\n"
            << text;
      }
    }
  }
}

}  // namespace
}  // namespace quiz
