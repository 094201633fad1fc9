// Suggestions for unknown option names: the edit distance, the names judged near, and the
// "did you mean" text. The expected suggestions are a person's judgement of real slips.
#include "quiz/internal/suggest.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace quiz::internal {
namespace {

using Names = std::vector<std::string_view>;

// The distance as defined: the last bytes matched or replaced, one deleted, one inserted, or the
// last two swapped. Exponential, so for short strings only.
std::size_t distanceByDefinition(std::string_view a, std::string_view b) {
  if (a.empty() || b.empty())
    return std::max(a.size(), b.size());
  const std::string_view a1 = a.substr(0, a.size() - 1);
  const std::string_view b1 = b.substr(0, b.size() - 1);
  std::size_t best = std::min({distanceByDefinition(a1, b) + 1, distanceByDefinition(a, b1) + 1,
                               distanceByDefinition(a1, b1) + (a.back() == b.back() ? 0 : 1)});
  if (a.size() > 1 && b.size() > 1 && a.back() == b[b.size() - 2] && a[a.size() - 2] == b.back())
    best = std::min(best,
                    distanceByDefinition(a.substr(0, a.size() - 2), b.substr(0, b.size() - 2)) + 1);
  return best;
}

struct DistanceCase {
  std::string_view a;
  std::string_view b;
  std::size_t expected;
};

TEST(EditDistanceTest, KnownPairs) {
  const DistanceCase cases[] = {
      {"", "", 0},
      {"", "abc", 3},
      {"abc", "", 3},
      {"ab", "ba", 1},             // a swap is one edit
      {"ca", "abc", 3},            // no byte is edited twice: not 2 (swap, then insert between)
      {"kitten", "sitting", 3},    // two replaced, one inserted
      {"Version", "version", 1},   // a case slip is an ordinary edit
      {"abcdef", "badcfe", 3},     // three swaps
      {"caf\xc3\xa9", "cafe", 2},  // on bytes: é is two
  };
  for (const DistanceCase& c : cases) {
    EXPECT_EQ(editDistance(c.a, c.b), c.expected) << '"' << c.a << "\" to \"" << c.b << '"';
    EXPECT_EQ(editDistance(c.b, c.a), c.expected) << '"' << c.b << "\" to \"" << c.a << '"';
  }
}

std::string randomText(std::mt19937& random) {
  // Three letters, so that repeats and swappable pairs are common.
  std::uniform_int_distribution<std::size_t> length(0, 6);
  std::uniform_int_distribution<int> letter('a', 'c');
  std::string text(length(random), ' ');
  for (char& c : text)
    c = static_cast<char>(letter(random));
  return text;
}

TEST(EditDistanceTest, AgreesWithTheDefinitionOnShortStrings) {
  std::mt19937 random(20240531);
  for (int i = 0; i < 2000; ++i) {
    const std::string a = randomText(random);
    const std::string b = randomText(random);
    ASSERT_EQ(editDistance(a, b), distanceByDefinition(a, b)) << '"' << a << "\" to \"" << b << '"';
  }
}

struct NearestCase {
  std::string_view typed;
  Names expected;
  Names names;
};

void PrintTo(const NearestCase& c, std::ostream* os) {
  *os << '"' << c.typed << '"';
}

class NearestNamesTest : public testing::TestWithParam<NearestCase> {};

TEST_P(NearestNamesTest, SuggestsWhatAPersonWould) {
  const NearestCase& c = GetParam();
  EXPECT_EQ(nearestNames(c.typed, c.names), c.expected);
}

// The names of a tool with a few long options and a few short ones.
const Names kTool = {"a",
                     "b",
                     "c",
                     "color",
                     "dry-run",
                     "files-with-matches",
                     "files-without-match",
                     "help",
                     "max-count",
                     "max-size",
                     "o",
                     "output",
                     "q",
                     "quality",
                     "quiet",
                     "recursive",
                     "v",
                     "verbose",
                     "version"};

// Real slips of long options. Each is one or two edits from what was meant, and none comes within
// the cut-off of another of the tool's names.
INSTANTIATE_TEST_SUITE_P(
    RealTypos, NearestNamesTest,
    testing::Values(NearestCase{"qualty", {"quality"}, kTool},      // byte left out
                    NearestCase{"qualiti", {"quality"}, kTool},     // byte replaced
                    NearestCase{"verison", {"version"}, kTool},     // bytes swapped
                    NearestCase{"verbsoe", {"verbose"}, kTool},     // swapped, not near version
                    NearestCase{"ouptut", {"output"}, kTool},       // swapped
                    NearestCase{"ouput", {"output"}, kTool},        // left out
                    NearestCase{"recursve", {"recursive"}, kTool},  // left out
                    NearestCase{"dry-rn", {"dry-run"}, kTool},      // left out
                    NearestCase{"dryrun", {"dry-run"}, kTool},      // hyphen left out
                    NearestCase{"colour", {"color"}, kTool},        // the other spelling
                    NearestCase{"colr", {"color"}, kTool},          // four bytes: one edit
                    NearestCase{"hlep", {"help"}, kTool},           // swapped, four bytes
                    NearestCase{"qiuet", {"quiet"}, kTool},         // swapped
                    NearestCase{"quit", {"quiet"}, kTool},          // left out, four bytes
                    NearestCase{"max-szie", {"max-size"}, kTool},   // swapped, not max-count
                    // The two that differ in the middle: the nearer one only.
                    NearestCase{"files-without-matches", {"files-without-match"}, kTool},
                    NearestCase{"files-with-match", {"files-with-matches"}, kTool},
                    // Two edits from each: both, in byte order.
                    NearestCase{"quilty", {"quality", "quiet"}, kTool},
                    // Case is not cheaper: the slip is one edit, all capitals are many.
                    NearestCase{"Version", {"version"}, kTool}, NearestCase{"VERSION", {}, kTool},
                    // One byte typed: no other one-letter name is suggested.
                    NearestCase{"x", {}, kTool}, NearestCase{"V", {}, kTool},
                    // Two bytes among one-letter names: the one that is kept.
                    NearestCase{"vv", {"v"}, kTool}, NearestCase{"qu", {"q"}, kTool},
                    // A beginning of one name only: that name, however much is left off.
                    NearestCase{"verb", {"verbose"}, kTool},
                    NearestCase{"recur", {"recursive"}, kTool},
                    NearestCase{"dry", {"dry-run"}, kTool},
                    NearestCase{"files-witho", {"files-without-match"}, kTool},
                    // A beginning of several: nothing, none being near otherwise.
                    NearestCase{"ver", {}, kTool}, NearestCase{"max", {}, kTool},
                    NearestCase{"files-with", {}, kTool},
                    // Nothing like any name.
                    NearestCase{"zzzzzz", {}, kTool}, NearestCase{"", {}, kTool}));

// The cut-off at each step of its growth: the most edits allowed for the typed length, and one
// more. The names are unlike the typed ones except where edited.
INSTANTIATE_TEST_SUITE_P(
    CutOff, NearestNamesTest,
    testing::Values(NearestCase{"a", {}, {"b"}},                             // 1 byte: none
                    NearestCase{"ab", {"xb"}, {"xb"}},                       // 2 bytes: 1
                    NearestCase{"abcd", {"xbcd"}, {"xbcd"}},                 // 4 bytes: 1
                    NearestCase{"abcd", {}, {"abxy"}},                       //          not 2
                    NearestCase{"abcde", {"abxye"}, {"abxye"}},              // 5 bytes: 2
                    NearestCase{"abcde", {}, {"xyzde"}},                     //          not 3
                    NearestCase{"abcdefgh", {"abxyefgh"}, {"abxyefgh"}},     // 8 bytes: 2
                    NearestCase{"abcdefgh", {}, {"abxyzfgh"}},               //          not 3
                    NearestCase{"abcdefghi", {"abxyzfghi"}, {"abxyzfghi"}},  // 9 bytes: 3
                    NearestCase{"abcdefghi", {}, {"wxyzefghi"}},             //          not 4
                    NearestCase{"abcdefghijk", {}, {"wxyzefghijk"}},  // 11 bytes: still not 4
                    // Length differences count as edits, inserted at both ends.
                    NearestCase{"abcdefghi", {"xabcdefghijk"}, {"xabcdefghijk"}},
                    NearestCase{"abcdefghi", {}, {"xyabcdefghijk"}},
                    NearestCase{"abcdefghijkl", {"abcdefgh"}, {"abcdefgh"}},  // 12 bytes: 4
                    NearestCase{"abcdefghijkl", {}, {"abcdefg"}}));

// Ties, duplicates, the typed name itself, and a beginning against a typo.
INSTANTIATE_TEST_SUITE_P(
    Rules, NearestNamesTest,
    testing::Values(
        // Every name at the least distance, in byte order.
        NearestCase{"abc", {"ab", "abcd", "ac", "bc"}, {"bc", "xyz", "abcd", "ac", "ab"}},
        // Byte order is unsigned: a byte above 0x7f sorts after the ASCII letters.
        NearestCase{"abc", {"abz", "ab\xc3"}, {"ab\xc3", "abz"}},
        // Capitals sort first; a case slip ties with a byte inserted.
        NearestCase{"Color", {"Colour", "color"}, {"color", "Colour"}},
        // A nearer name hides farther ones.
        NearestCase{"colour", {"color"}, {"colors", "color"}},
        // A name listed twice is suggested once, and still a beginning of one name only.
        NearestCase{"qualty", {"quality"}, {"quality", "q", "quality"}},
        NearestCase{"verb", {"verbose"}, {"verbose", "verbose", "version"}},
        // The typed name itself is never suggested, only others near it.
        NearestCase{"color", {"colour"}, {"color", "colour"}}, NearestCase{"color", {}, {"color"}},
        // A beginning ranks as one edit: it ties with a one-byte slip.
        NearestCase{"force", {"force-overwrite", "forge"}, {"forge", "force-overwrite"}},
        // It counts even where the cut-off is 0.
        NearestCase{"x", {"xml"}, {"a", "b", "xml"}},
        // An empty name begins every name but is near none.
        NearestCase{"", {}, {"output"}},
        // No names at all.
        NearestCase{"output", {}, {}}));

std::string lettersOf(std::size_t length) {
  std::string text(length, ' ');
  for (std::size_t i = 0; i < length; ++i)
    text[i] = static_cast<char>('a' + (i * 7) % 26);
  return text;
}

TEST(NearestNamesLongTest, VeryLongTypedNameAmongShortNames) {
  const std::string typed(1'000'000, 'q');
  EXPECT_EQ(nearestNames(typed, kTool), Names{});
}

TEST(NearestNamesLongTest, VeryLongNamesAreComparedWhole) {
  const std::string meant = lettersOf(2000);
  std::string typed = meant;
  std::swap(typed[1000], typed[1001]);
  const std::string longer = meant + "!";  // two edits from typed, one more than meant
  const std::string prefix = typed.substr(0, 1999);
  const Names names = {longer, meant, prefix};
  const Names expected = {meant, prefix};
  EXPECT_EQ(nearestNames(typed, names), expected);
}

struct DidYouMeanCase {
  Names nearest;
  Style style;
  std::string_view expected;
};

void PrintTo(const DidYouMeanCase& c, std::ostream* os) {
  *os << '"' << c.expected << '"';
}

class DidYouMeanTest : public testing::TestWithParam<DidYouMeanCase> {};

TEST_P(DidYouMeanTest, ListsTheNamesWithTheirDashes) {
  EXPECT_EQ(didYouMean(GetParam().nearest, GetParam().style), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, DidYouMeanTest,
    testing::Values(
        DidYouMeanCase{{}, Style::gnu, ""}, DidYouMeanCase{{}, Style::singleDash, ""},
        DidYouMeanCase{{"quality"}, Style::gnu, "; did you mean --quality?"},
        DidYouMeanCase{{"quality", "quiet"}, Style::gnu, "; did you mean --quality or --quiet?"},
        DidYouMeanCase{{"a", "b", "c"}, Style::gnu, "; did you mean -a, -b or -c?"},
        DidYouMeanCase{{"o", "out", "output"}, Style::gnu, "; did you mean -o, --out or --output?"},
        DidYouMeanCase{{"quality"}, Style::singleDash, "; did you mean -quality?"},
        DidYouMeanCase{
            {"a", "bb", "c", "dd"}, Style::singleDash, "; did you mean -a, -bb, -c or -dd?"}));

}  // namespace
}  // namespace quiz::internal
