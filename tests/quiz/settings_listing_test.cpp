// The listing of a set that uses settings, compared byte for byte with listings written out by
// hand: synopsis and description, declared positionals, aliases, placeholders, required options,
// declaration order, groups, and wrapping at a given width or at a terminal's.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "quiz/options.hpp"
#include "quiz/output.hpp"
#include "quiz/settings.hpp"

namespace quiz {
namespace {

std::string listing(const OptionSet& options) {
  StringSink sink;
  options.writeUsage(sink, "prog");
  return sink.take();
}

struct ListingCase {
  std::string label;
  Settings settings;
  void (*declare)(OptionSet&);
  std::string expected;
};

void PrintTo(const ListingCase& c, std::ostream* out) {
  *out << c.label;
}

class Listing : public testing::TestWithParam<ListingCase> {};

TEST_P(Listing, IsWrittenAsSpecified) {
  OptionSet options(GetParam().settings);
  GetParam().declare(options);
  EXPECT_EQ(listing(options), GetParam().expected);
}

void declareSearchOptions(OptionSet& o) {
  o.declare<IntegerKind>("line-number", 0, Usage("prefix lines with their number"));
  o.addAlias("line-number", "n");
  o.declare<IntegerKind>("max", 0, Usage("stop after N lines"));
  o.setPlaceholder("max", "N");
  o.declare<StringKind>("e", "x", Usage("the pattern"));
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
                      o.declare<BooleanKind>("verbose", false, Usage("say more"));
                      o.declare<BooleanKind>("w", false, Usage("whole words"));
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
              o.declare<BooleanKind>("i", false, Usage("ignore case"));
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
                      o.declare<BooleanKind>("x", false, Usage("first line\n\n  third line"));
                    },
                    "Usage of prog:\n  -x\n    \tfirst line\n    \t\n    \t  third line\n"},
        ListingCase{"wrapping_keeps_line_breaks_and_long_words",
                    Settings{.wrap = Wrap::atWidth, .width = 12},
                    [](OptionSet& o) {
                      o.declare<BooleanKind>("x", false,
                                             Usage("a  supercalifragilistic word\nnext"));
                    },
                    "Usage of prog:\n"
                    "  -x\n    \ta\n    \tsupercalifragilistic\n    \tword\n    \tnext\n"},
        ListingCase{"wrapping_counts_code_points", Settings{.wrap = Wrap::atWidth, .width = 18},
                    [](OptionSet& o) {
                      o.declare<BooleanKind>("x", false,
                                             Usage("\xc3\xa9t\xc3\xa9 \xc3\xa9t\xc3\xa9 "
                                                   "\xc3\xa9t\xc3\xa9 \xc3\xa9t\xc3\xa9"));
                    },
                    "Usage of prog:\n  -x\n"
                    "    \t\xc3\xa9t\xc3\xa9 \xc3\xa9t\xc3\xa9\n"
                    "    \t\xc3\xa9t\xc3\xa9 \xc3\xa9t\xc3\xa9\n"},
        // A stray continuation byte takes no column, yet it is a word on the line all the same.
        ListingCase{"wrapping_keeps_a_word_of_no_columns_on_its_line",
                    Settings{.wrap = Wrap::atWidth, .width = 20},
                    [](OptionSet& o) {
                      o.declare<BooleanKind>("x", false, Usage("\x80 after a stray byte"));
                    },
                    "Usage of prog:\n  -x\n    \t\x80 after a\n    \tstray byte\n"},
        ListingCase{"width_zero_is_unwrapped", Settings{.wrap = Wrap::atWidth, .width = 0},
                    [](OptionSet& o) {
                      o.declare<BooleanKind>("x", false, Usage("a b c d e f g h i j k l m n"));
                    },
                    "Usage of prog:\n  -x\n    \ta b c d e f g h i j k l m n\n"}));

// Settings{} is no setting: the listing is the one of a set made without settings, multi-line
// usage texts included.
TEST(ListingWithDefaultSettings, IsTheListingWithoutSettings) {
  const auto declare = [](OptionSet& o) {
    o.declare<StringKind>("word", "foo", Usage("a string\nover two lines"));
    o.declare<IntegerKind>("numb", 42, Usage("an int"));
  };
  OptionSet plain;
  OptionSet withDefaults{Settings{}};
  declare(plain);
  declare(withDefaults);
  EXPECT_EQ(listing(withDefaults), listing(plain));
  EXPECT_EQ(listing(plain),
            "Usage of prog:\n  -numb int\n    \tan int (default 42)\n"
            "  -word string\n    \ta string\nover two lines (default \"foo\")\n");
}

// One piece per entry, as without settings, so that a forwarding sink shows whole entries.
TEST(ListingPieces, AreTheHeaderAndOneEntryEach) {
  struct Pieces final : TextSink {
    void write(std::string_view piece) override { pieces.emplace_back(piece); }
    std::vector<std::string> pieces;
  } sink;
  OptionSet options{Settings{.description = "Does things."}};
  options.declare<BooleanKind>("a", false, Usage("ay"));
  options.declare<BooleanKind>("b", false, Usage("bee"));
  options.writeUsage(sink, "prog");
  EXPECT_EQ(sink.pieces,
            (std::vector<std::string>{"Usage of prog:\n", "\nDoes things.\n", "\nOptions:\n",
                                      "  -a\n    \tay\n", "  -b\n    \tbee\n"}));
}

// ---------------------------------------------------------------------------------------------
// Wrapping at the terminal's width: a pseudo-terminal of a known size stands in for one.

class TerminalWidth : public testing::Test {
 protected:
  void SetUp() override {
    controller_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (controller_ < 0 || grantpt(controller_) != 0 || unlockpt(controller_) != 0)
      GTEST_SKIP() << "no pseudo-terminal here";
    terminal_ = open(ptsname(controller_), O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal_, 0);
    termios raw{};
    ASSERT_EQ(tcgetattr(terminal_, &raw), 0);
    cfmakeraw(&raw);  // line feeds pass unchanged
    ASSERT_EQ(tcsetattr(terminal_, TCSANOW, &raw), 0);
    const winsize size{.ws_row = 24, .ws_col = 21, .ws_xpixel = 0, .ws_ypixel = 0};
    ASSERT_EQ(ioctl(terminal_, TIOCSWINSZ, &size), 0);
  }
  void TearDown() override {
    if (terminal_ >= 0)
      close(terminal_);
    if (controller_ >= 0)
      close(controller_);
  }

  // What the terminal received, up to `size` bytes.
  std::string received(std::size_t size) const {
    std::string text(size, '\0');
    std::size_t got = 0;
    while (got < size) {
      const ssize_t n = read(controller_, text.data() + got, size - got);
      if (n <= 0)
        break;
      got += static_cast<std::size_t>(n);
    }
    text.resize(got);
    return text;
  }

  int controller_ = -1;
  int terminal_ = -1;
};

TEST_F(TerminalWidth, WrapsAtTheTerminalsColumns) {
  OptionSet options{Settings{.wrap = Wrap::atTerminalWidth}};
  options.declare<BooleanKind>("x", false, Usage("one two three four five"));
  const std::string expected = "Usage of prog:\n  -x\n    \tone two three\n    \tfour five\n";
  FdSink terminal(terminal_);
  options.writeUsage(terminal, "prog");
  EXPECT_EQ(received(expected.size()), expected);
}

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
  close(pipeEnds[1]);
  std::string text(expected.size() + 1, '\0');
  const ssize_t n = read(pipeEnds[0], text.data(), text.size());
  close(pipeEnds[0]);
  text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  EXPECT_EQ(text, expected);
}

}  // namespace
}  // namespace quiz
