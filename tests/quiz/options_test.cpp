// Declaring options, scanning arguments against them, and the usage listing.
#include "quiz/options.hpp"

#include "tests/support/argument_vector.hpp"
#include "tests/support/capturing_sink.hpp"
#include "tests/support/quiz_table.hpp"
#include "tests/support/quiz_usage.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace quiz {
namespace {

using Argv = testsupport::ArgumentVector;
using testsupport::CapturingSink;

// Copying into owned strings makes the comparisons in these tests ones of text, element by
// element, rather than of the views that a tail consists of.
std::vector<std::string> asStrings(ArgList args) {
  return {args.begin(), args.end()};
}

// A fresh option set declaring the program's four options.
class QuizOptions : public testing::Test, protected testsupport::QuizTable {};

// No scan runs here, so what is read comes from the declarations alone. The first three values are
// reached through pointers, while svar is a plain variable that the set writes to.
TEST_F(QuizOptions, DeclaringSetsDefaultsBeforeAnyScan) {
  EXPECT_EQ(*word, "foo");
  EXPECT_EQ(*numb, 42);
  EXPECT_FALSE(*fork);
  EXPECT_EQ(svar, "bar");
}

// The member defaults repeat the declared defaults, so a case names only what its arguments
// change. The members it leaves out are still checked: {"-numb=-9"} also demands that word stays
// "foo" and svar stays "bar".
struct Completed {
  std::vector<std::string> args;
  std::string word = "foo";
  std::int64_t numb = 42;
  bool fork = false;
  std::string svar = "bar";
  std::vector<std::string> tail = {};
};

// The brackets keep empty arguments and inner spaces visible in a failure message: {"", "-fork"}
// prints as [][-fork].
void printArgs(const std::vector<std::string>& args, std::ostream* os) {
  for (const std::string& a : args)
    *os << '[' << a << ']';
}

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of Completed.
void PrintTo(const Completed& c, std::ostream* os) {
  printArgs(c.args, os);
}

// QuizOptions already derives from testing::Test, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class CompletedScan : public QuizOptions, public testing::WithParamInterface<Completed> {};

TEST_P(CompletedScan, SetsValuesAndLeavesTail) {
  const Completed& c = GetParam();
  // The tail is a view into this vector, so argv has to live until the last check has read it.
  const Argv argv(c.args);
  ScanOutcome outcome = options.scan(argv.list());
  // A stopped scan ends the case here and shows the scanner's own message, instead of a row of
  // value mismatches.
  ASSERT_TRUE(outcome.completed()) << outcome.message;
  EXPECT_EQ(*word, c.word);
  EXPECT_EQ(*numb, c.numb);
  EXPECT_EQ(*fork, c.fork);
  EXPECT_EQ(svar, c.svar);
  EXPECT_EQ(asStrings(options.tail()), c.tail);
}

// Integers may carry a base prefix and a sign before it: 0x1F is 1*16 + 15 = 31, and -0b101 is -(4
// + 1) = -5. An option that needs a value takes the next argument even when that looks like an
// option or is "--", so {"-word", "--"} sets word to "--" and leaves no tail.
INSTANTIATE_TEST_SUITE_P(
    Forms, CompletedScan,
    testing::Values(
        Completed{.args = {}},
        Completed{.args = {"-numb=-5", "-fork", "--word", "hello", "x", "y"},
                  .word = "hello",
                  .numb = -5,
                  .fork = true,
                  .tail = {"x", "y"}},
        Completed{.args = {"-word=a", "-word=b"}, .word = "b"},  // the last one wins
        Completed{.args = {"-numb=-9"}, .numb = -9}, Completed{.args = {"-word="}, .word = ""},
        Completed{.args = {"-word=a=b"}, .word = "a=b"},         // split at the first =
        Completed{.args = {"-word", "-numb"}, .word = "-numb"},  // the next argument, whatever
        Completed{.args = {"-word", "--"}, .word = "--"},
        Completed{.args = {"--svar", "-h"}, .svar = "-h"},
        Completed{.args = {"-svar=x y"}, .svar = "x y"},
        Completed{.args = {"--numb", "0x1F"}, .numb = 31},
        Completed{.args = {"-numb", "-0b101"}, .numb = -5},
        Completed{.args = {"-fork=T"}, .fork = true},
        Completed{.args = {"-fork", "-fork=0"}, .fork = false},
        Completed{.args = {"--fork=true"}, .fork = true},
        // A bare boolean never takes the next argument.
        Completed{.args = {"-fork", "false"}, .fork = true, .tail = {"false"}},
        // Scanning stops at the first argument that is not an option, or after "--".
        Completed{.args = {"x", "-fork"}, .tail = {"x", "-fork"}},
        Completed{.args = {"-", "-fork"}, .tail = {"-", "-fork"}},
        Completed{.args = {"", "-fork"}, .tail = {"", "-fork"}},
        Completed{.args = {"--", "-fork", "--"}, .tail = {"-fork", "--"}},
        Completed{.args = {"-fork", "--"}, .fork = true},
        Completed{.args = {"-word", "w", "a", "b", "c"}, .word = "w", .tail = {"a", "b", "c"}},
        Completed{.args = {"-word=\xff\t\n"}, .word = "\xff\t\n"}));

// Cases fill the members by position, so their order matters. The message is empty for a help
// request, and for an error it is the exact text without a line feed.
struct Stopped {
  std::vector<std::string> args;
  ScanOutcome::Kind kind;
  std::string message;
};

void PrintTo(const Stopped& c, std::ostream* os) {
  printArgs(c.args, os);
}

class StoppedScan : public QuizOptions, public testing::WithParamInterface<Stopped> {};

// A stopped scan leaves no tail, even where arguments remain after the one that stopped it:
// {"-word=ok", "-x", "-h"} stops at -x and does not hand out -h.
TEST_P(StoppedScan, GivesOutcomeAndMessage) {
  const Stopped& c = GetParam();
  const Argv argv(c.args);
  ScanOutcome outcome = options.scan(argv.list());
  EXPECT_EQ(outcome.kind, c.kind);
  EXPECT_EQ(outcome.message, c.message);
  EXPECT_TRUE(options.tail().empty());
}

constexpr auto kError = ScanOutcome::Kind::error;
constexpr auto kHelp = ScanOutcome::Kind::helpRequested;

// Messages about a known or unknown name show it with one dash however it was typed, so --word is
// reported as -word, while a bad-syntax message repeats the whole argument, as in --=x. A number
// that is well formed but too large gets its own reason: 99999999999999999999 lies above
// 9223372036854775807, so it is out of range and not a parse error.
INSTANTIATE_TEST_SUITE_P(
    Errors, StoppedScan,
    testing::Values(
        Stopped{{"-fork=yes"}, kError, R"(invalid boolean value "yes" for -fork: parse error)"},
        Stopped{{"-fork="}, kError, R"(invalid boolean value "" for -fork: parse error)"},
        Stopped{{"-numb"}, kError, "flag needs an argument: -numb"},
        Stopped{{"--word"}, kError, "flag needs an argument: -word"},
        Stopped{{"-numb=abc"}, kError, R"(invalid value "abc" for flag -numb: parse error)"},
        Stopped{{"-numb=08"}, kError, R"(invalid value "08" for flag -numb: parse error)"},
        Stopped{{"-numb=1__0"}, kError, R"(invalid value "1__0" for flag -numb: parse error)"},
        Stopped{{"-numb=0x"}, kError, R"(invalid value "0x" for flag -numb: parse error)"},
        Stopped{{"-numb", "99999999999999999999"},
                kError,
                R"(invalid value "99999999999999999999" for flag -numb: value out of range)"},
        Stopped{{"---word"}, kError, "bad flag syntax: ---word"},
        Stopped{{"-=x"}, kError, "bad flag syntax: -=x"},
        Stopped{{"--=x"}, kError, "bad flag syntax: --=x"},
        Stopped{{"--="}, kError, "bad flag syntax: --="},
        Stopped{{"-Word"}, kError, "flag provided but not defined: -Word"},
        Stopped{{"--nope=1"}, kError, "flag provided but not defined: -nope"},
        Stopped{{"-x"}, kError, "flag provided but not defined: -x"},
        Stopped{{"-word=ok", "-x", "-h"}, kError, "flag provided but not defined: -x"},
        // Values are quoted in messages; the bad-syntax message shows the argument as it is
        // while it prints or holds tabs, as names are shown.
        Stopped{
            {"-numb=a\tb\"c"}, kError, R"(invalid value "a\tb\"c" for flag -numb: parse error)"},
        Stopped{{"-fork=\xff"}, kError, R"(invalid boolean value "\xff" for -fork: parse error)"},
        Stopped{{"---a\tb"}, kError, "bad flag syntax: ---a\tb"},
        Stopped{{"-a\tb=1"}, kError, "flag provided but not defined: -a\tb"}));

// Neither h nor help is declared in this set, which is what makes them requests for help. A value
// attached to them is ignored, and the scan ends there: in the last case the undeclared -x after
// -h is not reported.
INSTANTIATE_TEST_SUITE_P(HelpRequests, StoppedScan,
                         testing::Values(Stopped{{"-h"}, kHelp, ""}, Stopped{{"-help"}, kHelp, ""},
                                         Stopped{{"--help"}, kHelp, ""},
                                         Stopped{{"--h"}, kHelp, ""}, Stopped{{"-h=1"}, kHelp, ""},
                                         Stopped{{"-help=x"}, kHelp, ""},
                                         Stopped{{"-fork", "-word=w", "-h", "-x"}, kHelp, ""}));

// A scan is not undone when it fails: word keeps the value set before the error, while the option
// whose text could not be read keeps its default of 42.
TEST_F(QuizOptions, ValuesSetBeforeAnErrorKeepThem) {
  Argv argv{"-word=early", "-numb=bad"};
  EXPECT_EQ(options.scan(argv.list()).kind, kError);
  EXPECT_EQ(*word, "early");
  EXPECT_EQ(*numb, 42);
}

// The first scan leaves a tail of two. Were it not cleared when the second scan stops, tail()
// would still show x and y from the earlier arguments.
TEST_F(QuizOptions, EachScanStartsItsTailAfresh) {
  Argv first{"x", "y"};
  ASSERT_TRUE(options.scan(first.list()).completed());
  Argv second{"-h"};
  ASSERT_FALSE(options.scan(second.list()).completed());
  EXPECT_TRUE(options.tail().empty());
}

TEST_F(QuizOptions, TailIsAViewOfTheGivenArguments) {
  Argv argv{"-fork", "a", "b"};
  ASSERT_TRUE(options.scan(argv.list()).completed());
  ASSERT_EQ(options.tail().size(), 2u);
  // Comparing addresses proves that nothing was copied. The offset is 1 because -fork at index 0
  // was consumed, so the tail begins at "a".
  EXPECT_EQ(options.tail().data(), argv.list().data() + 1);
}

// The header of this listing holds the name ./quiz, so tests that compare with it have to pass
// that same name.
const std::string kListing = testsupport::quizUsage("./quiz");

// Comparing the pieces and not the joined text also pins how the listing is split into writes; the
// same bytes in other portions would fail.
TEST_F(QuizOptions, UsageListsOptionsInByteOrderOneEntryAPiece) {
  CapturingSink sink;
  options.writeUsage(sink, "./quiz");
  EXPECT_EQ(sink.pieces, testsupport::quizUsagePieces("./quiz"));
}

// The returned number serves as the exit status: 0 for a help request, 2 for an error.
TEST_F(QuizOptions, HelpWritesListingAndGivesZero) {
  StringSink sink;
  Argv argv{"-help"};
  EXPECT_EQ(reportScanStop(options.scan(argv.list()), options, "./quiz", sink), 0);
  EXPECT_EQ(sink.text(), kListing);
}

TEST_F(QuizOptions, ErrorWritesMessageThenListingAndGivesTwo) {
  CapturingSink sink;
  Argv argv{"-x"};
  EXPECT_EQ(reportScanStop(options.scan(argv.list()), options, "./quiz", sink), 2);
  // The message and its line feed arrive as one piece of their own, ahead of the listing.
  EXPECT_EQ(sink.pieces.front(), "flag provided but not defined: -x\n");
  EXPECT_EQ(sink.text(), "flag provided but not defined: -x\n" + kListing);
}

// A value-initialised outcome counts as a completed scan, so nothing is written and the result is
// 0.
TEST_F(QuizOptions, CompletedScanReportsNothing) {
  CapturingSink sink;
  EXPECT_EQ(reportScanStop(ScanOutcome{}, options, "./quiz", sink), 0);
  EXPECT_TRUE(sink.pieces.empty());
}

// Names sort by their bytes taken as unsigned: B is 0x42, _ is 0x5f, a is 0x61, z is 0x7a, and the
// two-byte letter starts with 0xc3. Signed bytes would put that last name first, and ignoring case
// would put alpha before Beta.
TEST(OptionSet, UsageOrderIgnoresDeclarationOrderAndCase) {
  OptionSet options;
  options.declare<quiz::BooleanKind>("zeta", true, quiz::Usage("z"));
  options.declare<quiz::IntegerKind>("Beta", 0, quiz::Usage("b"));
  options.declare<quiz::StringKind>("alpha", "", quiz::Usage("a"));
  options.declare<quiz::IntegerKind>("_under", -7, quiz::Usage("u"));
  options.declare<quiz::StringKind>("\xc3\xa9t\xc3\xa9", "tab\there", quiz::Usage("\xc3\xa9"));
  StringSink sink;
  options.writeUsage(sink, "/abs/path/prog");
  // Zero defaults (0, empty text, false) show nothing; others show their text form, and only
  // string defaults are quoted.
  EXPECT_EQ(sink.text(),
            "Usage of /abs/path/prog:\n"
            "  -Beta int\n    \tb\n"
            "  -_under int\n    \tu (default -7)\n"
            "  -alpha string\n    \ta\n"
            "  -zeta\n    \tz (default true)\n"
            "  -\xc3\xa9t\xc3\xa9 string\n    \t\xc3\xa9 (default \"tab\\there\")\n");
}

// Binding writes the default into target straight away, and a later scan writes there again, so
// the variable has to outlive the scans of its set.
TEST(OptionSet, BindingReplacesTheVariableAtOnce) {
  OptionSet options;
  std::string target = "before";
  options.bind<quiz::StringKind>(target, "s", "after", quiz::Usage("u"));
  EXPECT_EQ(target, "after");
  Argv argv{"-s", "scanned"};
  ASSERT_TRUE(options.scan(argv.list()).completed());
  EXPECT_EQ(target, "scanned");
}

// The pointers are kept across a thousand declarations, so the storage behind them must not move
// as the set grows. Checking 500 as well shows that an option the scan did not name keeps its own
// default.
TEST(OptionSet, HandlesStayValidAsMoreOptionsAreDeclared) {
  OptionSet options;
  std::vector<std::int64_t*> handles;
  for (int i = 0; i < 1000; ++i) {
    // This string is gone at the end of each turn, yet -n0 and -n999 are matched after the loop,
    // so the set has to keep the name's text itself.
    std::string name = "n";
    name += std::to_string(i);
    handles.push_back(options.declare<quiz::IntegerKind>(name, i, quiz::Usage("u")));
  }
  Argv argv{"-n0=5", "-n999", "7"};
  ASSERT_TRUE(options.scan(argv.list()).completed());
  EXPECT_EQ(*handles[0], 5);
  EXPECT_EQ(*handles[500], 500);
  EXPECT_EQ(*handles[999], 7);
}

// Declaring help takes only that name out of the built-in request: -help now sets the boolean and
// the scan completes, while the undeclared -h still asks for help.
TEST(OptionSet, DeclaredHelpIsAnOrdinaryOption) {
  OptionSet options;
  bool* help = options.declare<quiz::BooleanKind>("help", false, quiz::Usage("show help"));
  Argv argv{"-help"};
  EXPECT_TRUE(options.scan(argv.list()).completed());
  EXPECT_TRUE(*help);
  Argv shortForm{"-h"};
  EXPECT_EQ(options.scan(shortForm.list()).kind, kHelp);
}

TEST(ArgumentsAfterProgramName, SkipsTheNameAndSurvivesAnEmptyVector) {
  const Argv argv{"prog", "a", "b"};
  EXPECT_EQ(asStrings(argumentsAfterProgramName(argv.argc(), argv.argv())),
            (std::vector<std::string>{"a", "b"}));
  // The count decides where the arguments end, not the null pointer after them: the same three
  // entries with a count of 1 give nothing.
  EXPECT_TRUE(argumentsAfterProgramName(1, argv.argv()).empty());
  // Without even a program name there is nothing to skip, and the length must not fall below zero.
  const Argv empty;
  EXPECT_TRUE(argumentsAfterProgramName(empty.argc(), empty.argv()).empty());
}

}  // namespace
}  // namespace quiz
