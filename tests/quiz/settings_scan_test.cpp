// Settings that change scanning: options among positionals, declared positionals, aliases and
// required options, each alone and where they meet; and how a scan's stop is reported with short
// errors and with help on its own sink.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "quiz/options.hpp"
#include "quiz/output.hpp"
#include "quiz/settings.hpp"
#include "tests/support/argument_vector.hpp"

namespace quiz {
namespace {

using Argv = testsupport::ArgumentVector;

// Copies the arguments into strings of its own. That gives gtest something it can compare and
// print, and it lets a test keep what a list held before a scan and compare it with the same list
// afterwards.
std::vector<std::string> asStrings(ArgList args) {
  return {args.begin(), args.end()};
}

// One scan of a table: the arguments, then what it must give. An empty message means the scan
// completed; "help" a help request.
struct ScanCase {
  // Becomes part of the gtest test name through byLabel, so it may hold only letters, digits and
  // underscores, and no two cases of one table may share a label.
  std::string label;
  std::vector<std::string> args;
  // Compared in full with the outcome's message, so a change of wording or quoting fails the case.
  // Since "help" stands for a help request, an error whose whole text is "help" cannot be expected
  // here.
  std::string message;
  // What tail() must give after a completed scan. RequiredOptions and NamesInMessages do not
  // compare it, so there a case may leave arguments over without listing them, as "by_alias" does
  // with "rest".
  std::vector<std::string> tail = {};
};

// Names each case of a table after its label, in test names and in messages.
constexpr auto byLabel = [](const auto& info) { return info.param.label; };

// Checks the outcome alone. The checks are EXPECT ones, so a mismatch does not end the test: a
// caller that goes on to read scanned values has to ask completed() itself first. For a help
// request the kind is compared and the message is not.
void expectOutcome(const ScanOutcome& outcome, const ScanCase& c) {
  if (c.message == "help") {
    EXPECT_EQ(outcome.kind, ScanOutcome::Kind::helpRequested);
  } else if (c.message.empty()) {
    EXPECT_TRUE(outcome.completed()) << outcome.message;
  } else {
    EXPECT_EQ(outcome.kind, ScanOutcome::Kind::error);
    EXPECT_EQ(outcome.message, c.message);
  }
}

// ---------------------------------------------------------------------------------------------
// Options among positionals: -v and -n apply wherever they stand, until "--".

struct AmongCase : ScanCase {
  // The defaults here equal the ones the fixture declares. A case that leaves n and v out
  // therefore asserts that the scan did not touch them: "dash_dash_ends" has "-n=3" among its
  // arguments and still expects 0.
  std::int64_t n = 0;
  bool v = false;
};

// gtest finds this overload by the type of the parameter, so each struct derived from ScanCase has
// its own. Without it a failing case would be shown as a dump of its bytes instead of its label.
void PrintTo(const AmongCase& c, std::ostream* out) {
  *out << c.label;
}

class OptionsAmongPositionals : public testing::TestWithParam<AmongCase> {
 protected:
  // Has to stay above n and v: members are initialized in the order they are declared, and both
  // pointers come from calls on this set.
  OptionSet options{Settings{.optionsAmongPositionals = true}};
  std::int64_t* n = options.declare<IntegerKind>("n", 0, Usage("a number"));
  bool* v = options.declare<BooleanKind>("v", false, Usage("verbose"));
};

TEST_P(OptionsAmongPositionals, AppliesOptionsAndCollectsPositionalsInOrder) {
  const AmongCase& c = GetParam();
  const Argv argv(c.args);
  const ScanOutcome outcome = options.scan(argv.list());
  expectOutcome(outcome, c);
  // After a stop the case says nothing about values or tail, so they are not compared; the outcome
  // has been checked above.
  if (!outcome.completed())
    return;
  EXPECT_EQ(*n, c.n);
  EXPECT_EQ(*v, c.v);
  EXPECT_EQ(asStrings(options.tail()), c.tail);
}

// In "value_from_next" the "-n" has no "=", so it takes the following "4" as its value, "b" goes
// to the positionals, and "-v" still applies, giving n = 4, v = true and the tail {"a", "b"}. The
// first "--" is dropped from the tail and all that follows it is kept as it stands, dashes
// included. A lone "-" and an empty argument are positionals and do not stop the options after
// them.
INSTANTIATE_TEST_SUITE_P(
    Table, OptionsAmongPositionals,
    testing::Values(
        AmongCase{{"after_positional", {"a", "-n=3", "b"}, "", {"a", "b"}}, 3},
        AmongCase{{"value_from_next", {"a", "-n", "4", "b", "-v"}, "", {"a", "b"}}, 4, true},
        AmongCase{{"dash_dash_ends", {"a", "--", "-n=3", "b"}, "", {"a", "-n=3", "b"}}},
        AmongCase{{"dash_dash_first", {"--", "-v"}, "", {"-v"}}},
        AmongCase{{"lone_dash_is_positional", {"-", "-v", "x"}, "", {"-", "x"}}, 0, true},
        AmongCase{{"empty_is_positional", {"", "-v"}, "", {""}}, 0, true},
        AmongCase{{"none", {}, "", {}}},
        AmongCase{
            {"unknown_after_positional", {"a", "-bogus"}, "flag provided but not defined: -bogus"}},
        AmongCase{{"bad_value_after_positional",
                   {"a", "-n=x"},
                   "invalid value \"x\" for flag -n: parse error"}},
        AmongCase{{"help_after_positional", {"a", "-h"}, "help"}},
        AmongCase{{"needs_argument_at_end", {"a", "-n"}, "flag needs an argument: -n"}}),
    byLabel);

// The setting is off by default: the first positional ends the options, as always.
TEST(OptionsAmongPositionalsOff, FirstPositionalEndsTheOptions) {
  // With default settings "a" ends the options, so "-n=3" is never read as one: n keeps its
  // declared 0 and both arguments stay in the tail.
  OptionSet options;
  std::int64_t* n = options.declare<IntegerKind>("n", 0, Usage("a number"));
  const Argv argv{"a", "-n=3"};
  ASSERT_TRUE(options.scan(argv.list()).completed());
  EXPECT_EQ(*n, 0);
  EXPECT_EQ(asStrings(options.tail()), (std::vector<std::string>{"a", "-n=3"}));
}

// A second scan starts afresh: the positionals of the first are not kept.
TEST(OptionsAmongPositionalsRescan, ForgetsTheLastScansPositionals) {
  OptionSet options{Settings{.optionsAmongPositionals = true}};
  options.declare<BooleanKind>("v", false, Usage("verbose"));
  const Argv first{"a", "-v", "b"};
  // If the first scan's positionals were kept, the tail below would be {"a", "b", "c"} instead of
  // {"c"}.
  const Argv second{"c"};
  ASSERT_TRUE(options.scan(first.list()).completed());
  ASSERT_TRUE(options.scan(second.list()).completed());
  EXPECT_EQ(asStrings(options.tail()), std::vector<std::string>{"c"});
}

// A set may scan its own tail again, as a program that takes a command and then scans what
// follows it does: each scan reads the list it is given as it was, and leaves it so.
TEST(OptionsAmongPositionalsRescan, ScansItsOwnTailWithoutChangingIt) {
  OptionSet options{Settings{.optionsAmongPositionals = true}};
  bool* v = options.declare<BooleanKind>("v", false, Usage("verbose"));
  // The first scan takes "cmd" as a positional and drops the first "--", which ends the options.
  // The second "--" is then an ordinary argument, so the tail is {"cmd", "--", "-v", "p", "q",
  // "r"}.
  const Argv argv{"cmd", "--", "--", "-v", "p", "q", "r"};
  ASSERT_TRUE(options.scan(argv.list()).completed());

  // Skips "cmd", leaving {"--", "-v", "p", "q", "r"}. The list comes from the set's own tail, so
  // the next scan reads arguments that the set handed out while it gathers a new tail.
  const ArgList first = options.tail().subspan(1);
  // Copied before the scan, since a comparison of the list with itself would show nothing. A scan
  // that wrote its new positionals over the list it is reading would make the two differ.
  const std::vector<std::string> firstGiven = asStrings(first);
  ASSERT_TRUE(options.scan(first).completed());  // the second "--" keeps "-v" a positional
  EXPECT_FALSE(*v);
  EXPECT_EQ(asStrings(first), firstGiven);

  // The "--" was used up by the scan before, so "-v" now comes first in the list with no marker in
  // front of it, and this time it is read as an option.
  const ArgList second = options.tail();
  const std::vector<std::string> secondGiven = asStrings(second);
  EXPECT_EQ(secondGiven, (std::vector<std::string>{"-v", "p", "q", "r"}));
  ASSERT_TRUE(options.scan(second).completed());
  EXPECT_TRUE(*v);
  EXPECT_EQ(asStrings(options.tail()), (std::vector<std::string>{"p", "q", "r"}));
  EXPECT_EQ(asStrings(second), secondGiven);
}

// ---------------------------------------------------------------------------------------------
// Declared positionals: PATTERN (required), COUNT (an integer, optional) and FILE... (optional),
// with and without options among them.

struct PositionalCase : ScanCase {
  // These three defaults match what the fixture declares, so a short case such as "required_only"
  // also asserts that COUNT stays 1 and FILE stays empty when no argument reaches them.
  std::string pattern = "";
  std::int64_t count = 1;
  std::vector<std::string> files = {};
  bool among = false;  // options among positionals
};

void PrintTo(const PositionalCase& c, std::ostream* out) {
  *out << c.label;
}

class DeclaredPositionals : public testing::TestWithParam<PositionalCase> {
 protected:
  // The set is built from the case's own setting, so one fixture serves both ways of scanning. The
  // calls that declare the positionals are made in the order of the members below, whatever order
  // this list is written in, and positionals take their arguments in the order they were declared.
  DeclaredPositionals()
      : options(Settings{.optionsAmongPositionals = GetParam().among}),
        quiet(options.declare<BooleanKind>("q", false, Usage("quiet"))),
        pattern(options.declarePositional<StringKind>("PATTERN", "", Usage("what to find"),
                                                      Presence::required)),
        count(options.declarePositional<IntegerKind>("COUNT", 1, Usage("how many"),
                                                     Presence::optional)),
        files(options.declareVariadic<StringKind>("FILE", Usage("where"), Presence::optional)) {}
  // Must come before the pointers, which are filled from calls on it. Moving pattern, count or
  // files among themselves would change the order in which the positionals are declared, and with
  // it which argument each one takes.
  OptionSet options;
  bool* quiet;
  std::string* pattern;
  std::int64_t* count;
  std::vector<std::string>* files;
};

TEST_P(DeclaredPositionals, TakeTheirArgumentsInOrder) {
  const PositionalCase& c = GetParam();
  const Argv argv(c.args);
  const ScanOutcome outcome = options.scan(argv.list());
  expectOutcome(outcome, c);
  if (!outcome.completed())
    return;
  EXPECT_EQ(*pattern, c.pattern);
  EXPECT_EQ(*count, c.count);
  EXPECT_EQ(*files, c.files);
  // PATTERN's and COUNT's arguments are left out of the tail: in "all" the arguments are p, 3, a
  // and b, and the tail is {"a", "b"}.
  EXPECT_EQ(asStrings(options.tail()), c.tail);  // what the variadic one took
}

// An integer positional reads the same forms as an integer option, so "0x10" is 16.
// 9223372036854775808 is one more than the largest 64-bit signed integer, which gives the out of
// range wording instead of the parse error. After "--" the "-q" is PATTERN's value. Without
// options among positionals, "p" ends the options and "-q" goes to COUNT, which refuses it. In
// "options_among" both "-q" are options, which leaves p, 2 and f for the three positionals.
INSTANTIATE_TEST_SUITE_P(
    Table, DeclaredPositionals,
    testing::Values(
        PositionalCase{{"required_only", {"p"}, ""}, "p"},
        PositionalCase{{"all", {"p", "3", "a", "b"}, "", {"a", "b"}}, "p", 3, {"a", "b"}},
        PositionalCase{{"hex_count", {"p", "0x10"}, ""}, "p", 16},
        PositionalCase{{"missing", {}, "missing argument: PATTERN"}},
        PositionalCase{{"missing_after_options", {"-q"}, "missing argument: PATTERN"}},
        PositionalCase{
            {"bad_count", {"p", "x"}, "invalid value \"x\" for argument COUNT: parse error"}},
        PositionalCase{{"bad_count_before_files",
                        {"p", "9223372036854775808", "a"},
                        "invalid value \"9223372036854775808\" for argument COUNT: value out "
                        "of range"}},
        PositionalCase{
            {"dashes_after_dash_dash", {"--", "-q", "2", "-v"}, "", {"-v"}}, "-q", 2, {"-v"}},
        PositionalCase{{"option_stops_nothing_when_off",
                        {"p", "-q"},
                        "invalid value \"-q\" for argument COUNT: parse error"}},
        PositionalCase{{
                           "options_among",
                           {"p", "-q", "2", "-q", "f"},
                           "",
                           {"f"},
                       },
                       "p",
                       2,
                       {"f"},
                       true},
        PositionalCase{{"help_before_missing", {"-h"}, "help"}}),
    byLabel);

TEST(DeclaredPositionalsExtra, AreAnErrorWithoutAVariadicOne) {
  OptionSet options;
  options.declarePositional<StringKind>("A", "", Usage("a"), Presence::optional);
  // "A" takes "x" and nothing is declared to take the second argument. Its newline shows that the
  // message quotes the argument, with the line break written as \n.
  const Argv argv{"x", "y\n"};
  const ScanOutcome outcome = options.scan(argv.list());
  EXPECT_EQ(outcome.message, "unexpected argument \"y\\n\"");
  const Argv one{"x"};
  ASSERT_TRUE(options.scan(one.list()).completed());
  // Empty although an argument was given: the declared positional took "x", and with positionals
  // declared the tail holds what a variadic one took.
  EXPECT_TRUE(options.tail().empty());
}

TEST(DeclaredPositionalsVariadic, RequiredOneNeedsAnArgumentAndChecksEach) {
  OptionSet options;
  std::vector<std::int64_t>* numbers =
      options.declareVariadic<IntegerKind>("N", Usage("numbers"), Presence::required);
  EXPECT_EQ(options.scan({}).message, "missing argument: N");
  // The values are read one by one from the left, so "1" and "2" are accepted before "three" is
  // refused, and the message quotes the refused value alone.
  const Argv bad{"1", "2", "three"};
  EXPECT_EQ(options.scan(bad.list()).message,
            "invalid value \"three\" for argument N: parse error");
  // A second set, so that the values compared at the end cannot come from the scans that failed.
  // The pointer is taken again because it belongs to the set that returned it.
  OptionSet fresh;
  numbers = fresh.declareVariadic<IntegerKind>("N", Usage("numbers"), Presence::required);
  // "1" comes first and ends the options, so "-2" reaches N as a number and is not looked up as an
  // option. "0b11" is binary for 3.
  const Argv good{"1", "-2", "0b11"};
  ASSERT_TRUE(fresh.scan(good.list()).completed());
  EXPECT_EQ(*numbers, (std::vector<std::int64_t>{1, -2, 3}));
}

// A variadic positional holds what the last scan gave it, as tail() does: a later scan's first
// argument replaces the earlier scan's list, also after a scan that failed part way.
TEST(DeclaredPositionalsVariadic, HoldOnlyTheLastScansArguments) {
  OptionSet options{Settings{.optionsAmongPositionals = true}};
  std::vector<std::string>* files =
      options.declareVariadic<StringKind>("FILE", Usage("files"), Presence::optional);
  const Argv first{"a", "b"};
  ASSERT_TRUE(options.scan(first.list()).completed());
  // The set reads back its own tail {"a", "b"}. A scan that added to the earlier list would leave
  // {"a", "b", "a", "b"}.
  ASSERT_TRUE(options.scan(options.tail()).completed());
  EXPECT_EQ(*files, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(asStrings(options.tail()), (std::vector<std::string>{"a", "b"}));

  OptionSet numbered;
  numbered.declarePositional<IntegerKind>("FIRST", 0, Usage("first"), Presence::required);
  std::vector<std::int64_t>* rest =
      numbered.declareVariadic<IntegerKind>("N", Usage("numbers"), Presence::optional);
  // "5" goes to FIRST and "6" is accepted for N before "x" stops the scan. The next scan gives N a
  // single 8, so a leftover from this one would show as {6, 8}.
  const Argv failing{"5", "6", "x", "7"};
  EXPECT_FALSE(numbered.scan(failing.list()).completed());
  const Argv good{"5", "8"};
  ASSERT_TRUE(numbered.scan(good.list()).completed());
  EXPECT_EQ(*rest, (std::vector<std::int64_t>{8}));
}

// A boolean positional keeps "boolean value" as a boolean option does, but is named as "argument
// ON" with no dash.
TEST(DeclaredPositionalsBoolean, UseTheBooleanWording) {
  OptionSet options;
  options.declarePositional<BooleanKind>("ON", false, Usage("on"), Presence::required);
  const Argv argv{"maybe"};
  EXPECT_EQ(options.scan(argv.list()).message,
            "invalid boolean value \"maybe\" for argument ON: parse error");
}

// ---------------------------------------------------------------------------------------------
// Positionals after a variadic one. Each case declares string positionals from a synopsis written
// as a user reads it ("A [B] [SRC...] DEST"), scans, and compares what each holds, written
// "NAME=value" or "NAME=[a b]" in declaration order ("?" for one no argument reached), with the
// result worked out by hand: those after the variadic one take the last arguments, and with too
// few arguments the first required one left without one, from the left, is missing.

struct TrailingCase : ScanCase {
  // Words separated by single spaces: "A" is required, "[A]" optional, and "..." after the name
  // makes it variadic. The same text is the expected end of the usage line, so it has to be
  // written just as the listing prints it.
  std::string synopsis;
  // Compared after a stopped scan too, unlike the tail, so an error case also has to say which
  // positionals had received arguments by then.
  std::string held;
  bool among = false;  // options among positionals
};

void PrintTo(const TrailingCase& c, std::ostream* out) {
  *out << c.label;
}

class TrailingPositionals : public testing::TestWithParam<TrailingCase> {
 protected:
  // The declarations are made in the body because it runs after options and lists have both been
  // constructed, and it uses both.
  TrailingPositionals() : options(Settings{.optionsAmongPositionals = GetParam().among}) {
    options.declare<BooleanKind>("q", false, Usage("quiet"));
    std::string_view rest = GetParam().synopsis;
    while (!rest.empty()) {
      // On the last word find gives npos, and substr then takes all that is left.
      const std::string_view word = rest.substr(0, rest.find(' '));
      // Drops the word and the space after it. The last word has no space after it: for "Y" the
      // size is 1 and word.size() + 1 is 2, and remove_prefix with more than the size is
      // undefined, so the smaller number is used. Two spaces in a row would give an empty word,
      // and a positional with an empty name stops the program.
      rest.remove_prefix(std::min(rest.size(), word.size() + 1));
      const bool optional = word.starts_with('[');
      // Takes off both brackets: "[SRC...]" has 8 characters, so 6 are taken from the second one
      // on, which gives "SRC...". The dots are still there for the test below, which removes them
      // to leave "SRC".
      std::string_view name = optional ? word.substr(1, word.size() - 2) : word;
      const Presence presence = optional ? Presence::optional : Presence::required;
      if (name.ends_with("...")) {
        name.remove_suffix(3);
        lists.emplace_back(name, options.declareVariadic<StringKind>(name, Usage("many"), presence),
                           nullptr);
      } else {
        // The default "?" is what held() shows for a positional that no argument reached. An empty
        // argument does reach it and shows as "DEST=", so the two can be told apart.
        lists.emplace_back(
            name, nullptr,
            options.declarePositional<StringKind>(name, "?", Usage("one"), presence));
      }
    }
  }

  // Writes the values in the order they were declared. It reads through the pointers, so it shows
  // the state at the moment of the call, after a completed scan or a stopped one.
  std::string held() const {
    std::string text;
    for (const auto& [name, many, one] : lists) {
      text.append(text.empty() ? "" : " ").append(name).append("=");
      if (one != nullptr) {
        text.append(*one);
        continue;
      }
      // A space is put in when the text so far is not empty, so a list holding one empty argument
      // is written "[]", the same as an empty list. The case "empty_arguments" tells the two apart
      // by its tail, {""}.
      std::string items;
      for (const std::string& item : *many)
        items.append(items.empty() ? "" : " ").append(item);
      text.append("[").append(items).append("]");
    }
    return text;
  }

  OptionSet options;
  // Name, list and single value of each positional. Just one of the two pointers is set, and
  // held() decides by the last one, so a new entry has to leave the other null.
  std::vector<std::tuple<std::string, std::vector<std::string>*, std::string*>> lists;
};

TEST_P(TrailingPositionals, TakeTheLastArguments) {
  const TrailingCase& c = GetParam();
  const Argv argv(c.args);
  const ScanOutcome outcome = options.scan(argv.list());
  expectOutcome(outcome, c);
  // Shows when the values are handed out. A refused option or a help request leaves "SRC=[]
  // DEST=?" even with "a" and "b" in front of it, so positionals get theirs after the options have
  // been read. A missing argument is found while they are handed out, so those to its left already
  // hold theirs, as in "SRC=[a] DEST=?".
  EXPECT_EQ(held(), c.held);
  if (outcome.completed()) {
    EXPECT_EQ(asStrings(options.tail()), c.tail);  // the variadic one's arguments only
  }
}

// The usage line is the synopsis the positionals were declared from.
TEST_P(TrailingPositionals, AreShownInTheirOrderInTheUsageLine) {
  StringSink sink;
  options.writeUsage(sink, "prog");
  const std::string listing = sink.take();
  // The listing goes on after the usage line, so it is cut at the first line break. Each case thus
  // makes a round trip: the synopsis is taken apart into declarations, and the set has to write
  // the same text back.
  EXPECT_EQ(listing.substr(0, listing.find('\n')), "Usage: prog [options] " + GetParam().synopsis);
}

// For "A [B] [SRC...] DEST" the required ones come first: with 1 and 2, A takes 1 and DEST takes
// 2, so B gets nothing. A third argument goes to B, and a fourth to SRC. For "SRC... X Y" with a
// and b, SRC needs one and X takes the other, so Y is missing. Without options among positionals
// "-q" in the middle is one of SRC's arguments; with them, the "-q" at the end of "options_among"
// does not count as the last argument and DEST is c.
INSTANTIATE_TEST_SUITE_P(
    Table, TrailingPositionals,
    testing::Values(
        TrailingCase{{"copy_one", {"a", "b"}, "", {"a"}}, "SRC... DEST", "SRC=[a] DEST=b"},
        TrailingCase{
            {"copy_many", {"a", "b", "c"}, "", {"a", "b"}}, "SRC... DEST", "SRC=[a b] DEST=c"},
        TrailingCase{
            {"copy_no_dest", {"a"}, "missing argument: DEST"}, "SRC... DEST", "SRC=[a] DEST=?"},
        TrailingCase{{"copy_nothing", {}, "missing argument: SRC"}, "SRC... DEST", "SRC=[] DEST=?"},
        TrailingCase{{"options_end_at_first", {"a", "-q", "b"}, "", {"a", "-q"}},
                     "SRC... DEST",
                     "SRC=[a -q] DEST=b"},
        TrailingCase{{"options_among", {"-q", "a", "-q", "b", "c", "-q"}, "", {"a", "b"}},
                     "SRC... DEST",
                     "SRC=[a b] DEST=c",
                     true},
        TrailingCase{{"option_after_dest",
                      {"a", "b", "-q=maybe"},
                      "invalid boolean value \"maybe\" for -q: parse error"},
                     "SRC... DEST",
                     "SRC=[] DEST=?",
                     true},
        TrailingCase{
            {"help_among", {"a", "b", "-h"}, "help"}, "SRC... DEST", "SRC=[] DEST=?", true},
        TrailingCase{
            {"dash_dash", {"--", "-q", "-h"}, "", {"-q"}}, "SRC... DEST", "SRC=[-q] DEST=-h"},
        TrailingCase{{"optional_many_none", {"x"}, "", {}}, "[SRC...] DEST", "SRC=[] DEST=x"},
        TrailingCase{{"optional_many_empty", {}, "missing argument: DEST"},
                     "[SRC...] DEST",
                     "SRC=[] DEST=?"},
        TrailingCase{
            {"optional_many_one", {"x", "y"}, "", {"x"}}, "[SRC...] DEST", "SRC=[x] DEST=y"},
        TrailingCase{{"optional_waits_for_dest", {"1", "2"}, "", {}},
                     "A [B] [SRC...] DEST",
                     "A=1 B=? SRC=[] DEST=2"},
        TrailingCase{{"optional_then_dest", {"1", "2", "3"}, "", {}},
                     "A [B] [SRC...] DEST",
                     "A=1 B=2 SRC=[] DEST=3"},
        TrailingCase{{"all_four", {"1", "2", "3", "4"}, "", {"3"}},
                     "A [B] [SRC...] DEST",
                     "A=1 B=2 SRC=[3] DEST=4"},
        TrailingCase{{"first_takes_the_only", {"1"}, "missing argument: DEST"},
                     "A [B] [SRC...] DEST",
                     "A=1 B=? SRC=[] DEST=?"},
        TrailingCase{
            {"two_after", {"a", "b", "c", "d"}, "", {"a", "b"}}, "SRC... X Y", "SRC=[a b] X=c Y=d"},
        TrailingCase{{"two_after_too_few", {"a", "b"}, "missing argument: Y"},
                     "SRC... X Y",
                     "SRC=[a] X=b Y=?"},
        TrailingCase{{"empty_arguments", {"", ""}, "", {""}}, "SRC... DEST", "SRC=[] DEST="}),
    byLabel);

// The arguments are read from the left: a value refused comes before a missing argument, and the
// variadic one's before a later one's.
TEST(TrailingPositionalsRefused, AreReportedFromTheLeft) {
  OptionSet options;
  options.declareVariadic<IntegerKind>("N", Usage("numbers"), Presence::required);
  options.declarePositional<IntegerKind>("LAST", 0, Usage("last"), Presence::required);
  // The single argument goes to N, which needs one, so LAST has none. Both faults are present and
  // the refused value is the one reported.
  const Argv bad{"x"};
  EXPECT_EQ(options.scan(bad.list()).message, "invalid value \"x\" for argument N: parse error");
  // N takes 1 and y, LAST takes z. Neither y nor z is a number, and y stands further left. In the
  // next list N accepts 1 and 2, so the fault left is LAST's.
  const Argv both{"1", "y", "z"};
  EXPECT_EQ(options.scan(both.list()).message, "invalid value \"y\" for argument N: parse error");
  const Argv last{"1", "2", "z"};
  EXPECT_EQ(options.scan(last.list()).message,
            "invalid value \"z\" for argument LAST: parse error");
}

// A set that takes options among positionals may scan its own tail again: the trailing one takes
// the tail's last argument each time.
TEST(TrailingPositionalsRescan, TakeTheLastOfTheTailAgain) {
  OptionSet options{Settings{.optionsAmongPositionals = true}};
  std::vector<std::string>* sources =
      options.declareVariadic<StringKind>("SRC", Usage("from"), Presence::required);
  std::string* dest =
      options.declarePositional<StringKind>("DEST", "", Usage("to"), Presence::required);
  // Each scan hands the last argument to DEST and leaves SRC's in the tail, so the list shrinks by
  // one each time: DEST is d, then c, then b. The tail is then {"a"}, which SRC needs for itself,
  // and the fourth scan finds nothing for DEST.
  const Argv argv{"a", "b", "c", "d"};
  ASSERT_TRUE(options.scan(argv.list()).completed());
  ASSERT_TRUE(options.scan(options.tail()).completed());
  EXPECT_EQ(*sources, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(*dest, "c");
  EXPECT_EQ(asStrings(options.tail()), (std::vector<std::string>{"a", "b"}));
  ASSERT_TRUE(options.scan(options.tail()).completed());
  EXPECT_EQ(*sources, (std::vector<std::string>{"a"}));
  EXPECT_EQ(*dest, "b");
  EXPECT_EQ(options.scan(options.tail()).message, "missing argument: DEST");
}

TEST(DeclaredPositionalsQuery, ListsNameKindUsageAndHowTheyAreTaken) {
  OptionSet options;
  EXPECT_TRUE(options.positionals().empty());
  options.declarePositional<StringKind>("PATTERN", "", Usage("what"), Presence::required);
  options.declareVariadic<IntegerKind>("N", Usage("numbers"), Presence::optional);
  const std::vector<PositionalInfo> infos = options.positionals();
  // An ASSERT, since the lines below index into the list and must not run on a shorter one.
  ASSERT_EQ(infos.size(), 2U);
  EXPECT_EQ(infos[0].name, "PATTERN");
  EXPECT_EQ(infos[0].kind, "string");
  EXPECT_EQ(infos[0].usage, "what");
  EXPECT_TRUE(infos[0].required);
  EXPECT_FALSE(infos[0].variadic);
  EXPECT_EQ(infos[1].kind, "int");
  EXPECT_FALSE(infos[1].required);
  EXPECT_TRUE(infos[1].variadic);
  // Positionals are not options: their names are not looked up.
  EXPECT_FALSE(options.lookup("PATTERN"));
}

// What the listing shows for a positional's default, as it is for an option: the default's text,
// whether it is the kind's zero, and whether the kind quotes it.
struct PositionalDefaultCase {
  std::string label;
  // A plain function pointer, so the lambdas in the table cannot capture anything: all that a case
  // needs has to be written inside its lambda.
  void (*declare)(OptionSet&);
  std::string defaultText;
  bool defaultIsZero;
  bool quotesDefault;
};

void PrintTo(const PositionalDefaultCase& c, std::ostream* out) {
  *out << c.label;
}

class PositionalDefaultInfo : public testing::TestWithParam<PositionalDefaultCase> {};

TEST_P(PositionalDefaultInfo, AreKeptWithTheDeclaration) {
  const PositionalDefaultCase& c = GetParam();
  OptionSet options;
  c.declare(options);
  const std::vector<PositionalInfo> infos = options.positionals();
  ASSERT_EQ(infos.size(), 1U);
  EXPECT_EQ(infos[0].defaultText, c.defaultText);
  EXPECT_EQ(infos[0].defaultIsZero, c.defaultIsZero);
  EXPECT_EQ(infos[0].quotesDefault, c.quotesDefault);
  // A scan that gives it a value changes what it holds, not the default it was declared with.
  const Argv argv{"1"};
  // "1" is a value that the string, integer and boolean kinds each accept, so one argument serves
  // all the rows of the table.
  ASSERT_TRUE(options.scan(argv.list()).completed());
  EXPECT_EQ(options.positionals()[0].defaultText, c.defaultText);
}

// The default's text is kept bare, a "b" with its own quotes and no added ones; quotesDefault
// tells whoever prints it that the kind wants quotes. Whether the default is the zero follows from
// the value and not from the presence: 0 on a required N still counts as zero.
INSTANTIATE_TEST_SUITE_P(
    Table, PositionalDefaultInfo,
    testing::Values(PositionalDefaultCase{"string",
                                          [](OptionSet& o) {
                                            o.declarePositional<StringKind>(
                                                "S", "a \"b\"", Usage("s"), Presence::optional);
                                          },
                                          "a \"b\"", false, true},
                    PositionalDefaultCase{"empty_string",
                                          [](OptionSet& o) {
                                            o.declarePositional<StringKind>("S", "", Usage("s"),
                                                                            Presence::optional);
                                          },
                                          "", true, true},
                    PositionalDefaultCase{"integer",
                                          [](OptionSet& o) {
                                            o.declarePositional<IntegerKind>("N", -12, Usage("n"),
                                                                             Presence::optional);
                                          },
                                          "-12", false, false},
                    PositionalDefaultCase{"zero",
                                          [](OptionSet& o) {
                                            o.declarePositional<IntegerKind>("N", 0, Usage("n"),
                                                                             Presence::required);
                                          },
                                          "0", true, false},
                    PositionalDefaultCase{"boolean_true",
                                          [](OptionSet& o) {
                                            o.declarePositional<BooleanKind>("B", true, Usage("b"),
                                                                             Presence::optional);
                                          },
                                          "true", false, false}),
    byLabel);

// A variadic positional is declared without a default value, so its default is the empty list, and
// that counts as the kind's zero.
TEST(PositionalDefaultInfoVariadic, IsItsEmptyList) {
  OptionSet options;
  options.declareVariadic<IntegerKind>("N", Usage("numbers"), Presence::optional);
  EXPECT_TRUE(options.positionals().at(0).defaultIsZero);
}

struct RefusedPositional {
  std::string label;
  void (*declare)(OptionSet&);
  // Without the "quiz options: " in front and the line break at the end, both of which the test
  // adds.
  std::string message;
};

void PrintTo(const RefusedPositional& refused, std::ostream* out) {
  *out << refused.label;
}

class RefusedPositionals : public testing::TestWithParam<RefusedPositional> {};

TEST_P(RefusedPositionals, StopTheProgramWithTheMessage) {
  // In this style the child process starts the test program afresh and runs this test up to the
  // death statement, instead of going on from a bare fork. That keeps the check dependable when
  // the process has other threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  OptionSet options;
  // The declarations run in the child process, so the set here stays empty. The line break after
  // the message makes the match reach to the end of the line, and a message with more text after
  // it would fail.
  EXPECT_DEATH(GetParam().declare(options),
               testing::HasSubstr("quiz options: " + GetParam().message + "\n"));
}

// In a row with several declarations the last one is the one refused, and the name in the message
// tells which it was. "second_variadic" also shows that a required positional may follow the
// variadic one, and that a second variadic one is refused even with another positional in between.
// "twice_around_variadic" shows that a name is compared with all those before it, not just its
// neighbour.
INSTANTIATE_TEST_SUITE_P(
    Table, RefusedPositionals,
    testing::Values(
        RefusedPositional{"empty_name",
                          [](OptionSet& o) {
                            o.declarePositional<StringKind>("", "", Usage("u"), Presence::required);
                          },
                          "a positional argument needs a name"},
        RefusedPositional{
            "twice",
            [](OptionSet& o) {
              o.declarePositional<StringKind>("A", "", Usage("u"), Presence::required);
              o.declarePositional<StringKind>("A", "", Usage("u"), Presence::optional);
            },
            "positional argument \"A\" is declared twice"},
        RefusedPositional{"after_variadic",
                          [](OptionSet& o) {
                            o.declareVariadic<StringKind>("A", Usage("u"), Presence::optional);
                            o.declarePositional<StringKind>("B", "", Usage("u"),
                                                            Presence::optional);
                          },
                          "optional positional argument \"B\" follows the variadic one"},
        RefusedPositional{"second_variadic",
                          [](OptionSet& o) {
                            o.declareVariadic<StringKind>("A", Usage("u"), Presence::required);
                            o.declarePositional<StringKind>("B", "", Usage("u"),
                                                            Presence::required);
                            o.declareVariadic<StringKind>("C", Usage("u"), Presence::required);
                          },
                          "variadic positional argument \"C\" follows another variadic one"},
        RefusedPositional{
            "twice_around_variadic",
            [](OptionSet& o) {
              o.declarePositional<StringKind>("A", "", Usage("u"), Presence::required);
              o.declareVariadic<StringKind>("B", Usage("u"), Presence::optional);
              o.declarePositional<StringKind>("A", "", Usage("u"), Presence::required);
            },
            "positional argument \"A\" is declared twice"},
        RefusedPositional{"required_after_optional",
                          [](OptionSet& o) {
                            o.declarePositional<StringKind>("A", "", Usage("u"),
                                                            Presence::optional);
                            o.declareVariadic<StringKind>("B", Usage("u"), Presence::required);
                          },
                          "required positional argument \"B\" follows an optional one"}));

// ---------------------------------------------------------------------------------------------
// Aliases.

class Aliases : public testing::Test {
 protected:
  // The body runs after lineNumber's initializer below has declared the option. An alias for a
  // name that is not yet declared would stop the program.
  Aliases() {
    options.addAlias("line-number", "n");
    options.addAlias("line-number", "N");
  }
  OptionSet options;
  std::int64_t* lineNumber = options.declare<IntegerKind>("line-number", 0, Usage("which line"));
};

TEST_F(Aliases, SetTheOptionByEitherName) {
  for (const std::string name : {"n", "N", "line-number"}) {
    // A set of its own for each name, so that the value and the wasSet answers come from that
    // name's scan and not from the one before.
    OptionSet fresh;
    std::int64_t* value = fresh.declare<IntegerKind>("line-number", 0, Usage("which line"));
    fresh.addAlias("line-number", "n");
    fresh.addAlias("line-number", "N");
    // The value stands in the next argument, so this also checks that an alias knows its option
    // takes a value: "7" has to be consumed and "rest" alone left in the tail.
    const Argv argv{"-" + name, "7", "rest"};
    ASSERT_TRUE(fresh.scan(argv.list()).completed()) << name;
    EXPECT_EQ(*value, 7) << name;
    EXPECT_TRUE(fresh.wasSet("n")) << name;
    EXPECT_TRUE(fresh.wasSet("line-number")) << name;
    EXPECT_EQ(asStrings(fresh.tail()), std::vector<std::string>{"rest"}) << name;
  }
}

TEST_F(Aliases, AnswerLookupAndSetForEitherName) {
  const std::optional<OptionInfo> info = options.lookup("n");
  ASSERT_TRUE(info);
  EXPECT_EQ(info->name, "line-number");
  // The aliases are listed in the order they were added, without the declared name.
  EXPECT_EQ(info->aliases, (std::vector<std::string_view>{"n", "N"}));
  // set() resolves an alias as a scan does, and marks the option itself as set, so asking by the
  // declared name gives true.
  EXPECT_TRUE(options.set("N", "5").completed());
  EXPECT_EQ(*lineNumber, 5);
  EXPECT_TRUE(options.wasSet("line-number"));
  // visit shows the option once, under its declared name.
  std::vector<std::string> visited;
  options.visit([&](const OptionInfo& each) { visited.emplace_back(each.name); });
  EXPECT_EQ(visited, std::vector<std::string>{"line-number"});
}

// Messages about a known option name it by its declared name, whichever name was typed.
TEST_F(Aliases, MessagesNameTheDeclaredName) {
  const Argv bad{"-n=x"};
  EXPECT_EQ(options.scan(bad.list()).message,
            "invalid value \"x\" for flag -line-number: parse error");
  const Argv alone{"-n"};
  EXPECT_EQ(options.scan(alone.list()).message, "flag needs an argument: -line-number");
  EXPECT_EQ(options.set("n", "y").message,
            "invalid value \"y\" for flag -line-number: parse error");
  // "-nn" is looked up as one whole name here, not as "-n" given twice. No option has that name,
  // so there is no declared name to show and the message keeps what was typed.
  const Argv unknown{"-nn"};
  EXPECT_EQ(options.scan(unknown.list()).message, "flag provided but not defined: -nn");
}

// Given by both names, the option takes the last value, as when one name is given twice.
TEST_F(Aliases, BothNamesGivenActLikeARepeatedOption) {
  const Argv argv{"-n=1", "-line-number=2", "-N=3"};
  ASSERT_TRUE(options.scan(argv.list()).completed());
  EXPECT_EQ(*lineNumber, 3);
}

// While no option has the name, "-h" asks for help. The alias takes that one name away from the
// help request, and "-help" keeps its meaning.
TEST(AliasForHelp, MakesThatNameOrdinary) {
  OptionSet options;
  bool* human = options.declare<BooleanKind>("human", false, Usage("sizes for humans"));
  options.addAlias("human", "h");
  const Argv argv{"-h"};
  ASSERT_TRUE(options.scan(argv.list()).completed());
  EXPECT_TRUE(*human);
  const Argv help{"-help"};
  EXPECT_EQ(options.scan(help.list()).kind, ScanOutcome::Kind::helpRequested);
}

// Options and aliases share one set of names, so a clash is refused from either side: an alias
// that is an option's name, an alias that is another's alias, and an option that is an alias.
TEST(AliasRefused, ForNamesThatCannotBeDeclared) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  OptionSet options;
  options.declare<IntegerKind>("count", 0, Usage("c"));
  options.declare<IntegerKind>("size", 0, Usage("s"));
  options.addAlias("count", "c");
  // Adds the fixed start and the line break, so that a match has to cover the message up to its
  // end.
  const auto says = [](const std::string& message) {
    return testing::HasSubstr("quiz options: " + message + "\n");
  };
  EXPECT_DEATH(options.addAlias("count", "size"), says("option \"size\" is declared twice"));
  EXPECT_DEATH(options.addAlias("size", "c"), says("option \"c\" is declared twice"));
  EXPECT_DEATH(options.declare<BooleanKind>("c", false, Usage("b")),
               says("option \"c\" is declared twice"));
  EXPECT_DEATH(options.addAlias("count", "-k"),
               says("option \"-k\" begins with \"-\"; declare the name without dashes"));
  EXPECT_DEATH(options.addAlias("missing", "m"), says("option \"missing\" is not declared"));
  // checkName returns the text of the refusal instead of stopping the program. The attempts above
  // ran in child processes, so this set still has just count, size and the alias c.
  EXPECT_EQ(options.checkName("c"), "option \"c\" is declared twice");
}

// ---------------------------------------------------------------------------------------------
// Required options.

struct RequiredCase : ScanCase {};

void PrintTo(const RequiredCase& c, std::ostream* out) {
  *out << c.label;
}

class RequiredOptions : public testing::TestWithParam<RequiredCase> {
 protected:
  // The members below are initialized before this body runs, so "e" and "f" are declared by the
  // time they are made required. The alias is added after require() and still satisfies it, as
  // "by_alias" shows.
  RequiredOptions() {
    options.require("e");
    options.addAlias("e", "regexp");
    options.require("f");
  }
  OptionSet options;
  std::string* e = options.declare<StringKind>("e", "", Usage("pattern"));
  // The default is "x" so that "-f=x" can give the option the value it already has.
  std::string* f = options.declare<StringKind>("f", "x", Usage("file"));
  bool* q = options.declare<BooleanKind>("q", false, Usage("quiet"));
};

TEST_P(RequiredOptions, FailTheScanUnlessSet) {
  const Argv argv(GetParam().args);
  expectOutcome(options.scan(argv.list()), GetParam());
}

// What counts is that the option was given, not that its value changed: "-e=" and "-f=x" repeat
// the defaults and complete the scan. In "after_positional" the "a" ends the options, so "-e=a" is
// not read and -e is missing. The check for required options comes after the arguments have been
// read, so an unknown option or a help request is reported in its place.
INSTANTIATE_TEST_SUITE_P(
    Table, RequiredOptions,
    testing::Values(
        RequiredCase{{"both", {"-e=a", "-f=b"}, ""}},
        RequiredCase{{"by_alias", {"-regexp", "a", "-f", "b", "rest"}, ""}},
        RequiredCase{{"to_default_value", {"-e=", "-f=x"}, ""}},
        RequiredCase{
            {"first_missing_in_declaration_order", {"-q"}, "flag required but not given: -e"}},
        RequiredCase{{"second_missing", {"-e=a"}, "flag required but not given: -f"}},
        RequiredCase{
            {"after_positional", {"a", "-e=a", "-f=b"}, "flag required but not given: -e"}},
        RequiredCase{{"help_wins", {"-h"}, "help"}},
        RequiredCase{{"error_first", {"-bogus"}, "flag provided but not defined: -bogus"}}),
    byLabel);

TEST(RequiredOptionSetByName, CountsAsSet) {
  OptionSet options;
  options.declare<StringKind>("e", "", Usage("pattern"));
  options.require("e");
  // The mark made here outlives the start of a scan: the empty scan below completes although it
  // gives no option. A scan that cleared the marks first would report -e as not given.
  ASSERT_TRUE(options.set("e", "from a file").completed());
  EXPECT_TRUE(options.scan({}).completed());
  EXPECT_TRUE(options.lookup("e")->required);
}

// A missing positional is reported before a missing required option.
TEST(RequiredAndPositionals, PositionalsAreCheckedFirst) {
  OptionSet options;
  options.declare<StringKind>("e", "", Usage("pattern"));
  options.require("e");
  options.declarePositional<StringKind>("FILE", "", Usage("file"), Presence::required);
  // Both are missing and one message is given, so the order of the two checks decides what the
  // user sees.
  EXPECT_EQ(options.scan({}).message, "missing argument: FILE");
}

// ---------------------------------------------------------------------------------------------
// Reporting a scan's stop.

struct Report {
  int status;
  std::string errors;
  std::string help;
};

// Scans, then reports the stop on two separate sinks. It changes the set, so one set passed twice
// carries its state over.
Report report(const OptionSet& options, std::vector<std::string> args) {
  const Argv argv(std::move(args));
  // The scan changes the set, although the parameter is a reference to const. That is well defined
  // while the object itself is not const, as with the sets the tests here pass. A set declared
  // const must not be passed.
  const ScanOutcome outcome = const_cast<OptionSet&>(options).scan(argv.list());
  StringSink errors;
  StringSink help;
  const int status = reportScanStop(outcome, options, "qgrep", errors, help);
  return {status, errors.take(), help.take()};
}

TEST(ShortErrors, GiveTheMessageAndHowToGetHelp) {
  OptionSet options{Settings{.shortErrors = true}};
  options.declare<IntegerKind>("max", 0, Usage("at most"));
  // The error gives status 2 and goes to the errors sink alone; the help request below gives 0 and
  // goes to the help sink alone. The two lines of the short error replace the listing.
  const Report bad = report(options, {"-max=x"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.errors,
            "invalid value \"x\" for flag -max: parse error\nRun 'qgrep -h' for usage.\n");
  EXPECT_EQ(bad.help, "");
  // A help request still shows the listing, on the help sink.
  const Report help = report(options, {"-help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.errors, "");
  EXPECT_EQ(help.help, "Usage of qgrep:\n  -max int\n    \tat most\n");
}

TEST(ShortErrors, NameTheHelpOptionThatIsLeft) {
  OptionSet options{Settings{.shortErrors = true}};
  // With "-h" now an ordinary option, the hint has to name "-help", since "-h" would no longer
  // show the listing. Once "help" is declared as well, no name is left to ask with and the hint
  // line is dropped.
  options.declare<BooleanKind>("h", false, Usage("human"));
  EXPECT_EQ(report(options, {"-x"}).errors,
            "flag provided but not defined: -x\nRun 'qgrep -help' for usage.\n");
  options.declare<BooleanKind>("help", false, Usage("helpful"));
  EXPECT_EQ(report(options, {"-x"}).errors, "flag provided but not defined: -x\n");
}

// The line names the first help name that no option has taken, by declaration, alias or the
// version option; a declared positional takes no option name.
struct HelpLineCase {
  std::string label;
  Settings settings;
  void (*declare)(OptionSet&);
  // Ends with its own line break, because it is appended to the message line and the whole errors
  // text is compared.
  std::string helpLine;  // after the message; empty: none
};

void PrintTo(const HelpLineCase& c, std::ostream* out) {
  *out << c.label;
}

class ShortErrorHelpLine : public testing::TestWithParam<HelpLineCase> {};

TEST_P(ShortErrorHelpLine, NamesTheFirstHelpNameLeft) {
  const HelpLineCase& c = GetParam();
  OptionSet options(c.settings);
  c.declare(options);
  // No row declares "x", so each scan stops with the same message and the rows differ in the hint
  // alone.
  const Report bad = report(options, {"-x"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.errors, "flag provided but not defined: -x\n" + c.helpLine);
}

// "-h" is tried before "-help", so declaring "help" alone changes nothing. An alias takes a name
// away just as a declaration does, and so does versionOption set to "h". A positional called "h"
// leaves "-h" free, because positionals are not looked up as options.
INSTANTIATE_TEST_SUITE_P(
    Table, ShortErrorHelpLine,
    testing::Values(
        HelpLineCase{"none_taken", Settings{.shortErrors = true}, [](OptionSet&) {},
                     "Run 'qgrep -h' for usage.\n"},
        HelpLineCase{"h_by_alias", Settings{.shortErrors = true},
                     [](OptionSet& o) {
                       o.declare<BooleanKind>("human", false, Usage("human"));
                       o.addAlias("human", "h");
                     },
                     "Run 'qgrep -help' for usage.\n"},
        HelpLineCase{"help_only", Settings{.shortErrors = true},
                     [](OptionSet& o) { o.declare<BooleanKind>("help", false, Usage("helpful")); },
                     "Run 'qgrep -h' for usage.\n"},
        HelpLineCase{"both_by_aliases", Settings{.shortErrors = true},
                     [](OptionSet& o) {
                       o.declare<BooleanKind>("human", false, Usage("human"));
                       o.addAlias("human", "h");
                       o.addAlias("human", "help");
                     },
                     ""},
        HelpLineCase{"h_by_the_version_option",
                     Settings{.shortErrors = true, .version = "qgrep 1", .versionOption = "h"},
                     [](OptionSet&) {}, "Run 'qgrep -help' for usage.\n"},
        HelpLineCase{"positional_named_h", Settings{.shortErrors = true},
                     [](OptionSet& o) {
                       o.declarePositional<StringKind>("h", "", Usage("h"), Presence::optional);
                     },
                     "Run 'qgrep -h' for usage.\n"}),
    byLabel);

TEST(ShortErrorsOff, ShowTheListingAfterTheMessage) {
  OptionSet options;
  options.declare<IntegerKind>("max", 0, Usage("at most"));
  // "-max" is the last argument and has no value. The listing belongs to the error here, so it
  // follows the message on the errors sink and the help sink gets nothing, unlike the listing of a
  // help request.
  const Report bad = report(options, {"-max"});
  EXPECT_EQ(bad.errors,
            "flag needs an argument: -max\nUsage of qgrep:\n  -max int\n    \tat most\n");
  EXPECT_EQ(bad.help, "");
}

TEST(SettingsQuery, GivesWhatTheSetWasMadeWith) {
  // A named string, so that the address of its characters can be compared with that of the set's
  // own.
  const std::string description = "Finds lines.";
  OptionSet options{Settings{.description = description, .synopsis = "PATTERN"}};
  EXPECT_EQ(options.settings().description, "Finds lines.");
  EXPECT_NE(options.settings().description.data(), description.data());  // a copy
  EXPECT_EQ(options.settings().synopsis, "PATTERN");
  EXPECT_EQ(OptionSet().settings(), Settings{});
}

// A set with settings moves with them.
TEST(SettingsMove, TravelWithTheSet) {
  OptionSet options{Settings{.optionsAmongPositionals = true}};
  // The pointer is taken before the move and read after a scan of the new set, so the value has to
  // stay at the same address when the set moves. The setting and the alias have to move too, or
  // "-number=2" after "a" would not be applied.
  std::int64_t* n = options.declare<IntegerKind>("n", 0, Usage("n"));
  options.addAlias("n", "number");
  OptionSet moved = std::move(options);
  const Argv argv{"a", "-number=2"};
  ASSERT_TRUE(moved.scan(argv.list()).completed());
  EXPECT_EQ(*n, 2);
  EXPECT_EQ(asStrings(moved.tail()), std::vector<std::string>{"a"});
}

// ---------------------------------------------------------------------------------------------
// Names in messages: a name holding a character that does not print (a terminal escape, a bidi
// control, a byte that is not UTF-8) is shown in the quoted form, dashes and all, so that no byte
// of it reaches the terminal; a name that prints, in any script, is shown as it is.

struct NamesCase : ScanCase {
  Settings settings = {};
  // Does nothing by default, so the test can call it without a null check, and rows that need no
  // option leave it out.
  void (*declare)(OptionSet&) = [](OptionSet&) {};
};

void PrintTo(const NamesCase& c, std::ostream* out) {
  *out << c.label;
}

class NamesInMessages : public testing::TestWithParam<NamesCase> {};

TEST_P(NamesInMessages, ShowWhatDoesNotPrintVisibly) {
  OptionSet options(GetParam().settings);
  GetParam().declare(options);
  const Argv argv(GetParam().args);
  expectOutcome(options.scan(argv.list()), GetParam());
}

// The style changes the wording and the names in the rows below: "option" in place of "flag", and
// long names shown with two dashes.
const Settings kGnu{.style = Style::gnu};

INSTANTIATE_TEST_SUITE_P(
    Table, NamesInMessages,
    testing::Values(
        NamesCase{{"unknown_with_an_escape",
                   {"-x\x1b]0;PWNED\x07"},
                   R"(flag provided but not defined: "-x\x1b]0;PWNED\a")"}},
        NamesCase{{"unknown_with_a_bidi_override",
                   {"-a\xe2\x80\xae"
                    "b"},
                   R"(flag provided but not defined: "-a\u202eb")"}},
        NamesCase{{"unknown_not_utf8", {"--\xff"}, R"(flag provided but not defined: "-\xff")"}},
        NamesCase{{"unknown_that_prints",
                   {"-caf\xc3\xa9"},
                   "flag provided but not defined: -caf\xc3\xa9"}},
        NamesCase{{"bad_syntax", {"--=\x1b[2J"}, R"(bad flag syntax: "--=\x1b[2J")"}},
        NamesCase{
            {"suggested", {"-ab"}, R"(flag provided but not defined: -ab; did you mean "-ab\a"?)"},
            Settings{.suggestions = true},
            [](OptionSet& o) { o.declare<BooleanKind>("ab\x07", false, Usage("u")); }},
        NamesCase{{"required", {}, R"(flag required but not given: "-r\x1b")"},
                  {},
                  [](OptionSet& o) {
                    o.declare<IntegerKind>("r\x1b", 0, Usage("u"));
                    o.require("r\x1b");
                  }},
        NamesCase{{"needs_an_argument", {"-n\x1b"}, R"(flag needs an argument: "-n\x1b")"},
                  Settings{.suggestions = true},
                  [](OptionSet& o) { o.declare<IntegerKind>("n\x1b", 0, Usage("u")); }},
        NamesCase{{"refused_value",
                   {"-n\x1b=abc"},
                   R"(invalid value "abc" for flag "-n\x1b": parse error)"},
                  Settings{.suggestions = true},
                  [](OptionSet& o) { o.declare<IntegerKind>("n\x1b", 0, Usage("u")); }},
        NamesCase{{"refused_boolean",
                   {"-b\x1b=abc"},
                   R"(invalid boolean value "abc" for "-b\x1b": parse error)"},
                  Settings{.suggestions = true},
                  [](OptionSet& o) { o.declare<BooleanKind>("b\x1b", false, Usage("u")); }},
        NamesCase{{"missing_positional", {}, R"(missing argument: "FILE\x1b")"},
                  {},
                  [](OptionSet& o) {
                    o.declarePositional<StringKind>("FILE\x1b", "", Usage("u"), Presence::required);
                  }},
        NamesCase{
            {"refused_positional", {"x"}, R"(invalid value "x" for argument "N\x1b": parse error)"},
            {},
            [](OptionSet& o) {
              o.declarePositional<IntegerKind>("N\x1b", 0, Usage("u"), Presence::required);
            }},
        NamesCase{
            {"gnu_unknown_long", {"--x\x1b]0;PWNED\x07"}, R"(unknown option "--x\x1b]0;PWNED\a")"},
            kGnu},
        NamesCase{{"gnu_unknown_short", {"-\x1b"}, R"(unknown option "-\x1b")"}, kGnu},
        NamesCase{{"gnu_unknown_short_in_a_cluster", {"-v\x9b"}, R"(unknown option "-\x9b")"},
                  kGnu,
                  [](OptionSet& o) { o.declare<BooleanKind>("v", false, Usage("u")); }},
        NamesCase{
            {"gnu_needs_an_argument", {"--out\x1b"}, R"(option needs an argument: "--out\x1b")"},
            kGnu,
            [](OptionSet& o) { o.declare<StringKind>("out\x1b", "", Usage("u")); }},
        NamesCase{{"gnu_refused_value",
                   {"--n\x1b=x"},
                   R"(invalid value "x" for option "--n\x1b": parse error)"},
                  kGnu,
                  [](OptionSet& o) { o.declare<IntegerKind>("n\x1b", 0, Usage("u")); }},
        NamesCase{{"gnu_required", {}, R"(option required but not given: "--out\x1b")"},
                  kGnu,
                  [](OptionSet& o) {
                    o.declare<StringKind>("out\x1b", "", Usage("u"));
                    o.require("out\x1b");
                  }},
        NamesCase{{"gnu_ambiguous",
                   {"--ab"},
                   R"(ambiguous option --ab: could be "--ab\a" or "--ab\x1b")"},
                  Settings{.style = Style::gnu, .abbreviations = true},
                  [](OptionSet& o) {
                    // Declared in the opposite order to the message, which lists "--ab\a" first:
                    // the candidates come sorted by name, not by declaration, and byte 0x07 sorts
                    // before 0x1b.
                    o.declare<BooleanKind>("ab\x1b", false, Usage("u"));
                    o.declare<BooleanKind>("ab\x07", false, Usage("u"));
                  }},
        NamesCase{{"gnu_long_given_with_one_dash",
                   {"-out\x1b"},
                   R"(unknown option "-out\x1b"; did you mean "--out\x1b"?)"},
                  kGnu,
                  [](OptionSet& o) {
                    o.declare<StringKind>("out\x1b", "", Usage("u"));
                    // With "o" as a short name that takes a value, "-out\x1b" could also be read
                    // as -o with the value "ut\x1b". The row expects the long name after a single
                    // dash to be refused instead, with a hint to use two dashes.
                    o.addAlias("out\x1b", "o");
                  }},
        NamesCase{{"gnu_bad_syntax", {"---\x1b"}, R"(bad option syntax: "---\x1b")"}, kGnu}),
    byLabel);

}  // namespace
}  // namespace quiz
