// The listing of a set that uses settings, compared byte for byte with listings written out by
// hand: synopsis and description, declared positionals, aliases, placeholders, required options,
// declaration order, groups, and wrapping at a given width or at a terminal's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "quiz/commands.hpp"
#include "quiz/options.hpp"
#include "quiz/output.hpp"
#include "quiz/settings.hpp"
#include "tests/support/capturing_sink.hpp"

namespace quiz {
namespace {

// The program name is fixed as prog, so expected texts start with it. The string sink is not a
// terminal, so a set that wraps at the terminal's width comes out unwrapped here.
std::string listing(const OptionSet& options) {
  StringSink sink;
  options.writeUsage(sink, "prog");
  return sink.take();
}

// Settings stand apart from the declarations because a set takes them when it is constructed. The
// declare member is a plain function pointer, so a lambda given for it cannot capture anything.
struct ListingCase {
  std::string label;
  Settings settings;
  void (*declare)(OptionSet&);
  std::string expected;
};

// Without this overload GoogleTest would print the case in a generic form; the label says which
// case failed.
void PrintTo(const ListingCase& c, std::ostream* out) {
  *out << c.label;
}

class Listing : public testing::TestWithParam<ListingCase> {};

// Names each case of a table after its label, in test names and in messages.
constexpr auto byLabel = [](const auto& info) { return info.param.label; };

// Settings go in first, then the declarations, and the whole listing is compared, so a stray blank
// line or heading fails as well.
TEST_P(Listing, IsWrittenAsSpecified) {
  OptionSet options(GetParam().settings);
  GetParam().declare(options);
  EXPECT_EQ(listing(options), GetParam().expected);
}

// One set that shows alias, placeholder and required mark together. Entries sort by the declared
// name, not by the name shown first: "-n, -line-number" comes before -max because line-number
// does, although n would come after max.
void declareSearchOptions(OptionSet& o) {
  o.declare<IntegerKind>("line-number", 0, Usage("prefix lines with their number"));
  // The one-letter alias is listed before the longer declared name.
  o.addAlias("line-number", "n");
  o.declare<IntegerKind>("max", 0, Usage("stop after N lines"));
  // The placeholder takes the place of the word int in the entry's head.
  o.setPlaceholder("max", "N");
  o.declare<StringKind>("e", "x", Usage("the pattern"));
  // A required option shows (required) and not its default, so the "x" given above does not
  // appear.
  o.require("e");
  o.declare<BooleanKind>("verbose", false, Usage("say more"));
  o.setPlaceholder("verbose", "IGNORED");  // a boolean takes no value to show
}

INSTANTIATE_TEST_SUITE_P(
    Table, Listing,
    testing::Values(
        ListingCase{"aliases_placeholders_required", Settings{}, declareSearchOptions,
                    "Usage of prog:\n"
                    "  -e string\n    \tthe pattern (required)\n"
                    "  -n, -line-number int\n    \tprefix lines with their number\n"
                    "  -max N\n    \tstop after N lines\n"
                    "  -verbose\n    \tsay more\n"},
        ListingCase{"declaration_order", Settings{.order = ListingOrder::byDeclaration},
                    [](OptionSet& o) {
                      // The names are declared out of byte order, so b before a in the result can
                      // only come from the declaration order. The empty default of b shows
                      // nothing, while 3 and true are shown.
                      o.declare<StringKind>("b", "", Usage("second in bytes"));
                      o.declare<IntegerKind>("a", 3, Usage("first in bytes"));
                      o.declare<BooleanKind>("c", true, Usage("last"));
                    },
                    "Usage of prog:\n"
                    "  -b string\n    \tsecond in bytes\n"
                    "  -a int\n    \tfirst in bytes (default 3)\n"
                    "  -c\n    \tlast (default true)\n"},
        ListingCase{"groups_in_order_of_their_first_option", Settings{},
                    [](OptionSet& o) {
                      // Once a group exists, the options outside any group get the heading
                      // Options. It is not there in a plain listing of ungrouped options.
                      o.declare<BooleanKind>("verbose", false, Usage("say more"));
                      o.declare<BooleanKind>("w", false, Usage("whole words"));
                      // w is the first option of Matching and is declared before max, so Matching
                      // precedes Output. Inside the group the order is still by name, which puts
                      // the later i ahead of w.
                      o.setGroup("w", "Matching");
                      o.declare<IntegerKind>("max", 0, Usage("at most"));
                      o.setGroup("max", "Output");
                      o.declare<BooleanKind>("i", false, Usage("ignore case"));
                      o.setGroup("i", "Matching");
                      o.addAlias("i", "ignore-case");
                    },
                    "Usage of prog:\n"
                    "\nOptions:\n"
                    "  -verbose\n    \tsay more\n"
                    "\nMatching:\n"
                    "  -i, -ignore-case\n    \tignore case\n"
                    "  -w\n    \twhole words\n"
                    "\nOutput:\n"
                    "  -max int\n    \tat most\n"},
        ListingCase{"groups_only", Settings{.order = ListingOrder::byDeclaration},
                    [](OptionSet& o) {
                      // With no option left outside a group, the Options heading is not written at
                      // all. Declaration order keeps z before a inside the one group.
                      o.declare<BooleanKind>("z", false, Usage("zed"));
                      o.setGroup("z", "Last");
                      o.declare<BooleanKind>("a", false, Usage("ay"));
                      o.setGroup("a", "Last");
                    },
                    "Usage of prog:\n"
                    "\nLast:\n"
                    "  -z\n    \tzed\n"
                    "  -a\n    \tay\n"},
        ListingCase{
            "positionals_make_the_synopsis", Settings{},
            [](OptionSet& o) {
              // Declared positionals change the header from "Usage of prog:" to a synopsis and add
              // the Arguments section. They also bring in the Options heading, although no group
              // is set.
              o.declare<BooleanKind>("i", false, Usage("ignore case"));
              // A required positional stands bare in the synopsis, an optional one in brackets,
              // and a variadic one carries three dots. In the Arguments section the brackets are
              // left off.
              o.declarePositional<StringKind>("PATTERN", "", Usage("what to find"),
                                              Presence::required);
              o.declarePositional<IntegerKind>("COUNT", 1, Usage("how many"), Presence::optional);
              o.declareVariadic<StringKind>("FILE", Usage("where to look"), Presence::optional);
            },
            "Usage: prog [options] PATTERN [COUNT] [FILE...]\n"
            "\nArguments:\n"
            "  PATTERN\n    \twhat to find\n"
            "  COUNT\n    \thow many (default 1)\n"
            "  FILE...\n    \twhere to look\n"
            "\nOptions:\n"
            "  -i\n    \tignore case\n"},
        ListingCase{"required_variadic_in_synopsis", Settings{},
                    [](OptionSet& o) {
                      // The synopsis says [options] even though this set declares none, and the
                      // Options section is then left out.
                      o.declareVariadic<StringKind>("FILE", Usage("files"), Presence::required);
                    },
                    "Usage: prog [options] FILE...\n"
                    "\nArguments:\n"
                    "  FILE...\n    \tfiles\n"},
        ListingCase{
            "description_synopsis_and_wrapping",
            Settings{.description = "Search each FILE for lines that hold PATTERN, and print them.",
                     .synopsis = "[options] PATTERN [FILE...]",
                     .wrap = Wrap::atWidth,
                     .width = 30},
            [](OptionSet& o) {
              // The indent of four spaces and a tab reaches column 8, so a width of 30 leaves 22
              // columns for usage text. "matching line (default" fills those 22 exactly, which
              // pushes "2)" to the next line: the default is wrapped along with the text. The
              // description has no indent and uses the full 30, where "Search each FILE for lines"
              // takes 26 and " that" would make 31.
              o.declare<IntegerKind>("context", 2,
                                     Usage("print NUM lines of context around each matching line"));
              o.setPlaceholder("context", "NUM");
            },
            "Usage: prog [options] PATTERN [FILE...]\n"
            "\nSearch each FILE for lines\nthat hold PATTERN, and print\nthem.\n"
            "\nOptions:\n"
            "  -context NUM\n"
            "    \tprint NUM lines of\n    \tcontext around each\n"
            "    \tmatching line (default\n    \t2)\n"},
        ListingCase{"every_line_of_a_usage_is_indented",
                    Settings{.order = ListingOrder::byDeclaration},
                    [](OptionSet& o) {
                      // Without wrapping, a later line keeps its own leading spaces after the
                      // indent, and the empty line between gets the indent too.
                      o.declare<BooleanKind>("x", false, Usage("first line\n\n  third line"));
                    },
                    "Usage of prog:\n  -x\n    \tfirst line\n    \t\n    \t  third line\n"},
        ListingCase{"wrapping_keeps_line_breaks_and_long_words",
                    Settings{.wrap = Wrap::atWidth, .width = 12},
                    [](OptionSet& o) {
                      // A width of 12 leaves 4 columns. The long word does not fit but is not
                      // broken: it stands alone on its line and runs over. The two spaces after
                      // "a" vanish where the line is broken, and the line break before "next" is
                      // kept.
                      o.declare<BooleanKind>("x", false,
                                             Usage("a  supercalifragilistic word\nnext"));
                    },
                    "Usage of prog:\n"
                    "  -x\n    \ta\n    \tsupercalifragilistic\n    \tword\n    \tnext\n"},
        ListingCase{"wrapping_counts_code_points", Settings{.wrap = Wrap::atWidth, .width = 18},
                    [](OptionSet& o) {
                      // A width of 18 leaves 10 columns. Two words take 3 + 1 + 3 = 7 columns and
                      // a third would make 11, so two go on a line. Counted in bytes, two words
                      // would be 5 + 1 + 5 = 11 and each would stand alone.
                      o.declare<BooleanKind>("x", false,
                                             Usage("\xc3\xa9t\xc3\xa9 \xc3\xa9t\xc3\xa9 "
                                                   "\xc3\xa9t\xc3\xa9 \xc3\xa9t\xc3\xa9"));
                    },
                    "Usage of prog:\n  -x\n"
                    "    \t\xc3\xa9t\xc3\xa9 \xc3\xa9t\xc3\xa9\n"
                    "    \t\xc3\xa9t\xc3\xa9 \xc3\xa9t\xc3\xa9\n"},
        // A stray continuation byte takes the column of the replacement a terminal shows.
        ListingCase{"wrapping_keeps_a_stray_byte_on_its_line",
                    Settings{.wrap = Wrap::atWidth, .width = 20},
                    [](OptionSet& o) {
                      // A width of 20 leaves 12 columns. The stray byte counts as 1, so the first
                      // line is 1 + 1 + 5 + 1 + 1 = 9 columns, and adding " stray" would make 15.
                      o.declare<BooleanKind>("x", false, Usage("\x80 after a stray byte"));
                    },
                    "Usage of prog:\n  -x\n    \t\x80 after a\n    \tstray byte\n"},
        // A lone combining mark takes no column, yet it is a word on the line all the same.
        ListingCase{"wrapping_keeps_a_word_of_no_columns_on_its_line",
                    Settings{.wrap = Wrap::atWidth, .width = 20},
                    [](OptionSet& o) {
                      // The mark counts 0, but the space after it counts, so "after a" brings the
                      // line to 8 columns and " lone" would bring it to 13, one over the 12
                      // available. Were the mark not treated as a word, its space would not count,
                      // and "after a lone" would fit in 12.
                      o.declare<BooleanKind>("x", false, Usage("\xcc\x81 after a lone mark"));
                    },
                    "Usage of prog:\n  -x\n    \t\xcc\x81 after a\n    \tlone mark\n"},
        // Wide characters take two columns each: three words of three fill 20.
        ListingCase{"wrapping_counts_wide_characters_twice",
                    Settings{.description = "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e "
                                            "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e "
                                            "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e "
                                            "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e",
                             .wrap = Wrap::atWidth,
                             .width = 20},
                    [](OptionSet&) {},
                    "Usage of prog:\n\n"
                    "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e \xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e "
                    "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\n"
                    "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\n"},
        // Combining marks take no column: three words of three columns fit in 12.
        ListingCase{"wrapping_counts_no_column_for_combining_marks",
                    Settings{.wrap = Wrap::atWidth, .width = 20},
                    [](OptionSet& o) {
                      // The usage text has 20 - 8 = 12 columns. Three words with their spaces take
                      // 3 + 1 + 3 + 1 + 3 = 11, and " end" would make 15. Counting code points
                      // would give 6 a word and break after the first.
                      o.declare<BooleanKind>("x", false,
                                             Usage("x\xcc\x81y\xcc\x81z\xcc\x81 "
                                                   "x\xcc\x81y\xcc\x81z\xcc\x81 "
                                                   "x\xcc\x81y\xcc\x81z\xcc\x81 end"));
                    },
                    "Usage of prog:\n  -x\n"
                    "    \tx\xcc\x81y\xcc\x81z\xcc\x81 x\xcc\x81y\xcc\x81z\xcc\x81 "
                    "x\xcc\x81y\xcc\x81z\xcc\x81\n"
                    "    \tend\n"},
        ListingCase{"width_zero_is_unwrapped", Settings{.wrap = Wrap::atWidth, .width = 0},
                    [](OptionSet& o) {
                      // A width of 0 means no limit, not a line for every word, even though
                      // wrapping is switched on.
                      o.declare<BooleanKind>("x", false, Usage("a b c d e f g h i j k l m n"));
                    },
                    "Usage of prog:\n  -x\n    \ta b c d e f g h i j k l m n\n"}));

// Settings{} is no setting: the listing is the one of a set made without settings, multi-line
// usage texts included.
TEST(ListingWithDefaultSettings, IsTheListingWithoutSettings) {
  // Both sets go through the same declarations, so the settings argument is the only difference
  // between them.
  const auto declare = [](OptionSet& o) {
    o.declare<StringKind>("word", "foo", Usage("a string\nover two lines"));
    o.declare<IntegerKind>("numb", 42, Usage("an int"));
  };
  OptionSet plain;
  OptionSet withDefaults{Settings{}};
  declare(plain);
  declare(withDefaults);
  EXPECT_EQ(listing(withDefaults), listing(plain));
  // The two listings could agree and both be wrong, so the text itself is pinned as well. Its
  // second usage line starts at the margin, without an indent.
  EXPECT_EQ(listing(plain),
            "Usage of prog:\n  -numb int\n    \tan int (default 42)\n"
            "  -word string\n    \ta string\nover two lines (default \"foo\")\n");
}

// One piece per entry, as without settings, so that a forwarding sink shows whole entries.
TEST(ListingPieces, AreTheHeaderAndOneEntryEach) {
  // A sink that keeps each write apart. The piece is a view, so it is copied into a string before
  // write returns.
  struct Pieces final : TextSink {
    void write(std::string_view piece) override { pieces.emplace_back(piece); }
    std::vector<std::string> pieces;
  } sink;
  // The description alone is enough to bring in the Options heading. That heading is a piece of
  // its own and carries the blank line before it, so the entries that follow hold nothing but
  // their own text.
  OptionSet options{Settings{.description = "Does things."}};
  options.declare<BooleanKind>("a", false, Usage("ay"));
  options.declare<BooleanKind>("b", false, Usage("bee"));
  options.writeUsage(sink, "prog");
  EXPECT_EQ(sink.pieces,
            (std::vector<std::string>{"Usage of prog:\n", "\nDoes things.\n", "\nOptions:\n",
                                      "  -a\n    \tay\n", "  -b\n    \tbee\n"}));
}

// ---------------------------------------------------------------------------------------------
// The layout follows from the set's settings and declarations only. A set made without settings
// (or with Settings{}) keeps a usage text's later lines as given, whatever per-option settings
// or positionals it has; a call that changes another option, or nothing at all, leaves alpha's
// entry as it was.

// The piece of a listing that starts with `start`.
std::string pieceOf(const std::vector<std::string>& pieces, std::string_view start) {
  // The first match wins, so the given start has to be long enough to tell one entry from another.
  for (const std::string& piece : pieces) {
    if (piece.starts_with(start))
      return piece;
  }
  // Saying what was looked for makes the failed comparison explain itself, where an empty string
  // would only show that something differs.
  return "(no piece starts with " + std::string(start) + ")";
}

// Collects pieces through writeListing, while the helper named listing goes through writeUsage;
// the ListingNames tests below hold the two to the same output.
std::vector<std::string> listingPieces(const OptionSet& options) {
  testsupport::CapturingSink sink;
  options.writeListing(sink, "prog");
  return sink.pieces;
}

// A case gives alpha's entry as it should be after the call, so calls on alpha itself fit the same
// table. The stricter changesNothing also compares the entries around it, and is off unless a case
// sets it.
struct PerOptionCall {
  std::string label;
  void (*call)(OptionSet&);
  std::string alphaEntry;       // alpha's entry after the call
  bool changesNothing = false;  // the whole listing is as without the call
};

void PrintTo(const PerOptionCall& c, std::ostream* out) {
  *out << c.label;
}

// The two-line usage of alpha is the probe: its second line shows at once whether the listing
// began to indent later lines. The boolean quiet is there for the case that gives a placeholder to
// an option without a value.
class LayoutWithoutSettings : public testing::TestWithParam<PerOptionCall> {
 protected:
  // Static and taking the set as a parameter, because the test applies it to a baseline set and to
  // the sets under test.
  static void declare(OptionSet& o) {
    o.declare<StringKind>("alpha", "", Usage("line one\nline two"));
    o.declare<StringKind>("beta", "", Usage("b"));
    o.declare<BooleanKind>("quiet", false, Usage("say less"));
  }
};

// The second line of the usage begins at the margin. An indent of four spaces and a tab in front
// of "line two" is the change these tests watch for.
constexpr std::string_view kPlainAlpha = "  -alpha string\n    \tline one\nline two\n";

// A baseline listing is taken from a set that does not get the call. The call is then made on two
// further sets, one built without settings and one with Settings{}, and their entries are checked
// against the case.
TEST_P(LayoutWithoutSettings, KeepsLaterLinesAsGivenWhateverTheCall) {
  const PerOptionCall& c = GetParam();
  OptionSet without;
  declare(without);
  const std::vector<std::string> before = listingPieces(without);
  // If the baseline itself were off, comparing against it would prove nothing, so the test ends
  // here.
  ASSERT_EQ(pieceOf(before, "  -alpha"), kPlainAlpha);
  // Made without settings and with Settings{}: the same set.
  for (const bool withDefaults : {false, true}) {
    OptionSet with = withDefaults ? OptionSet{Settings{}} : OptionSet{};
    declare(with);
    c.call(with);
    const std::vector<std::string> after = listingPieces(with);
    // The entry is looked up by its own first line, as a call may change the head: with an alias
    // it starts with "  -a, -alpha string" and not with "  -alpha".
    const std::string alpha = pieceOf(after, c.alphaEntry.substr(0, c.alphaEntry.find('\n')));
    EXPECT_EQ(alpha, c.alphaEntry) << "Settings{}: " << withDefaults;
    // Only these cases compare the full list of pieces, which would also catch a new heading or a
    // change in beta's or quiet's entry.
    if (c.changesNothing) {
      EXPECT_EQ(after, before) << "Settings{}: " << withDefaults;
    }
  }
}

// An empty variable, placeholder or group means none, so passing one has to leave the listing as
// if the call had not been made. The later cases do change something, such as the (required) mark
// or [$ALPHA] after alpha's last line, but that addition must not bring the indent with it.
INSTANTIATE_TEST_SUITE_P(
    Table, LayoutWithoutSettings,
    testing::Values(
        // Calls that change nothing the listing shows.
        PerOptionCall{"no_variable_for_beta",
                      [](OptionSet& o) { o.setEnvironmentVariable("beta", ""); },
                      std::string(kPlainAlpha), true},
        PerOptionCall{"no_variable_for_alpha",
                      [](OptionSet& o) { o.setEnvironmentVariable("alpha", ""); },
                      std::string(kPlainAlpha), true},
        PerOptionCall{"placeholder_of_a_boolean",
                      [](OptionSet& o) { o.setPlaceholder("quiet", "WHEN"); },
                      std::string(kPlainAlpha), true},
        PerOptionCall{"empty_placeholder", [](OptionSet& o) { o.setPlaceholder("beta", ""); },
                      std::string(kPlainAlpha), true},
        PerOptionCall{"empty_group", [](OptionSet& o) { o.setGroup("beta", ""); },
                      std::string(kPlainAlpha), true},
        // Calls that change beta's entry or the listing around alpha's entry.
        PerOptionCall{"alias_for_beta", [](OptionSet& o) { o.addAlias("beta", "b"); },
                      std::string(kPlainAlpha)},
        PerOptionCall{"placeholder_for_beta",
                      [](OptionSet& o) { o.setPlaceholder("beta", "WORD"); },
                      std::string(kPlainAlpha)},
        PerOptionCall{"variable_for_beta",
                      [](OptionSet& o) { o.setEnvironmentVariable("beta", "BETA"); },
                      std::string(kPlainAlpha)},
        PerOptionCall{"beta_required", [](OptionSet& o) { o.require("beta"); },
                      std::string(kPlainAlpha)},
        PerOptionCall{"beta_in_a_group", [](OptionSet& o) { o.setGroup("beta", "More"); },
                      std::string(kPlainAlpha)},
        PerOptionCall{"alpha_in_a_group", [](OptionSet& o) { o.setGroup("alpha", "More"); },
                      std::string(kPlainAlpha)},
        PerOptionCall{"a_positional",
                      [](OptionSet& o) {
                        // A positional turns the header into a synopsis and adds headings around
                        // the options, yet the piece for alpha stays the same.
                        o.declarePositional<StringKind>("FILE", "", Usage("f"), Presence::required);
                      },
                      std::string(kPlainAlpha)},
        PerOptionCall{"a_variadic",
                      [](OptionSet& o) {
                        // The same holds for a variadic positional, which takes no default value.
                        o.declareVariadic<StringKind>("FILE", Usage("f"), Presence::optional);
                      },
                      std::string(kPlainAlpha)},
        // Calls on alpha that show in its head or after its text, and still leave its later
        // line as given.
        PerOptionCall{"alias_for_alpha", [](OptionSet& o) { o.addAlias("alpha", "a"); },
                      "  -a, -alpha string\n    \tline one\nline two\n"},
        PerOptionCall{"placeholder_for_alpha",
                      [](OptionSet& o) { o.setPlaceholder("alpha", "TEXT"); },
                      "  -alpha TEXT\n    \tline one\nline two\n"},
        PerOptionCall{"alpha_required", [](OptionSet& o) { o.require("alpha"); },
                      "  -alpha string\n    \tline one\nline two (required)\n"},
        PerOptionCall{"variable_for_alpha",
                      [](OptionSet& o) { o.setEnvironmentVariable("alpha", "ALPHA"); },
                      "  -alpha string\n    \tline one\nline two [$ALPHA]\n"}),
    byLabel);

// The case that once re-indented alpha: a call that changes nothing for beta leaves the listing
// as it was, byte for byte.
TEST(LayoutWithoutSettings, NoVariableForAnotherOptionChangesNoByte) {
  // This is a plain TEST, so the fixture's declare is out of reach and the test brings its own.
  const auto declare = [](OptionSet& o) {
    o.declare<StringKind>("alpha", "", Usage("line one\nline two"));
    o.declare<StringKind>("beta", "", Usage("b"));
  };
  OptionSet without;
  declare(without);
  OptionSet with;
  declare(with);
  // The empty name leaves beta without a variable. The call comes after the declarations because
  // it refers to beta by name.
  with.setEnvironmentVariable("beta", "");
  EXPECT_EQ(listing(with), listing(without));
  // Equality with the other set is not enough if both were indented, so the expected bytes are
  // written out too.
  EXPECT_EQ(listing(with),
            "Usage of prog:\n  -alpha string\n    \tline one\nline two\n  -beta string\n    \tb\n");
}

// Any setting that differs from Settings{}, even one the listing never shows, indents every
// line of a usage text.
struct LayoutSettingsCase {
  // The label names the one setting that differs from Settings{} in the case.
  std::string label;
  Settings settings;
};

void PrintTo(const LayoutSettingsCase& c, std::ostream* out) {
  *out << c.label;
}

class LayoutWithSettings : public testing::TestWithParam<LayoutSettingsCase> {};

// An environment in which no variable is set: it answers null for any name. It serves to make the
// environment setting differ from its default without adding anything to the listing.
const char* readNoEnvironment(const char*) {
  return nullptr;
}

// The usage text is the one kPlainAlpha shows with its second line at the margin; here that line
// gets the same indent as the first. The one expected text for the whole table shows that the
// setting has no other effect on the listing.
TEST_P(LayoutWithSettings, IndentsEveryLineOfAUsageText) {
  OptionSet options(GetParam().settings);
  options.declare<StringKind>("alpha", "", Usage("line one\nline two"));
  EXPECT_EQ(listing(options), "Usage of prog:\n  -alpha string\n    \tline one\n    \tline two\n");
}

// A width of 40 without a wrap mode does not join or break lines, and a version option named
// without a version adds no entry. Both still count as a setting and so switch the layout.
INSTANTIATE_TEST_SUITE_P(
    Table, LayoutWithSettings,
    testing::Values(
        LayoutSettingsCase{"short_errors", Settings{.shortErrors = true}},
        LayoutSettingsCase{"options_among_positionals", Settings{.optionsAmongPositionals = true}},
        LayoutSettingsCase{"option_files", Settings{.optionFiles = true}},
        LayoutSettingsCase{"environment_lookup", Settings{.environment = readNoEnvironment}},
        LayoutSettingsCase{"width_without_wrapping", Settings{.width = 40}},
        LayoutSettingsCase{"version_option_without_version",
                           Settings{.versionOption = "show-version"}}),
    byLabel);

// ---------------------------------------------------------------------------------------------
// Groups follow the options in none, in the order their first option was declared: neither by
// their names' bytes nor by the order setGroup was called in.

void declareInterleavedGroups(OptionSet& o) {
  // The first options met are zoom for Display, apple for Core and cat for Animals, which gives
  // the order of the headings. It is the reverse of both the byte order of the group names and the
  // order of the setGroup calls, so a listing that followed either would fail. beta and alpha stay
  // outside any group.
  o.declare<BooleanKind>("zoom", false, Usage("z"));
  o.declare<BooleanKind>("beta", false, Usage("b"));
  o.declare<BooleanKind>("apple", false, Usage("a"));
  o.declare<BooleanKind>("yak", false, Usage("y"));
  o.declare<BooleanKind>("mid", false, Usage("m"));
  o.declare<BooleanKind>("alpha", false, Usage("al"));
  o.declare<BooleanKind>("cat", false, Usage("c"));
  o.declare<BooleanKind>("xeno", false, Usage("x"));
  // Groups named in the reverse of the order their first options were declared in.
  o.setGroup("cat", "Animals");
  o.setGroup("xeno", "Display");
  o.setGroup("mid", "Core");
  o.setGroup("yak", "Display");
  o.setGroup("apple", "Core");
  o.setGroup("zoom", "Display");
}

// The order setting acts inside a group and leaves the headings where they are: Display lists
// xeno, yak, zoom by name and zoom, yak, xeno by declaration.
INSTANTIATE_TEST_SUITE_P(Interleaved, Listing,
                         testing::Values(ListingCase{"interleaved_groups_by_name", Settings{},
                                                     declareInterleavedGroups,
                                                     "Usage of prog:\n"
                                                     "\nOptions:\n"
                                                     "  -alpha\n    \tal\n"
                                                     "  -beta\n    \tb\n"
                                                     "\nDisplay:\n"
                                                     "  -xeno\n    \tx\n"
                                                     "  -yak\n    \ty\n"
                                                     "  -zoom\n    \tz\n"
                                                     "\nCore:\n"
                                                     "  -apple\n    \ta\n"
                                                     "  -mid\n    \tm\n"
                                                     "\nAnimals:\n"
                                                     "  -cat\n    \tc\n"},
                                         ListingCase{"interleaved_groups_by_declaration",
                                                     Settings{.order = ListingOrder::byDeclaration},
                                                     declareInterleavedGroups,
                                                     "Usage of prog:\n"
                                                     "\nOptions:\n"
                                                     "  -beta\n    \tb\n"
                                                     "  -alpha\n    \tal\n"
                                                     "\nDisplay:\n"
                                                     "  -zoom\n    \tz\n"
                                                     "  -yak\n    \ty\n"
                                                     "  -xeno\n    \tx\n"
                                                     "\nCore:\n"
                                                     "  -apple\n    \ta\n"
                                                     "  -mid\n    \tm\n"
                                                     "\nAnimals:\n"
                                                     "  -cat\n    \tc\n"}),
                         byLabel);

// Many options in interleaved groups, against a listing built here the plain way: the groups
// in the order their first option appears in a walk over the declarations, then each group's
// options picked out by a walk of its own.
class ManyInterleavedGroups : public testing::TestWithParam<ListingOrder> {};

// The expected text is built from the declarations by repeated walks, slow but simple, so that it
// does not share the way the set does its grouping.
TEST_P(ManyInterleavedGroups, ListAsTheSimpleWalkDoes) {
  struct Declared {
    std::string name;
    std::string group;
  };
  std::vector<Declared> declared;
  // For i = 1 the name is o37 and the group is (7 + 3) % 11 = 10, so G10; for i = 2 they are o74
  // and G6; for i = 0 and i = 5 there is no group.
  for (unsigned i = 0; i < 120; ++i) {
    // Names whose byte order is not the declaration order; groups met in a scrambled order,
    // every fifth option in none.
    const unsigned scrambled = (i * 37) % 120;
    // 37 and 120 have no common factor, so i * 37 modulo 120 meets each number from 0 to 119 once
    // and no name is declared twice.
    std::string name = std::string("o").append(std::to_string(scrambled));
    std::string group =
        i % 5 == 0 ? std::string() : std::string("G").append(std::to_string((i * 7 + 3) % 11));
    declared.push_back({std::move(name), std::move(group)});
  }
  OptionSet options{Settings{.order = GetParam()}};
  for (const Declared& each : declared) {
    // The option is declared before its group is set, since setGroup finds it by name.
    options.declare<BooleanKind>(each.name, false, Usage("u"));
    if (!each.group.empty())
      options.setGroup(each.name, each.group);
  }

  // The empty name stands for the options outside any group and is put first, as they lead the
  // listing wherever they were declared. Its heading is written without checking that it has
  // options, which holds because i = 0 is always ungrouped.
  std::vector<std::string> groups{""};
  for (const Declared& each : declared) {
    // A group is added only when it is new, so the vector keeps the order of first appearance.
    if (std::find(groups.begin(), groups.end(), each.group) == groups.end())
      groups.push_back(each.group);
  }
  std::string expected = "Usage of prog:\n";
  for (const std::string& group : groups) {
    std::vector<std::string> names;
    for (const Declared& each : declared) {
      if (each.group == group)
        names.push_back(each.name);
    }
    // The strings compare byte by byte and not by number, so o10 comes before o2. For the other
    // order the names already stand as they were declared.
    if (GetParam() == ListingOrder::byName)
      std::sort(names.begin(), names.end());
    expected.append("\n").append(group.empty() ? std::string("Options") : group).append(":\n");
    for (const std::string& name : names)
      expected.append("  -").append(name).append("\n    \tu\n");
  }
  EXPECT_EQ(listing(options), expected);
}

INSTANTIATE_TEST_SUITE_P(BothOrders, ManyInterleavedGroups,
                         testing::Values(ListingOrder::byName, ListingOrder::byDeclaration),
                         [](const auto& info) {
                           // A ListingOrder has no label member, so byLabel does not work here.
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names.
                           return info.param == ListingOrder::byName ? "byName" : "byDeclaration";
                         });

// ---------------------------------------------------------------------------------------------
// A declared positional's default is shown as an option's is: quoted for a kind that quotes,
// and not at all when it is the kind's zero.

TEST(PositionalDefaultsInTheListing, AreShownAsAnOptionsAre) {
  // Zero defaults are left out for the empty SEP and for COUNT, while the text "a b" is quoted and
  // -3 and true are not. Wherever it is shown, the default follows the usage text, as in an
  // option's entry.
  OptionSet options;
  options.declarePositional<StringKind>("PATTERN", "a b", Usage("what"), Presence::optional);
  options.declarePositional<StringKind>("SEP", "", Usage("between"), Presence::optional);
  options.declarePositional<IntegerKind>("COUNT", 0, Usage("how many"), Presence::optional);
  options.declarePositional<IntegerKind>("MAX", -3, Usage("at most"), Presence::optional);
  options.declarePositional<BooleanKind>("ON", true, Usage("on"), Presence::optional);
  // A variadic positional is declared without a default, so its entry has none to show. It comes
  // last, after the single ones.
  options.declareVariadic<StringKind>("FILE", Usage("where"), Presence::optional);
  EXPECT_EQ(listing(options),
            "Usage: prog [options] [PATTERN] [SEP] [COUNT] [MAX] [ON] [FILE...]\n"
            "\nArguments:\n"
            "  PATTERN\n    \twhat (default \"a b\")\n"
            "  SEP\n    \tbetween\n"
            "  COUNT\n    \thow many\n"
            "  MAX\n    \tat most (default -3)\n"
            "  ON\n    \ton (default true)\n"
            "  FILE...\n    \twhere\n");
}

// ---------------------------------------------------------------------------------------------
// writeUsage, the name since the first release, writes what writeListing writes, piece by piece.

struct ListingNamesCase {
  // There is no expected text in these cases, since the two functions are compared with each
  // other.
  std::string label;
  Settings settings;
  void (*declare)(OptionSet&);
};

void PrintTo(const ListingNamesCase& c, std::ostream* out) {
  *out << c.label;
}

class ListingNames : public testing::TestWithParam<ListingNamesCase> {};

// Both functions write the same set into sinks of their own. Comparing pieces rather than text
// also catches a difference in how the writes are split.
TEST_P(ListingNames, WriteTheSamePieces) {
  OptionSet options(GetParam().settings);
  GetParam().declare(options);
  testsupport::CapturingSink byListing;
  testsupport::CapturingSink byUsage;
  options.writeListing(byListing, "prog");
  options.writeUsage(byUsage, "prog");
  // Two empty results would be equal too, so one of them is first shown to hold something.
  EXPECT_FALSE(byListing.pieces.empty());
  EXPECT_EQ(byUsage.pieces, byListing.pieces);
}

// The cases run from a set without any options to one that has a description, wrapping, an
// environment prefix, a version and a positional at once, so that the two names are compared over
// the different parts of a listing.
INSTANTIATE_TEST_SUITE_P(
    Table, ListingNames,
    testing::Values(
        ListingNamesCase{"no_options", Settings{}, [](OptionSet&) {}},
        ListingNamesCase{"without_settings", Settings{},
                         [](OptionSet& o) {
                           o.declare<StringKind>("word", "foo", Usage("a string\nsecond"));
                           o.declare<IntegerKind>("numb", 42, Usage("an int"));
                         }},
        ListingNamesCase{"per_option_settings", Settings{}, declareSearchOptions},
        ListingNamesCase{"interleaved_groups", Settings{.order = ListingOrder::byDeclaration},
                         declareInterleavedGroups},
        ListingNamesCase{"everything",
                         Settings{.description = "Finds things.",
                                  .wrap = Wrap::atWidth,
                                  .width = 20,
                                  .environmentPrefix = "P_",
                                  .version = "prog 1"},
                         [](OptionSet& o) {
                           // Reuses the options with alias, placeholder and required mark, and
                           // adds a positional to bring in the synopsis and the Arguments section.
                           declareSearchOptions(o);
                           o.declarePositional<StringKind>("PATTERN", "x", Usage("what to find"),
                                                           Presence::optional);
                         }}),
    byLabel);

// ---------------------------------------------------------------------------------------------
// Wrapping at the terminal's width: a pseudo-terminal of a known size stands in for one.

class TerminalWidth : public testing::Test {
 protected:
  // Opens the pair of a pseudo-terminal: the listing is written to terminal_ and read back from
  // controller_. The order is fixed, because the terminal side can be opened only after grantpt
  // and unlockpt have succeeded. A system without pseudo-terminals skips the test, and a failure
  // after that point counts as a real one.
  void SetUp() override {
    controller_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (controller_ < 0 || grantpt(controller_) != 0 || unlockpt(controller_) != 0)
      GTEST_SKIP() << "no pseudo-terminal here";
    // O_NOCTTY keeps the test process from taking this terminal as its controlling terminal.
    terminal_ = open(ptsname(controller_), O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal_, 0);
    termios raw{};
    ASSERT_EQ(tcgetattr(terminal_, &raw), 0);
    cfmakeraw(&raw);  // line feeds pass unchanged
    ASSERT_EQ(tcsetattr(terminal_, TCSANOW, &raw), 0);
    // 21 columns less the indent of 8 leave 13, which "one two three" fills exactly. A limit
    // counted one column too small would move "three" to the next line, and the comparison would
    // fail.
    const winsize size{.ws_row = 24, .ws_col = 21, .ws_xpixel = 0, .ws_ypixel = 0};
    ASSERT_EQ(ioctl(terminal_, TIOCSWINSZ, &size), 0);
  }
  // This also runs after a skip or a failed assertion in SetUp, when one or both descriptors may
  // not have been opened; -1 marks those.
  void TearDown() override {
    if (terminal_ >= 0)
      close(terminal_);
    if (controller_ >= 0)
      close(controller_);
  }

  // What the terminal received, up to `size` bytes.
  std::string received(std::size_t size) const {
    // A read may return only part of what was written, so the loop goes on until size bytes are
    // there. The terminal side is still open, so a read with nothing waiting blocks: a caller must
    // be sure that at least size bytes were written.
    std::string text(size, '\0');
    std::size_t got = 0;
    while (got < size) {
      const ssize_t n = read(controller_, text.data() + got, size - got);
      if (n <= 0)
        break;
      got += static_cast<std::size_t>(n);
    }
    // Cutting the string to what arrived keeps a short result from ending in null bytes.
    text.resize(got);
    return text;
  }

  // The side that reads what the terminal was sent; -1 means not opened.
  int controller_ = -1;
  int terminal_ = -1;
};

// The listing is written in full before any of it is read, on one thread, so it has to stay small
// enough for the terminal's buffer.
TEST_F(TerminalWidth, WrapsAtTheTerminalsColumns) {
  OptionSet options{Settings{.wrap = Wrap::atTerminalWidth}};
  options.declare<BooleanKind>("x", false, Usage("one two three four five"));
  const std::string expected = "Usage of prog:\n  -x\n    \tone two three\n    \tfour five\n";
  // The width belongs to the descriptor behind the sink, so the wrapping is decided when the
  // listing is written and not when the set is made.
  FdSink terminal(terminal_);
  options.writeUsage(terminal, "prog");
  EXPECT_EQ(received(expected.size()), expected);
}

// A tree's listing wraps its commands' summaries as it wraps option entries.
TEST_F(TerminalWidth, WrapsTheCommandsOfATree) {
  // The settings are given to the tree, and the listing of its root follows them. The synopsis
  // line is longer than 21 columns and stays whole; only the summary is broken, at the same place
  // as an option's usage text.
  CommandTree tree("prog", Settings{.wrap = Wrap::atTerminalWidth});
  tree.root().addCommand("build", "one two three four five");
  const std::string expected =
      "Usage: prog [options] COMMAND [ARGUMENTS...]\n\nCommands:\n  build\n    \tone two "
      "three\n    \tfour five\n";
  FdSink terminal(terminal_);
  tree.root().writeListing(terminal);
  terminal.write(std::string(expected.size(), '.'));  // a shorter listing must not block the read
  EXPECT_EQ(received(expected.size()), expected);
}

// Two sinks that are not terminals are tried: a string, which has no descriptor, and a pipe, which
// has one but no width to report. Both must give the text on one line.
TEST(TerminalWidthWithoutTerminal, LeavesTheTextUnwrapped) {
  OptionSet options{Settings{.wrap = Wrap::atTerminalWidth}};
  options.declare<BooleanKind>("x", false, Usage("one two three four five six seven eight"));
  const std::string expected =
      "Usage of prog:\n  -x\n    \tone two three four five six seven eight\n";
  EXPECT_EQ(listing(options), expected);  // a string sink
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  FdSink pipeSink(pipeEnds[1]);
  options.writeUsage(pipeSink, "prog");
  // With the write end closed, the read below returns 0 if nothing was written instead of waiting
  // for ever.
  close(pipeEnds[1]);
  // The extra byte makes room to notice output that is longer than expected, which would otherwise
  // be cut off and pass.
  std::string text(expected.size() + 1, '\0');
  // One read is enough, because the short listing already lies in the pipe as a whole.
  const ssize_t n = read(pipeEnds[0], text.data(), text.size());
  close(pipeEnds[0]);
  // A failed read gives -1, which must not be turned into a huge unsigned size, so it counts as no
  // text.
  text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  EXPECT_EQ(text, expected);
}

}  // namespace
}  // namespace quiz
