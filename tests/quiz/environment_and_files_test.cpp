// Values from the environment, option files, the version option and a program's own request
// options: tables of scans against hand-written results, the messages that name a variable or a
// file's line, where each value came from, and what the listing and reporting show.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "quiz/kinds/list_kind.hpp"
#include "quiz/options.hpp"
#include "quiz/output.hpp"
#include "quiz/settings.hpp"
#include "tests/quiz/generator_fixtures.hpp"
#include "tests/support/argument_vector.hpp"

namespace quiz {
namespace {

using Argv = testsupport::ArgumentVector;

// Copies the arguments into strings, so that comparisons are of text and not of the C pointers an
// ArgList holds.
std::vector<std::string> asStrings(ArgList args) {
  return {args.begin(), args.end()};
}

// Names each row's test after its label. GoogleTest accepts only letters, digits and underscores
// in such a name and wants it unique within the suite, so labels are written in that form.
constexpr auto byLabel = [](const auto& info) { return info.param.label; };

// ---------------------------------------------------------------------------------------------
// The environment, read through a table of the test's own: the process's is never touched.

std::map<std::string, std::string> fakeEnvironment;

// Answers as getenv does: null when the name is absent, otherwise a pointer to the value, which
// may be empty. The pointer belongs to the map entry and dies when fakeEnvironment is assigned or
// cleared, so tests change the table between scans only.
const char* readFakeEnvironment(const char* name) {
  const auto found = fakeEnvironment.find(name);
  return found == fakeEnvironment.end() ? nullptr : found->second.c_str();
}

// A scan with its surroundings and its result. The defaults describe a scan that found nothing and
// changed nothing, so a row names just the fields in which it differs. With a message, the
// expected values below it are not looked at.
struct EnvironmentCase {
  std::string label = {};
  std::map<std::string, std::string> environment = {};
  std::vector<std::string> args = {};
  std::string message = {};  // empty: the scan completes
  std::int64_t maxCount = 0;
  bool verbose = false;
  std::string name = "anon";
  ValueSource maxCountSource = ValueSource::defaultValue;
};

void PrintTo(const EnvironmentCase& c, std::ostream* out) {
  *out << c.label;
}

// -max-count and -v from QGREP_MAX_COUNT and QGREP_V; -name from QG_NAME, which it names.
class Environment : public testing::TestWithParam<EnvironmentCase> {
 protected:
  // The member initializers below have run by the time this body does, so "name" is already
  // declared and may be given its variable. The table is filled here and read later, by the scan
  // in the test.
  Environment() {
    options.setEnvironmentVariable("name", "QG_NAME");
    fakeEnvironment = GetParam().environment;
  }
  // The table is global and outlives the fixture; left filled, it would feed the next test that
  // reads it.
  ~Environment() override { fakeEnvironment.clear(); }

  OptionSet options{Settings{
      .environmentPrefix = "QGREP_", .environment = readFakeEnvironment, .version = "qgrep 2.0"}};
  std::int64_t* maxCount = options.declare<IntegerKind>("max-count", 0, Usage("at most N"));
  bool* verbose = options.declare<BooleanKind>("v", false, Usage("say more"));
  std::string* name = options.declare<StringKind>("name", "anon", Usage("who"));
};

TEST_P(Environment, FillsWhatTheArgumentsLeft) {
  const EnvironmentCase& c = GetParam();
  const Argv argv(c.args);
  const ScanOutcome outcome = options.scan(argv.list());
  // An error row ends here: which options were filled before the bad value is left open, and only
  // the kind and the whole message are compared.
  if (!c.message.empty()) {
    EXPECT_EQ(outcome.kind, ScanOutcome::Kind::error);
    EXPECT_EQ(outcome.message, c.message);
    return;
  }
  ASSERT_TRUE(outcome.completed()) << outcome.message;
  EXPECT_EQ(*maxCount, c.maxCount);
  EXPECT_EQ(*verbose, c.verbose);
  EXPECT_EQ(*name, c.name);
  EXPECT_EQ(options.lookup("max-count")->source, c.maxCountSource);
  // A value from the environment counts as set, exactly as one from the arguments does.
  EXPECT_EQ(options.wasSet("max-count"), c.maxCountSource != ValueSource::defaultValue);
}

// The environment is consulted only for options the arguments left alone, hence "lots" is not
// reported beside -max-count 3, and only after the arguments were read without error, hence -bogus
// is reported before the bad variable. Variables are then taken in declaration order: max-count is
// declared before v, so "y" is reported and not "x". An empty variable is a value, which a string
// accepts and an integer refuses. The line feed in a bad value is shown escaped.
INSTANTIATE_TEST_SUITE_P(
    Table, Environment,
    testing::Values(
        EnvironmentCase{.label = "nothing_set"},
        EnvironmentCase{.label = "from_environment",
                        .environment = {{"QGREP_MAX_COUNT", "5"}, {"QGREP_V", "true"}},
                        .maxCount = 5,
                        .verbose = true,
                        .maxCountSource = ValueSource::environment},
        EnvironmentCase{.label = "arguments_win",
                        .environment = {{"QGREP_MAX_COUNT", "5"}},
                        .args = {"-max-count=3"},
                        .maxCount = 3,
                        .maxCountSource = ValueSource::arguments},
        EnvironmentCase{.label = "bad_value_ignored_when_arguments_win",
                        .environment = {{"QGREP_MAX_COUNT", "lots"}},
                        .args = {"-max-count", "3"},
                        .maxCount = 3,
                        .maxCountSource = ValueSource::arguments},
        EnvironmentCase{
            .label = "empty_string_is_a_value", .environment = {{"QG_NAME", ""}}, .name = ""},
        EnvironmentCase{.label = "named_variable_replaces_the_derived_one",
                        .environment = {{"QGREP_NAME", "derived"}, {"QG_NAME", "named"}},
                        .name = "named"},
        EnvironmentCase{.label = "version_option_reads_nothing",
                        .environment = {{"QGREP_VERSION", "true"}}},
        EnvironmentCase{.label = "names_are_case_sensitive",
                        .environment = {{"qgrep_max_count", "5"}, {"QGREP_max_count", "6"}}},
        EnvironmentCase{.label = "bad_value",
                        .environment = {{"QGREP_MAX_COUNT", "x"}},
                        .message = "invalid value \"x\" for environment variable "
                                   "QGREP_MAX_COUNT (flag -max-count): parse error"},
        EnvironmentCase{.label = "empty_number",
                        .environment = {{"QGREP_MAX_COUNT", ""}},
                        .message = "invalid value \"\" for environment variable "
                                   "QGREP_MAX_COUNT (flag -max-count): parse error"},
        EnvironmentCase{.label = "bad_boolean",
                        .environment = {{"QGREP_V", "yes\n"}},
                        .message = "invalid boolean value \"yes\\n\" for environment variable "
                                   "QGREP_V (flag -v): parse error"},
        EnvironmentCase{.label = "first_bad_in_declaration_order",
                        .environment = {{"QGREP_V", "x"}, {"QGREP_MAX_COUNT", "y"}},
                        .message = "invalid value \"y\" for environment variable "
                                   "QGREP_MAX_COUNT (flag -max-count): parse error"},
        EnvironmentCase{.label = "scan_error_first",
                        .environment = {{"QGREP_MAX_COUNT", "x"}},
                        .args = {"-bogus"},
                        .message = "flag provided but not defined: -bogus"}),
    byLabel);

class EnvironmentExtra : public testing::Test {
 protected:
  ~EnvironmentExtra() override { fakeEnvironment.clear(); }
};

// The same set is scanned twice. With an empty table the required option is missing; with T_TOKEN
// present the variable fills it before the check for required options runs, so the second scan
// completes.
TEST_F(EnvironmentExtra, SatisfiesARequiredOptionAndComesBeforeTheCheck) {
  OptionSet options(Settings{.environmentPrefix = "T_", .environment = readFakeEnvironment});
  options.declare<StringKind>("token", "", Usage("secret"));
  options.require("token");
  EXPECT_EQ(options.scan({}).message, "flag required but not given: -token");
  fakeEnvironment = {{"T_TOKEN", "abc"}};
  ASSERT_TRUE(options.scan({}).completed());
  EXPECT_EQ(options.lookup("token")->value, "abc");
}

// A value a program set() gives way to the environment, as a default would; one that an earlier
// scan's arguments gave stays, as arguments win.
TEST_F(EnvironmentExtra, ReplacesProgramValuesButNotEarlierArguments) {
  // Two options take the two paths: a is set by the program and then overridden by T_A, while b is
  // given as an argument and keeps 2 although T_B holds 20.
  OptionSet options(Settings{.environmentPrefix = "T_", .environment = readFakeEnvironment});
  std::int64_t* a = options.declare<IntegerKind>("a", 0, Usage("a"));
  std::int64_t* b = options.declare<IntegerKind>("b", 0, Usage("b"));
  ASSERT_TRUE(options.set("a", "1").completed());
  EXPECT_EQ(options.lookup("a")->source, ValueSource::program);
  const Argv first{"-b=2"};
  ASSERT_TRUE(options.scan(first.list()).completed());
  // Filled only after the first scan, so that scan leaves a at the program's 1, and b is marked as
  // coming from the arguments before a variable for it exists.
  fakeEnvironment = {{"T_A", "10"}, {"T_B", "20"}};
  ASSERT_TRUE(options.scan({}).completed());
  EXPECT_EQ(*a, 10);
  EXPECT_EQ(options.lookup("a")->source, ValueSource::environment);
  EXPECT_EQ(*b, 2);
  EXPECT_EQ(options.lookup("b")->source, ValueSource::arguments);
}

// A list kind appends every occurrence after the first; a variable's value is still one value that
// replaces what it overrides: the program's set(), or the same variable read by an earlier scan.
// It gives way to the arguments of a later scan as it does to those of its own.
TEST_F(EnvironmentExtra, AListFromAVariableReplacesWhatItOverrides) {
  using Strings = std::vector<std::string>;
  OptionSet options(Settings{.environmentPrefix = "T_", .environment = readFakeEnvironment});
  Strings* dirs = options.declare("dir", Strings{"default"}, Usage("u"), ListKind<StringKind>());
  // The list now holds the single entry "program". Appending the variable to it would give two
  // entries; replacing gives the one expected below.
  ASSERT_TRUE(options.set("dir", "program").completed());
  fakeEnvironment = {{"T_DIR", "variable"}};
  ASSERT_TRUE(options.scan({}).completed());
  EXPECT_EQ(*dirs, Strings{"variable"});
  // Reads the same variable again: the list must not grow to two equal entries.
  ASSERT_TRUE(options.scan({}).completed());
  EXPECT_EQ(*dirs, Strings{"variable"});
  EXPECT_EQ(options.lookup("dir")->source, ValueSource::environment);
  const Argv typed{"-dir", "typed"};
  ASSERT_TRUE(options.scan(typed.list()).completed());
  EXPECT_EQ(*dirs, Strings{"typed"});
}

TEST_F(EnvironmentExtra, NothingIsReadOnHelpOrWithoutVariables) {
  fakeEnvironment = {{"T_A", "10"}, {"A", "11"}};
  OptionSet withPrefix(Settings{.environmentPrefix = "T_", .environment = readFakeEnvironment});
  std::int64_t* a = withPrefix.declare<IntegerKind>("a", 0, Usage("a"));
  // A request for help stops the scan before the environment is read, so a keeps its default
  // although T_A holds 10.
  const Argv help{"-h"};
  EXPECT_EQ(withPrefix.scan(help.list()).kind, ScanOutcome::Kind::helpRequested);
  EXPECT_EQ(*a, 0);
  OptionSet withoutPrefix(Settings{.environment = readFakeEnvironment});
  std::int64_t* other = withoutPrefix.declare<IntegerKind>("a", 0, Usage("a"));
  ASSERT_TRUE(withoutPrefix.scan({}).completed());
  EXPECT_EQ(*other, 0);
  EXPECT_EQ(withoutPrefix.lookup("a")->environmentVariable, "");
}

TEST_F(EnvironmentExtra, DerivedNamesUpperCaseAndMakeDashesAndDotsUnderscores) {
  // No scan is made here, so the environment itself is not consulted; lookup() reports the name
  // worked out from the prefix or given by the program. "log.level-max" becomes LOG_LEVEL_MAX
  // behind the prefix, while a name given outright is kept letter for letter.
  OptionSet options(Settings{.environmentPrefix = "APP_"});
  options.declare<StringKind>("log.level-max", "", Usage("u"));
  options.declare<StringKind>("x", "", Usage("u"));
  options.setEnvironmentVariable("x", "Exact_name");
  EXPECT_EQ(options.lookup("log.level-max")->environmentVariable, "APP_LOG_LEVEL_MAX");
  EXPECT_EQ(options.lookup("x")->environmentVariable, "Exact_name");
}

// An empty name keeps an option out of the environment, whatever the prefix derives.
TEST_F(EnvironmentExtra, AnEmptyNameReadsNone) {
  // The entry under the empty name is the trap: if an option without a variable were still looked
  // up, a would become 3. Falling back to the derived T_A would make it 1.
  fakeEnvironment = {{"T_A", "1"}, {"T_B", "2"}, {"", "3"}};
  OptionSet options(Settings{.environmentPrefix = "T_", .environment = readFakeEnvironment});
  std::int64_t* a = options.declare<IntegerKind>("a", 0, Usage("a"));
  std::int64_t* b = options.declare<IntegerKind>("b", 0, Usage("b"));
  options.setEnvironmentVariable("a", "");
  ASSERT_TRUE(options.scan({}).completed());
  EXPECT_EQ(*a, 0);
  EXPECT_EQ(*b, 2);
  EXPECT_EQ(options.lookup("a")->environmentVariable, "");
}

// The process's own environment by default: a variable of the test's own, removed afterwards.
TEST_F(EnvironmentExtra, ReadsTheProcessEnvironmentByDefault) {
  constexpr const char* kVariable = "QUIZ_ENVIRONMENT_TEST_COLOUR";
  ASSERT_EQ(::setenv(kVariable, "teal", 1), 0);
  OptionSet options;
  std::string* colour = options.declare<StringKind>("colour", "red", Usage("paint"));
  options.setEnvironmentVariable("colour", kVariable);
  // The outcome is kept and checked after the variable is removed, because a failed assertion
  // leaves the test at once and would leave the variable in the process.
  const ScanOutcome outcome = options.scan({});
  ::unsetenv(kVariable);
  ASSERT_TRUE(outcome.completed()) << outcome.message;
  EXPECT_EQ(*colour, "teal");
}

// The listing is in name order, e, max, q, not in the order of declaration. A default is shown for
// max, but not for the empty string or for false. The required mark comes before the variable.
TEST_F(EnvironmentExtra, ListingShowsTheVariableAfterTheDefault) {
  OptionSet options(Settings{.environmentPrefix = "P_"});
  options.declare<IntegerKind>("max", 3, Usage("at most"));
  options.declare<StringKind>("e", "", Usage("pattern"));
  options.require("e");
  options.declare<BooleanKind>("q", false, Usage("quiet"));
  StringSink sink;
  options.writeUsage(sink, "prog");
  EXPECT_EQ(sink.text(),
            "Usage of prog:\n"
            "  -e string\n    \tpattern (required) [$P_E]\n"
            "  -max int\n    \tat most (default 3) [$P_MAX]\n"
            "  -q\n    \tquiet [$P_Q]\n");
}

TEST(EnvironmentRefused, BadVariableNamesStopTheProgram) {
  // The threadsafe style runs the test program anew for the child and goes through the test up to
  // the death statement, instead of forking with whatever threads exist.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        OptionSet options;
        options.declare<IntegerKind>("a", 0, Usage("a"));
        options.setEnvironmentVariable("a", "A=B");
      },
      testing::HasSubstr("quiz options: environment variable \"A=B\" contains \"=\""));
  EXPECT_DEATH(
      {
        OptionSet options;
        options.setEnvironmentVariable("missing", "X");
      },
      testing::HasSubstr("quiz options: option \"missing\" is not declared"));
  EXPECT_DEATH({ OptionSet options(Settings{.environmentPrefix = "A=B"}); },
               testing::HasSubstr("quiz options: environment prefix \"A=B\" contains \"=\""));
}

// Two options read from one variable would share whatever it holds: a fault of the program, as a
// name declared twice is, refused by the call that makes them share it, whatever the order of
// the calls. Each case's steps run in order; the last one makes the collision.
struct SharedVariableCase {
  std::string label;
  std::string prefix;
  void (*steps)(OptionSet& options);
  std::string message;  // after "quiz options: "
};

void declare(OptionSet& options, std::string_view name) {
  options.declare<StringKind>(name, "", Usage("u"));
}

// In the messages the option that already holds the variable comes first and the one whose call
// collides second. "ExplicitEqualsDerived" shows it: a-b, though declared after x, holds QT_A_B
// when x asks for it, so the order is "a-b" and "x".
const SharedVariableCase kSharedVariables[] = {
    {"DashAndUnderscore", "QT_",
     [](OptionSet& o) {
       // Derivation maps both names to the same text: the dash becomes an underscore and the
       // underscore stays, so each gives A_B behind the prefix.
       declare(o, "a-b");
       declare(o, "a_b");
     },
     R"(options "a-b" and "a_b" would both be read from environment variable "QT_A_B")"},
    {"DotAndDash", "QT_",
     [](OptionSet& o) {
       declare(o, "a.b");
       declare(o, "a-b");
     },
     R"(options "a.b" and "a-b" would both be read from environment variable "QT_A_B")"},
    {"LetterCase", "QT_",
     [](OptionSet& o) {
       declare(o, "a-b");
       declare(o, "A-B");
     },
     R"(options "a-b" and "A-B" would both be read from environment variable "QT_A_B")"},
    {"ExplicitEqualsDerived", "QT_",
     [](OptionSet& o) {
       declare(o, "x");
       declare(o, "a-b");
       o.setEnvironmentVariable("x", "QT_A_B");
     },
     R"(options "a-b" and "x" would both be read from environment variable "QT_A_B")"},
    {"DerivedEqualsEarlierExplicit", "QT_",
     [](OptionSet& o) {
       declare(o, "x");
       o.setEnvironmentVariable("x", "QT_A_B");
       declare(o, "a_b");
     },
     R"(options "x" and "a_b" would both be read from environment variable "QT_A_B")"},
    {"TwoExplicitWithoutPrefix", "",
     [](OptionSet& o) {
       declare(o, "x");
       declare(o, "y");
       o.setEnvironmentVariable("x", "V");
       o.setEnvironmentVariable("y", "V");
     },
     R"(options "x" and "y" would both be read from environment variable "V")"},
    {"RenamedBackOntoAnother", "QT_",
     [](OptionSet& o) {
       declare(o, "a-b");
       // Frees QT_A_B, so that declaring a_b is allowed and takes it; the attempt to get it back
       // is what fails.
       o.setEnvironmentVariable("a-b", "QT_OTHER");
       declare(o, "a_b");
       o.setEnvironmentVariable("a-b", "QT_A_B");
     },
     R"(options "a_b" and "a-b" would both be read from environment variable "QT_A_B")"},
    {"NamedBackAfterNone", "QT_",
     [](OptionSet& o) {
       declare(o, "a-b");
       o.setEnvironmentVariable("a-b", "");
       declare(o, "a_b");
       o.setEnvironmentVariable("a-b", "QT_A_B");
     },
     R"(options "a_b" and "a-b" would both be read from environment variable "QT_A_B")"},
};

TEST(EnvironmentRefused, TwoOptionsSharingAVariableStopTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const SharedVariableCase& c : kSharedVariables) {
    SCOPED_TRACE(c.label);
    // Built outside the death statement, in the parent as well; the steps run only in the child,
    // so the parent's set stays without declared options.
    OptionSet options(Settings{.environmentPrefix = c.prefix});
    EXPECT_DEATH(c.steps(options), testing::HasSubstr("quiz options: " + c.message));
  }
}

// What frees a variable for another option, and what never holds one.
struct DistinctVariablesCase {
  std::string label;
  void (*steps)(OptionSet& options);
  std::map<std::string, std::string> variables;  // option -> OptionInfo::environmentVariable
};

const DistinctVariablesCase kDistinctVariables[] = {
    {"NoneFreesTheDerivedName",
     [](OptionSet& o) {
       declare(o, "a-b");
       o.setEnvironmentVariable("a-b", "");
       declare(o, "a_b");
     },
     {{"a-b", ""}, {"a_b", "QT_A_B"}}},
    {"RenamingFreesTheDerivedName",
     [](OptionSet& o) {
       declare(o, "a-b");
       // The derived name passes from hand to hand: a-b gives it up for QT_OTHER, a_b takes it and
       // gives it up for QT_THIRD, and a.b ends with it.
       o.setEnvironmentVariable("a-b", "QT_OTHER");
       declare(o, "a_b");
       o.setEnvironmentVariable("a_b", "QT_THIRD");
       declare(o, "a.b");
     },
     {{"a-b", "QT_OTHER"}, {"a_b", "QT_THIRD"}, {"a.b", "QT_A_B"}}},
    {"RenamingFreesAnExplicitName",
     [](OptionSet& o) {
       declare(o, "x");
       declare(o, "y");
       o.setEnvironmentVariable("x", "V");
       // Naming x a second time drops V, which was given outright and not derived; without that, y
       // could not take it.
       o.setEnvironmentVariable("x", "W");
       o.setEnvironmentVariable("y", "V");
     },
     {{"x", "W"}, {"y", "V"}}},
    {"NamingTheSameAgain",
     [](OptionSet& o) {
       declare(o, "a-b");
       o.setEnvironmentVariable("a-b", "QT_A_B");
       // An option must not collide with itself: the search for another holder has to leave out
       // the option being named.
       o.setEnvironmentVariable("a-b", "QT_A_B");
     },
     {{"a-b", "QT_A_B"}}},
    {"TakingItsOwnDerivedNameBack",
     [](OptionSet& o) {
       declare(o, "a-b");
       o.setEnvironmentVariable("a-b", "V");
       o.setEnvironmentVariable("a-b", "QT_A_B");
     },
     {{"a-b", "QT_A_B"}}},
    {"AliasesDeriveNone",
     [](OptionSet& o) {
       declare(o, "a-b");
       // As an option of its own a.b would derive QT_A_B too; as an alias it derives nothing and
       // does not clash with the option it stands for.
       o.addAlias("a-b", "a.b");
     },
     {{"a-b", "QT_A_B"}}},
    {"RequestsHaveNone",
     [](OptionSet& o) {
       // An ordinary option in capitals derives QT_VERSION. The version option, which is a
       // request, takes no variable even when given that name, so there is no clash and its entry
       // stays empty.
       declare(o, "VERSION");
       o.setEnvironmentVariable("version", "QT_VERSION");
     },
     {{"VERSION", "QT_VERSION"}, {"version", ""}}},
};

TEST(EnvironmentExtraDistinct, VariablesFreedOrNeverHeldMayBeTaken) {
  for (const DistinctVariablesCase& c : kDistinctVariables) {
    SCOPED_TRACE(c.label);
    // The version line brings the option "version" into being, which the last row of the table
    // looks up.
    OptionSet options(Settings{.environmentPrefix = "QT_", .version = "v1"});
    c.steps(options);
    for (const auto& [name, variable] : c.variables) {
      ASSERT_TRUE(options.lookup(name)) << name;
      EXPECT_EQ(options.lookup(name)->environmentVariable, variable) << name;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Option files, in a scratch folder; the files name each other by absolute paths.

class OptionFiles : public testing::Test {
 protected:
  // Writes `text` to the file `name` and gives its path.
  std::string file(const std::string& name, std::string_view text) const {
    return folder.write(name, text);
  }
  // Only joins the names, so a path can be put into one file before the file it names is written,
  // and can be given to a pipe made later.
  std::string path(const std::string& name) const { return (folder.path() / name).string(); }

  testsupport::ScratchFolder folder;
  OptionSet options{Settings{.optionFiles = true, .version = "prog 1"}};
  bool* verbose = options.declare<BooleanKind>("v", false, Usage("say more"));
  std::int64_t* max = options.declare<IntegerKind>("max", 0, Usage("at most"));
  std::string* name = options.declare<StringKind>("name", "", Usage("who"));
};

// Files, arguments and what the scan must leave behind. Paths are known only once the scratch
// folder exists, so rows write "<a>" and the test puts the path in.
struct FileCase {
  std::string label = {};
  std::map<std::string, std::string> files = {};  // "<name>" in a text is made the file's path
  std::vector<std::string> args = {};             // likewise
  std::string message = {};                       // likewise; empty: the scan completes
  std::vector<std::string> tail = {};
  bool verbose = false;
  std::int64_t max = 0;
  std::string name = "";
};

void PrintTo(const FileCase& c, std::ostream* out) {
  *out << c.label;
}

class OptionFileTable : public OptionFiles, public testing::WithParamInterface<FileCase> {
 protected:
  // The text with every "<name>" (and "@<name>") of a file in the case made its path.
  std::string withPaths(std::string text) const {
    for (const auto& [fileName, content] : GetParam().files) {
      const std::string marker = "<" + fileName + ">";
      // The search starts over after each replacement until no marker is left; it ends because a
      // path put in does not itself contain the marker.
      for (std::size_t at = text.find(marker); at != std::string::npos; at = text.find(marker))
        text.replace(at, marker.size(), path(fileName));
    }
    return text;
  }
};

TEST_P(OptionFileTable, ReplacesTheArgumentByTheFilesLines) {
  const FileCase& c = GetParam();
  // All files are written before the scan, each with its own markers resolved, so files may name
  // one another in any order, even in a loop.
  for (const auto& [fileName, content] : c.files)
    file(fileName, withPaths(content));
  std::vector<std::string> args;
  for (const std::string& arg : c.args)
    args.push_back(withPaths(arg));
  const Argv argv(args);
  const ScanOutcome outcome = options.scan(argv.list());
  if (!c.message.empty()) {
    EXPECT_EQ(outcome.kind, ScanOutcome::Kind::error);
    EXPECT_EQ(outcome.message, withPaths(c.message));
    return;
  }
  ASSERT_TRUE(outcome.completed()) << outcome.message;
  std::vector<std::string> tail;
  for (const std::string& arg : c.tail)
    tail.push_back(withPaths(arg));
  EXPECT_EQ(asStrings(options.tail()), tail);
  EXPECT_EQ(*verbose, c.verbose);
  EXPECT_EQ(*max, c.max);
  // The name too may contain a marker: in "at_as_a_value" the argument after -name is taken as it
  // stands and its file is not read.
  EXPECT_EQ(*name, withPaths(c.name));
}

INSTANTIATE_TEST_SUITE_P(
    Table, OptionFileTable,
    testing::Values(
        FileCase{.label = "one_per_line",
                 .files = {{"a", "-v\n-max=3\n-name\nsome one"}},
                 .args = {"@<a>", "rest"},
                 .tail = {"rest"},
                 .verbose = true,
                 .max = 3,
                 .name = "some one"},
        FileCase{.label = "blank_and_comment_lines_skipped",
                 .files = {{"a", "# options\n\n  \t \n   # indented\n-v\n#-max=9\n"}},
                 .args = {"@<a>"},
                 .verbose = true},
        FileCase{.label = "lines_kept_as_they_are",
                 .files = {{"a", "-name= two  words \nx # not a comment\n 'quoted' $HOME\n"}},
                 .args = {"@<a>"},
                 .tail = {"x # not a comment", " 'quoted' $HOME"},
                 .name = " two  words "},
        FileCase{.label = "crlf_line_ends",
                 .files = {{"a", "-max=4\r\n-v\r\n\r\nlast\r"}},
                 .args = {"@<a>"},
                 .tail = {"last"},
                 .verbose = true,
                 .max = 4},
        FileCase{
            .label = "empty_file", .files = {{"a", ""}}, .args = {"@<a>", "-v"}, .verbose = true},
        FileCase{.label = "positionals_from_file_end_the_options",
                 .files = {{"a", "-v\nfirst\n-max=1\n"}},
                 .args = {"@<a>", "second"},
                 .tail = {"first", "-max=1", "second"},
                 .verbose = true},
        FileCase{.label = "dash_dash_inside_file",
                 .files = {{"a", "-max=2\n--\n-v\n"}},
                 .args = {"@<a>", "-name=x"},
                 .tail = {"-v", "-name=x"},
                 .max = 2},
        FileCase{.label = "at_after_dash_dash",
                 .files = {{"a", "-v\n"}},
                 .args = {"--", "@<a>"},
                 .tail = {"@<a>"}},
        FileCase{.label = "at_as_a_value",
                 .files = {{"a", "-v\n"}},
                 .args = {"-name", "@<a>"},
                 .name = "@<a>"},
        FileCase{.label = "at_after_first_positional",
                 .files = {{"a", "-v\n"}},
                 .args = {"x", "@<a>"},
                 .tail = {"x", "@<a>"}},
        FileCase{.label = "lone_at_is_positional", .args = {"@", "-v"}, .tail = {"@", "-v"}},
        FileCase{.label = "value_after_the_file",
                 .files = {{"a", "-max\n"}},
                 .args = {"@<a>", "7"},
                 .max = 7},
        FileCase{.label = "nested",
                 .files = {{"a", "-v\n@<b>\n-max=1\n"}, {"b", "-max=5\n-name=b\n"}},
                 .args = {"@<a>", "@<b>", "end"},
                 .tail = {"end"},
                 .verbose = true,
                 .max = 5,
                 .name = "b"},
        FileCase{.label = "same_file_twice_is_no_loop",
                 .files = {{"a", "@<b>\n@<b>\n"}, {"b", "-v\n"}},
                 .args = {"@<a>"},
                 .verbose = true},
        FileCase{.label = "eight_deep",
                 .files = {{"1", "@<2>"},
                           {"2", "@<3>"},
                           {"3", "@<4>"},
                           {"4", "@<5>"},
                           {"5", "@<6>"},
                           {"6", "@<7>"},
                           {"7", "@<8>"},
                           {"8", "-v"}},
                 .args = {"@<1>"},
                 .verbose = true},
        FileCase{.label = "nine_deep",
                 .files = {{"1", "@<2>"},
                           {"2", "@<3>"},
                           {"3", "@<4>"},
                           {"4", "@<5>"},
                           {"5", "@<6>"},
                           {"6", "@<7>"},
                           {"7", "@<8>"},
                           {"8", "\n@<9>"},
                           {"9", "-v"}},
                 .args = {"@<1>"},
                 .message = "<8>:2: option file \"<9>\" would nest deeper than 8 files"},
        FileCase{.label = "includes_itself",
                 .files = {{"a", "-v\n@<a>\n"}},
                 .args = {"@<a>"},
                 .message = "<a>:2: option file \"<a>\" includes itself"},
        FileCase{.label = "loop_through_another",
                 .files = {{"a", "@<b>\n"}, {"b", "-v\n\n@<a>"}},
                 .args = {"@<a>"},
                 .message = "<b>:3: option file \"<a>\" includes itself"},
        FileCase{.label = "unreadable",
                 .files = {{"a", "@<a>.missing\n"}},
                 .args = {"@<a>.missing"},
                 .message = "cannot read option file \"<a>.missing\": No such file or directory"},
        FileCase{.label = "unreadable_named_in_a_file",
                 .files = {{"a", "\n@<a>.missing\n"}},
                 .args = {"@<a>"},
                 .message = "<a>:2: cannot read option file \"<a>.missing\": No such file or "
                            "directory"},
        FileCase{.label = "nul_byte",
                 .files = {{"a", std::string("-v\n-max=\0\n", 10)}},
                 .args = {"@<a>"},
                 .message = "<a>:2: a NUL byte, which no argument can hold"},
        FileCase{.label = "bad_value_names_file_and_line",
                 .files = {{"a", "-v\n\n-max=x\n"}},
                 .args = {"@<a>"},
                 .message = "<a>:3: invalid value \"x\" for flag -max: parse error"},
        FileCase{.label = "bad_value_on_the_next_line",
                 .files = {{"a", "-max\nx\n"}},
                 .args = {"@<a>"},
                 .message = "<a>:2: invalid value \"x\" for flag -max: parse error"},
        FileCase{.label = "unknown_option",
                 .files = {{"a", "# first\n-zzz\n"}},
                 .args = {"@<a>"},
                 .message = "<a>:2: flag provided but not defined: -zzz"},
        FileCase{.label = "unknown_option_shown_visibly",
                 .files = {{"a", "-x\x1b]0;PWNED\x07\n"}},
                 .args = {"@<a>"},
                 .message = "<a>:1: flag provided but not defined: \"-x\\x1b]0;PWNED\\a\""},
        FileCase{.label = "bad_syntax",
                 .files = {{"a", "---v\n"}},
                 .args = {"@<a>"},
                 .message = "<a>:1: bad flag syntax: ---v"},
        FileCase{.label = "needs_argument_at_the_very_end",
                 .files = {{"a", "-max"}},
                 .args = {"@<a>"},
                 .message = "<a>:1: flag needs an argument: -max"},
        FileCase{.label = "command_line_errors_name_no_file",
                 .files = {{"a", "-v\n"}},
                 .args = {"@<a>", "-max=y"},
                 .message = "invalid value \"y\" for flag -max: parse error"},
        // A UTF-8 byte-order mark (EF BB BF) is skipped at the very start of a file, and kept
        // anywhere else. "\xEF\xBB\xBF" is spelt out so that no editor can drop it.
        FileCase{.label = "bom_then_option",
                 .files = {{"a", "\xEF\xBB\xBF-v\n-max=2\n"}},
                 .args = {"@<a>"},
                 .verbose = true,
                 .max = 2},
        FileCase{.label = "bom_alone",
                 .files = {{"a", "\xEF\xBB\xBF"}},
                 .args = {"@<a>", "-v"},
                 .verbose = true},
        FileCase{.label = "bom_and_a_line_feed",
                 .files = {{"a", "\xEF\xBB\xBF\n"}},
                 .args = {"@<a>", "-v"},
                 .verbose = true},
        FileCase{.label = "bom_and_crlf",
                 .files = {{"a", "\xEF\xBB\xBF\r\n-v\r\n"}},
                 .args = {"@<a>"},
                 .verbose = true},
        FileCase{.label = "bom_then_comment",
                 .files = {{"a", "\xEF\xBB\xBF# options\n-v\n"}},
                 .args = {"@<a>"},
                 .verbose = true},
        FileCase{.label = "bom_then_blanks_keeps_the_blanks",
                 .files = {{"a", "\xEF\xBB\xBF  x\n"}},
                 .args = {"@<a>"},
                 .tail = {"  x"}},
        FileCase{.label = "bom_in_a_line_kept",
                 .files = {{"a",
                            "-name=a\xEF\xBB\xBF"
                            "b\n"}},
                 .args = {"@<a>"},
                 .name = "a\xEF\xBB\xBF"
                         "b"},
        FileCase{.label = "bom_at_a_later_line_start_kept",
                 .files = {{"a", "-v\n\xEF\xBB\xBF-max=1\n"}},
                 .args = {"@<a>"},
                 .tail = {"\xEF\xBB\xBF-max=1"},
                 .verbose = true},
        FileCase{.label = "bom_twice_keeps_the_second",
                 .files = {{"a", "\xEF\xBB\xBF\xEF\xBB\xBF-v\n"}},
                 .args = {"@<a>"},
                 .tail = {"\xEF\xBB\xBF-v"}},
        FileCase{.label = "part_of_a_bom_kept",
                 .files = {{"a", "\xEF\xBB-v\n"}},
                 .args = {"@<a>"},
                 .tail = {"\xEF\xBB-v"}},
        FileCase{.label = "bom_in_a_nested_file",
                 .files = {{"a", "\xEF\xBB\xBF@<b>\n-max=3\n"}, {"b", "\xEF\xBB\xBF-v\n"}},
                 .args = {"@<a>"},
                 .verbose = true,
                 .max = 3},
        FileCase{.label = "bom_does_not_move_line_numbers",
                 .files = {{"a", "\xEF\xBB\xBF-max=x\n"}},
                 .args = {"@<a>"},
                 .message = "<a>:1: invalid value \"x\" for flag -max: parse error"},
        FileCase{.label = "bom_on_the_command_line_kept",
                 .files = {},
                 .args = {"\xEF\xBB\xBF-v"},
                 .tail = {"\xEF\xBB\xBF-v"}}),
    byLabel);

TEST_F(OptionFiles, HelpAndVersionFromAFileStopTheScan) {
  // The bogus option behind the request would be an error if it were read; the scan has to stop at
  // the request to give this outcome.
  const Argv help{"@" + file("h", "-v\n-h\n-bogus\n")};
  EXPECT_EQ(options.scan(help.list()).kind, ScanOutcome::Kind::helpRequested);
  const Argv version{"@" + file("v", "-version\n-bogus\n")};
  EXPECT_EQ(options.scan(version.list()).kind, ScanOutcome::Kind::versionRequested);
}

TEST_F(OptionFiles, AFolderIsUnreadable) {
  // Writing a file under d makes the folder d, which is the path then named as an option file.
  file("d/inside", "");
  const Argv argv{"@" + path("d")};
  EXPECT_EQ(options.scan(argv.list()).message,
            "cannot read option file \"" + path("d") + "\": Is a directory");
}

TEST_F(OptionFiles, AreOffByDefault) {
  OptionSet plain;
  plain.declare<BooleanKind>("v", false, Usage("say more"));
  const std::string at = "@" + file("a", "-v\n");
  const Argv argv{at};
  ASSERT_TRUE(plain.scan(argv.list()).completed());
  EXPECT_EQ(asStrings(plain.tail()), std::vector<std::string>{at});
}

// With options among positionals, "@path" is read wherever an option may stand, and the
// positionals a file gives are collected in their place.
TEST_F(OptionFiles, AmongPositionals) {
  OptionSet among(Settings{.optionsAmongPositionals = true, .optionFiles = true});
  bool* v = among.declare<BooleanKind>("v", false, Usage("say more"));
  // The initializers run from left to right, so the file is written before its path is named again
  // after "--", where it is no longer read. The file's y lands between x and z, and its -v still
  // counts as an option although two positionals came before it.
  const Argv argv{"x", "@" + file("a", "y\n-v\n"), "z", "--", "@" + path("a")};
  ASSERT_TRUE(among.scan(argv.list()).completed());
  EXPECT_TRUE(*v);
  EXPECT_EQ(asStrings(among.tail()), (std::vector<std::string>{"x", "y", "z", "@" + path("a")}));
}

// With options among positionals, a byte-order mark before the first option would make it a
// positional and the scan would go on without a word.
TEST_F(OptionFiles, ByteOrderMarkAmongPositionals) {
  OptionSet among(Settings{.optionsAmongPositionals = true, .optionFiles = true});
  bool* v = among.declare<BooleanKind>("v", false, Usage("say more"));
  const Argv argv{"@" + file("a", "\xEF\xBB\xBF-v\nx\n"), "y"};
  ASSERT_TRUE(among.scan(argv.list()).completed());
  EXPECT_TRUE(*v);
  EXPECT_EQ(asStrings(among.tail()), (std::vector<std::string>{"x", "y"}));
}

// A declared positional's bad value, and an argument too many, name the file's line too.
TEST_F(OptionFiles, PositionalErrorsNameTheLine) {
  OptionSet set(Settings{.optionFiles = true});
  set.declarePositional<IntegerKind>("COUNT", 0, Usage("how many"), Presence::required);
  const std::string a = file("a", "\nseven\n");
  const Argv bad{"@" + a};
  EXPECT_EQ(set.scan(bad.list()).message,
            a + ":2: invalid value \"seven\" for argument COUNT: parse error");
  const std::string b = file("b", "7\n8\n");
  const Argv extra{"@" + b};
  EXPECT_EQ(set.scan(extra.list()).message, b + ":2: unexpected argument \"8\"");
}

// The arguments read stay with the set after the scan; a path that needs quoting is quoted.
TEST_F(OptionFiles, TailLivesInTheSetAndOddPathsAreQuoted) {
  // The colon and the line feed in the name would make "path:line:" ambiguous. The message
  // therefore quotes the path, writes the line feed as \n and puts the line number outside the
  // quotes.
  const std::string odd = file("odd:name\n", "-max=x");
  const Argv bad{"@" + odd};
  EXPECT_EQ(options.scan(bad.list()).message,
            "\"" + path("odd:name") + "\\n\":1: invalid value \"x\" for flag -max: parse error");
  std::vector<std::string> args{"@" + file("a", "one\ntwo\n")};
  {
    // The argument vector ends with this block, before the tail is read. What remains must come
    // from the set, which owns the lines of the files it read.
    const Argv argv(args);
    ASSERT_TRUE(options.scan(argv.list()).completed());
  }
  EXPECT_EQ(asStrings(options.tail()), (std::vector<std::string>{"one", "two"}));
}

// A program that handles the first positional argument and scans the rest again hands the set
// its own tail, or a copy of its pointers: the arguments a file gave must outlive that scan's
// start, and a file named in them is read in that scan.
TEST_F(OptionFiles, ANextScanMayReadTheTailOfTheLast) {
  const std::string b = file("b", "-name=b\n");
  // "first" ends the options, so the lines after it, the @ line and the bad -max=x included, go to
  // the tail without being interpreted.
  const Argv argv{"@" + file("a", "first\n-max=3\n@" + b + "\nsecond\n-max=x\n"), "typed"};
  ASSERT_TRUE(options.scan(argv.list()).completed());
  ASSERT_EQ(asStrings(options.tail()),
            (std::vector<std::string>{"first", "-max=3", "@" + b, "second", "-max=x", "typed"}));
  // Without "first", the scan reads -max=3 and the @ line as options, which sets name to b, and
  // stops at "second". The set is reading its own storage here, so it must not drop the last
  // scan's arguments before this one has read them.
  ASSERT_TRUE(options.scan(options.tail().subspan(1)).completed());
  EXPECT_EQ(*max, 3);
  EXPECT_EQ(*name, "b");
  ASSERT_EQ(asStrings(options.tail()), (std::vector<std::string>{"second", "-max=x", "typed"}));
  const std::vector<const char*> copied(options.tail().begin() + 1, options.tail().end());
  EXPECT_EQ(options.scan(copied).message,
            path("a") + ":5: invalid value \"x\" for flag -max: parse error");

  OptionSet among(Settings{.optionsAmongPositionals = true, .optionFiles = true});
  among.declare<BooleanKind>("v", false, Usage("say more"));
  // The first scan uses up the "--" and leaves one, -v, two. Scanned again without it, -v is an
  // option once more, so the second tail is shorter and v is set.
  const Argv collected{"@" + file("c", "one\n--\n-v\ntwo\n")};
  ASSERT_TRUE(among.scan(collected.list()).completed());
  ASSERT_TRUE(among.scan(among.tail()).completed());
  EXPECT_EQ(asStrings(among.tail()), (std::vector<std::string>{"one", "two"}));
  EXPECT_TRUE(among.lookup("v")->wasSet);
}

// "<prefix><n>", put together without "+", where g++ 12 warns falsely.
std::string numbered(std::string prefix, int n) {
  return prefix.append(std::to_string(n));
}

// Small files can name each other so often that reading them all would not end in any useful
// time (a hundred lines of "@b" in a, a hundred of "@c" in b, and so on), and a file or a pipe
// can be far larger than any list of arguments: one scan reads at most 10000 files and 64 MiB.
TEST_F(OptionFiles, OneScanReadsBoundedFilesAndBytes) {
  std::string hundred;
  for (int i = 0; i < 100; ++i)
    hundred.append("@").append(path("c")).append("\n");
  file("c", "-v\n");
  const std::string b = file("b", hundred);
  std::string toB;
  for (int i = 0; i < 100; ++i)
    toB.append("@").append(b).append("\n");
  // a is the first file read; its first 99 lines read 99 * 101 files more.
  const Argv fanOut{"@" + file("a", toB)};
  EXPECT_EQ(options.scan(fanOut.list()).message,
            path("a") + ":100: option file \"" + b +
                "\" would make more than 10000 files read in one scan");

  // One long comment line: it gives no argument, so only the byte bound is touched. Read once it
  // is 33554433 bytes; read twice it is two bytes past 67108864 even without the naming file, so
  // the second reading is refused.
  const std::string half = file("half", "#" + std::string(32 << 20, 'x'));  // 32 MiB and 1 byte
  const Argv twice{"@" + file("twice", "@" + half + "\n-v\n@" + half + "\n")};
  EXPECT_EQ(options.scan(twice.list()).message,
            path("twice") + ":3: option file \"" + half +
                "\" would take the files read in one scan past 64 MiB");
  // The bounds hold for each scan on its own.
  const Argv once{"@" + half, "@" + b};
  // Together 102 files and a little over 32 MiB, inside both bounds; it completes only if the
  // counts of the two refused scans were dropped.
  EXPECT_TRUE(options.scan(once.list()).completed());
}

// What one scan's option files may take of memory is bounded: 64 MiB of their bytes, 4 Mi
// arguments, and for each argument a few words of the reader's. Each case runs in a child that
// may map at most kGrowth bytes more than it has when it starts scanning: the reader's bound in
// docs/environment-and-files.md (240 MiB), rounded up for the rest of the scan. Past that an
// allocation fails, and the child ends in an abort instead of the outcome. An address-space
// limit means nothing under the address sanitizer, which maps terabytes of shadow.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Two ways to learn of the sanitizer, as GCC defines a macro and Clang answers __has_feature. The
// test of the feature is nested, since a preprocessor without __has_feature could not parse the
// call on one line with the defined() check.
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

constexpr std::size_t kMiB = std::size_t{1} << 20;
// The case at both bounds must fit in this: after 64 MiB of text, 192 MiB are left for everything
// else, which is 48 bytes for each of 4194304 arguments.
constexpr std::size_t kGrowth = 256 * kMiB;

// The address space the process has mapped, from /proc/self/status.
std::size_t mappedBytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    // The line reads "VmSize:", blanks, a number and "kB". Cutting seven characters removes the
    // label; stoull skips the blanks and stops at the unit, and 1024 turns the count into bytes.
    if (line.starts_with("VmSize:"))
      return static_cast<std::size_t>(std::stoull(line.substr(7))) * 1024;
  }
  return 0;
}

// Lets the process map at most `more` bytes beyond what it has mapped now.
bool limitGrowth(std::size_t more) {
  rlimit limit{};
  if (::getrlimit(RLIMIT_AS, &limit) != 0)
    return false;
  // Only the soft limit is changed; the hard one read above is handed back as it was. The limit is
  // on the total, so what is already mapped has to be added to the allowance.
  limit.rlim_cur = mappedBytes() + more;
  return ::setrlimit(RLIMIT_AS, &limit) == 0;
}

// Starts a process that copies the file `from` into the named pipe `to`; it ends when the file
// has been copied or the reader closes the pipe.
pid_t feedPipe(const std::string& from, const std::string& to) {
  // fork() returns twice. The caller gets the child's number, or -1 if there is none, and goes on;
  // only the zero branch does the copying.
  const pid_t writer = ::fork();
  if (writer != 0)
    return writer;
  // With the default action the writer ends when it writes after the reader has closed the pipe,
  // which happens when the scan refuses the rest. An ignored signal would be inherited across
  // fork().
  std::signal(SIGPIPE, SIG_DFL);
  const int in = ::open(from.c_str(), O_RDONLY);
  // Opening a named pipe for writing waits until somebody opens it for reading, so the writer
  // falls into step with the scan by itself.
  const int out = ::open(to.c_str(), O_WRONLY);
  static char buffer[1 << 16];
  for (ssize_t got; (got = ::read(in, buffer, sizeof buffer)) > 0;) {
    if (::write(out, buffer, static_cast<std::size_t>(got)) != got)
      break;
  }
  // The child must not return into the test body. _Exit() ends it without running destructors or
  // exit handlers, so cleaning up stays with the process that started it.
  std::_Exit(0);
}

// A file described by repetition, since the text itself can be 64 MiB. Where no message is
// expected, the line must end in a line feed, and the repeat count is also the number of arguments
// the tail must hold.
struct BigFile {
  std::string label = {};
  std::string line = {};  // the file is `line` `times` times, then `end`
  std::size_t times = 0;
  std::string end = {};
  bool pipe = false;         // read through a named pipe
  std::string message = {};  // "<big>" for the path; empty: the lines are the tail
};

void PrintTo(const BigFile& c, std::ostream* out) {
  *out << c.label;
}

class OptionFileMemory : public OptionFiles, public testing::WithParamInterface<BigFile> {};

// The work is split: the parent writes the file and builds the strings to compare with, the child
// limits its memory, scans and judges the result. Memory the parent held before does not count
// against the child, which measures its growth from its own start.
TEST_P(OptionFileMemory, StaysWithinItsBound) {
  if (kAddressSanitizer)
    GTEST_SKIP() << "an address-space limit means nothing under the address sanitizer";
  const BigFile& c = GetParam();
  std::string big;
  {
    std::string text;
    // Reserving the full size avoids copies while the text grows, which could hold more than its
    // size for a moment. The block ends the string's life before the child takes its measure.
    text.reserve(c.line.size() * c.times + c.end.size());
    for (std::size_t i = 0; i < c.times; ++i)
      text.append(c.line);
    text.append(c.end);
    big = file("big", text);
  }
  std::string named = big;
  if (c.pipe) {
    // The ordinary file stays as the source that feedPipe() copies; the scan is given the pipe's
    // path in its place. A pipe has no size to ask for beforehand, so the bounds must hold while
    // bytes arrive.
    named = path("fifo");
    ASSERT_EQ(::mkfifo(named.c_str(), 0600), 0);
  }
  std::string message = c.message;
  for (std::size_t at = message.find("<big>"); at != std::string::npos; at = message.find("<big>"))
    message.replace(at, 5, named);
  // Drops the line feed. For the rows whose line is "#" this gives an empty string, which is not
  // used because those rows expect a message.
  const std::string expectedArgument = c.line.substr(0, c.line.size() - 1);
  const Argv argv{"@" + named};
  // In the child the limit comes first, so all that follows counts against it. The writer is
  // started before the scan, since opening a pipe for reading waits for a writer, and is reaped
  // after it. The child exits 0 if message and tail are right, 1 if not, and 2 if the limit could
  // not be set. The test process keeps its own limit.
  EXPECT_EXIT(
      {
        if (!limitGrowth(kGrowth))
          std::_Exit(2);
        const pid_t writer = c.pipe ? feedPipe(big, named) : 0;
        const ScanOutcome outcome = options.scan(argv.list());
        if (writer > 0)
          ::waitpid(writer, nullptr, 0);
        bool right = outcome.message == message;
        if (right && message.empty()) {
          right = options.tail().size() == c.times;
          for (const char* argument : options.tail())
            right = right && argument == expectedArgument;
        }
        std::fprintf(stderr, "message: %s; tail: %zu arguments\n", outcome.message.c_str(),
                     options.tail().size());
        std::_Exit(right ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(
    Table, OptionFileMemory,
    testing::Values(
        BigFile{.label = "short_lines_past_the_arguments",
                .line = "x\n",
                .times = 32 * kMiB,
                .message = "<big>:4194305: more than 4194304 arguments read from option files "
                           "in one scan"},
        BigFile{.label = "most_arguments_in_most_bytes",
                .line = std::string(15, 'y') + "\n",
                .times = 4 * kMiB},
        BigFile{.label = "one_byte_too_many",
                .line = "#",
                .times = 64 * kMiB + 1,
                .message = "option file \"<big>\" would take the files read in one scan past "
                           "64 MiB"},
        BigFile{.label = "pipe_one_byte_too_many",
                .line = "#",
                .times = 64 * kMiB + 1,
                .pipe = true,
                .message = "option file \"<big>\" would take the files read in one scan past "
                           "64 MiB"},
        BigFile{.label = "pipe_short_lines_past_the_arguments",
                .line = "x\n",
                .times = 32 * kMiB,
                .pipe = true,
                .message = "<big>:4194305: more than 4194304 arguments read from option files "
                           "in one scan"},
        BigFile{.label = "pipe_most_arguments_in_most_bytes",
                .line = std::string(15, 'y') + "\n",
                .times = 4 * kMiB,
                .pipe = true}),
    byLabel);

// The arguments are counted across the files of a scan, a line "@path" among them, up to the
// last one allowed; each scan has its own allowance.
TEST_F(OptionFiles, ArgumentsAreCountedAcrossFiles) {
  // One less than 2 Mi, to leave room for the line that names the file: two copies of 2097151
  // lines and two @ lines make 4194304. The "#" line between them is not counted.
  std::string lines;
  for (std::size_t i = 0; i < 2 * kMiB - 1; ++i)
    lines.append("-v\n");
  const std::string half = file("half", lines);  // 2097151 arguments
  const std::string twice = file("twice", "@" + half + "\n#\n@" + half + "\n");  // 4194304
  const std::string one = file("one", "# one more\n-max=1\n");
  const Argv exactly{"@" + twice};
  const ScanOutcome all = options.scan(exactly.list());
  EXPECT_TRUE(all.completed()) << all.message;
  EXPECT_TRUE(*verbose);
  const Argv justOver{"@" + twice, "@" + one};
  EXPECT_EQ(options.scan(justOver.list()).message,
            one + ":2: more than 4194304 arguments read from option files in one scan");
  EXPECT_EQ(*max, 0);
  const Argv again{"@" + one, "@" + half};
  EXPECT_TRUE(options.scan(again.list()).completed());
  EXPECT_EQ(*max, 1);
}

// Many files that each name the next, and a long list after them: each is read once and the
// order holds.
TEST_F(OptionFiles, LongListsKeepTheirOrder) {
  std::string many;
  for (int i = 0; i < 300; ++i) {
    // The leaf has no line feed at its end: a last line without one is an argument all the same.
    const std::string leaf = file(numbered("leaf", i), numbered("p", i));
    many.append("@").append(leaf).append("\n");
  }
  // Options among positionals are needed here. Otherwise p0 would end the options and the other
  // 299 @ lines would go to the tail unread.
  OptionSet among(Settings{.optionsAmongPositionals = true, .optionFiles = true});
  std::vector<std::string> args{"@" + file("many", many)};
  std::vector<std::string> expected;
  for (int i = 0; i < 300; ++i)
    expected.push_back(numbered("p", i));
  for (int i = 0; i < 50; ++i) {
    args.push_back(numbered("q", i));
    expected.push_back(numbered("q", i));
  }
  const Argv argv(args);
  ASSERT_TRUE(among.scan(argv.list()).completed());
  EXPECT_EQ(asStrings(among.tail()), expected);
}

// ---------------------------------------------------------------------------------------------
// The version option.

class Version : public testing::Test {
 protected:
  OptionSet options{Settings{.version = "prog 1.2.3"}};
  bool* verbose = options.declare<BooleanKind>("v", false, Usage("say more"));
};

TEST_F(Version, IsAnOptionLikeAnyOther) {
  const std::optional<OptionInfo> info = options.lookup("version");
  ASSERT_TRUE(info);
  EXPECT_EQ(info->usage, "print the version and exit");
  EXPECT_FALSE(info->takesValue);
  EXPECT_FALSE(info->wasSet);
  StringSink sink;
  options.writeUsage(sink, "prog");
  EXPECT_EQ(sink.text(),
            "Usage of prog:\n"
            "  -v\n    \tsay more\n"
            "  -version\n    \tprint the version and exit\n");
}

TEST_F(Version, EndsTheScanWhereItStands) {
  // A value after = is not judged, whether false, empty or nonsense. What matters is which comes
  // first: -bogus before it is an error and -h before it is help, while what stands behind it is
  // not read. After the positional x the options have ended, so -version is just text.
  const std::vector<std::pair<std::vector<std::string>, ScanOutcome::Kind>> cases = {
      {{"-version"}, ScanOutcome::Kind::versionRequested},
      {{"--version"}, ScanOutcome::Kind::versionRequested},
      {{"-version=false"}, ScanOutcome::Kind::versionRequested},
      {{"-version=anything"}, ScanOutcome::Kind::versionRequested},
      {{"--version="}, ScanOutcome::Kind::versionRequested},
      {{"-version", "-v=maybe"}, ScanOutcome::Kind::versionRequested},
      {{"-v", "-version", "-bogus"}, ScanOutcome::Kind::versionRequested},
      {{"-bogus", "-version"}, ScanOutcome::Kind::error},
      {{"-h", "-version"}, ScanOutcome::Kind::helpRequested},
      {{"x", "-version"}, ScanOutcome::Kind::completed},
  };
  for (const auto& [args, kind] : cases) {
    const Argv argv(args);
    EXPECT_EQ(options.scan(argv.list()).kind, kind) << args.front();
  }
  // A request earlier does not leak into the next scan's error.
  const Argv bad{"-bogus"};
  EXPECT_EQ(options.scan(bad.list()).message, "flag provided but not defined: -bogus");
}

// The options before it are applied; those after it are not read.
TEST_F(Version, AppliesTheOptionsBeforeItOnly) {
  const Argv before{"-v", "-version"};
  EXPECT_EQ(options.scan(before.list()).kind, ScanOutcome::Kind::versionRequested);
  EXPECT_TRUE(*verbose);
  OptionSet fresh{Settings{.version = "prog 1.2.3"}};
  bool* freshVerbose = fresh.declare<BooleanKind>("v", false, Usage("say more"));
  const Argv after{"-version", "-v"};
  EXPECT_EQ(fresh.scan(after.list()).kind, ScanOutcome::Kind::versionRequested);
  EXPECT_FALSE(*freshVerbose);
  EXPECT_FALSE(fresh.wasSet("version"));
}

// A renamed version option asks for the version under its name only.
TEST_F(Version, RenamedAsksUnderItsNameOnly) {
  OptionSet renamed(Settings{.version = "prog 2", .versionOption = "show-version"});
  for (const std::string arg : {"-show-version", "--show-version", "-show-version=x"}) {
    const Argv argv{arg};
    EXPECT_EQ(renamed.scan(argv.list()).kind, ScanOutcome::Kind::versionRequested) << arg;
  }
  const Argv old{"-version"};
  EXPECT_EQ(renamed.scan(old.list()).message, "flag provided but not defined: -version");
  // The message shows the new name, so it follows the settings and is not a fixed text.
  EXPECT_EQ(renamed.set("show-version", "x").message,
            "invalid boolean value \"x\" for -show-version: the version is asked for by the "
            "command line only");
  StringSink help;
  StringSink errors;
  // The first sink is for errors, the second for what was asked for. The version goes to the
  // second and the status is 0, because a request that was met is not a failure.
  EXPECT_EQ(
      reportScanStop({ScanOutcome::Kind::versionRequested, {}}, renamed, "prog", errors, help), 0);
  EXPECT_EQ(help.text(), "prog 2\n");
  EXPECT_EQ(errors.text(), "");
}

// A program may build a version request itself; a set with no version line answers it with
// nothing at all, not an empty line.
TEST_F(Version, RequestWithoutAVersionLineWritesNothing) {
  // Runs both forms of reportScanStop(): one with separate sinks for errors and help, one with a
  // single sink for both. The label tells in a failure which of the two sets was at hand.
  const auto check = [](const OptionSet& set, const char* label) {
    StringSink errors;
    StringSink help;
    EXPECT_EQ(reportScanStop(ScanOutcome{ScanOutcome::Kind::versionRequested, {}}, set, "prog",
                             errors, help),
              0)
        << label;
    EXPECT_EQ(help.text(), "") << label;
    EXPECT_EQ(errors.text(), "") << label;
    StringSink both;
    EXPECT_EQ(
        reportScanStop(ScanOutcome{ScanOutcome::Kind::versionRequested, {}}, set, "prog", both), 0)
        << label;
    EXPECT_EQ(both.text(), "") << label;
  };
  OptionSet plain;
  plain.declare<BooleanKind>("v", false, Usage("say more"));
  check(plain, "without settings");
  // A name for the version option without a version line declares nothing, so lookup("ver") below
  // finds no option.
  OptionSet withSettings{Settings{.shortErrors = true, .versionOption = "ver"}};
  withSettings.declare<BooleanKind>("v", false, Usage("say more"));
  check(withSettings, "with settings but no version");
  EXPECT_FALSE(withSettings.lookup("ver"));
}

TEST_F(Version, WinsOverMissingPositionalsAndRequiredOptions) {
  // Two things are left missing on purpose, a required option and a required positional. Either
  // would be an error if the checks for them ran; -V ends the scan before they do.
  OptionSet strict(Settings{.version = "v1", .versionOption = "V"});
  strict.declare<StringKind>("e", "", Usage("pattern"));
  strict.require("e");
  strict.declarePositional<StringKind>("FILE", "", Usage("f"), Presence::required);
  const Argv argv{"-V"};
  EXPECT_EQ(strict.scan(argv.list()).kind, ScanOutcome::Kind::versionRequested);
  EXPECT_FALSE(strict.lookup("version"));
}

// Only the command line asks for the version, even when the program names a variable for it.
TEST_F(Version, IsNeverReadFromTheEnvironment) {
  OptionSet named(Settings{.environment = readFakeEnvironment, .version = "v1"});
  // Accepted without effect: naming a variable for a request does not stop the program, yet
  // lookup() still shows none and SHOW_VERSION is not acted on.
  named.setEnvironmentVariable("version", "SHOW_VERSION");
  fakeEnvironment = {{"SHOW_VERSION", "true"}};
  const ScanOutcome outcome = named.scan({});
  // The table is cleared before the checks, since the Version fixture does not do it, in contrast
  // to those of the environment tests.
  fakeEnvironment.clear();
  EXPECT_TRUE(outcome.completed()) << outcome.message;
  EXPECT_EQ(named.lookup("version")->environmentVariable, "");
}

TEST_F(Version, IsReportedOnTheHelpSinkWithStatusZero) {
  StringSink errors;
  StringSink help;
  EXPECT_EQ(
      reportScanStop({ScanOutcome::Kind::versionRequested, {}}, options, "prog", errors, help), 0);
  EXPECT_EQ(help.text(), "prog 1.2.3\n");
  EXPECT_EQ(errors.text(), "");
  StringSink both;
  EXPECT_EQ(reportScanStop({ScanOutcome::Kind::versionRequested, {}}, options, "prog", both), 0);
  EXPECT_EQ(both.text(), "prog 1.2.3\n");
}

TEST_F(Version, SettingItByNameIsAnError) {
  // The refusal depends on the option and not on the value: "true" fails like "x".
  EXPECT_EQ(options.set("version", "true").message,
            "invalid boolean value \"true\" for -version: the version is asked for by the "
            "command line only");
  EXPECT_EQ(options.set("version", "x").message,
            "invalid boolean value \"x\" for -version: the version is asked for by the "
            "command line only");
  EXPECT_FALSE(options.wasSet("version"));
  const Argv argv{"-v"};
  EXPECT_TRUE(options.scan(argv.list()).completed());
}

// ---------------------------------------------------------------------------------------------
// A program's own request option (--print-config): met, it is kept and the scan reads on; the
// scan ends with it unless another request or an error ends it first.

struct OwnRequestCase {
  // The fields are in the order in which the table's rows give them without names, so moving one
  // changes what the rows mean. The last three have defaults and may be left out.
  std::string label;
  Style style;
  std::vector<std::string> args;
  ScanOutcome::Kind kind;
  std::string message = {};  // the request's name, or the error's message
  std::int64_t n = 0;        // as the scan left it
  std::string file = {};     // the declared positional, likewise
};

void PrintTo(const OwnRequestCase& c, std::ostream* out) {
  *out << c.label;
}

class OwnRequestTable : public testing::TestWithParam<OwnRequestCase> {};

// A required option and a required positional, neither of which blocks the request.
TEST_P(OwnRequestTable, EndsTheScanOnceTheArgumentsAreRead) {
  const OwnRequestCase& c = GetParam();
  OptionSet options(Settings{.version = "prog 1", .style = c.style});
  std::int64_t* n = options.declare<IntegerKind>("n", 0, Usage("count"));
  options.declare<StringKind>("e", "", Usage("pattern"));
  // The rows that end as requested do not give -e, and are not stopped by that; the rows that
  // complete do give it, as they must.
  options.require("e");
  std::string* file =
      options.declarePositional<StringKind>("FILE", "", Usage("a file"), Presence::required);
  options.declareRequest("print-config", Usage("print the settings and exit"));
  options.declareRequest("dump", Usage("dump the state and exit"));
  const Argv argv(c.args);
  const ScanOutcome outcome = options.scan(argv.list());
  EXPECT_EQ(outcome.kind, c.kind);
  // For a request the message carries its name, which is how a program with several tells them
  // apart.
  EXPECT_EQ(outcome.message, c.message);
  EXPECT_EQ(*n, c.n);
  EXPECT_EQ(*file, c.file);
  // Being asked for is an outcome of the scan, not a state of the option.
  EXPECT_FALSE(options.wasSet("print-config"));
}

using Kind = ScanOutcome::Kind;
constexpr Style kSingle = Style::singleDash;
constexpr Style kGnu = Style::gnu;

// A request is remembered and reading goes on: with -n=3, -print-config, -n=4 the count ends at 4.
// Help, the version or an error found later replaces it, but a second request does not, so -dump
// before -print-config gives "dump". An = is refused even with nothing after it. In the
// single-dash style the positional a ends the options and -n=4 is one argument too many, which the
// request hides; in the GNU style -n4 after a is still an option.
INSTANTIATE_TEST_SUITE_P(
    Table, OwnRequestTable,
    testing::Values(
        OwnRequestCase{"alone", kSingle, {"-print-config"}, Kind::requested, "print-config"},
        OwnRequestCase{"two_dashes", kSingle, {"--print-config"}, Kind::requested, "print-config"},
        OwnRequestCase{"reads_the_options_after_it",
                       kSingle,
                       {"-n=3", "-print-config", "-n=4"},
                       Kind::requested,
                       "print-config",
                       4},
        // The positional ends the options; the argument too many does not block the request.
        OwnRequestCase{"positional_ends_the_options",
                       kSingle,
                       {"-print-config", "a", "-n=4"},
                       Kind::requested,
                       "print-config",
                       0,
                       "a"},
        OwnRequestCase{"after_double_dash_a_positional",
                       kSingle,
                       {"-e=x", "--", "-print-config"},
                       Kind::completed,
                       "",
                       0,
                       "-print-config"},
        OwnRequestCase{"value_given",
                       kSingle,
                       {"-print-config=x"},
                       Kind::error,
                       "invalid value \"x\" for flag -print-config: it takes no value"},
        OwnRequestCase{"value_true_given",
                       kSingle,
                       {"-print-config=true"},
                       Kind::error,
                       "invalid value \"true\" for flag -print-config: it takes no value"},
        OwnRequestCase{"help_after_it", kSingle, {"-print-config", "-h"}, Kind::helpRequested},
        OwnRequestCase{"help_before_it", kSingle, {"-help", "-print-config"}, Kind::helpRequested},
        OwnRequestCase{
            "version_after_it", kSingle, {"-print-config", "-version"}, Kind::versionRequested},
        OwnRequestCase{"error_after_it",
                       kSingle,
                       {"-print-config", "-n=x"},
                       Kind::error,
                       "invalid value \"x\" for flag -n: parse error"},
        OwnRequestCase{"first_of_two_wins",
                       kSingle,
                       {"-dump", "-n=2", "-print-config"},
                       Kind::requested,
                       "dump",
                       2},
        OwnRequestCase{"gnu_alone", kGnu, {"--print-config"}, Kind::requested, "print-config"},
        OwnRequestCase{"gnu_reads_on_among_positionals",
                       kGnu,
                       {"-n", "3", "--print-config", "a", "-n4"},
                       Kind::requested,
                       "print-config",
                       4,
                       "a"},
        OwnRequestCase{
            "gnu_as_a_value", kGnu, {"-e", "--print-config", "a"}, Kind::completed, "", 0, "a"},
        OwnRequestCase{"gnu_after_double_dash_a_positional",
                       kGnu,
                       {"-e", "x", "--", "--print-config"},
                       Kind::completed,
                       "",
                       0,
                       "--print-config"},
        OwnRequestCase{"gnu_value_given",
                       kGnu,
                       {"--print-config=x"},
                       Kind::error,
                       "invalid value \"x\" for option --print-config: it takes no value"},
        OwnRequestCase{"gnu_empty_value_given",
                       kGnu,
                       {"--print-config="},
                       Kind::error,
                       "invalid value \"\" for option --print-config: it takes no value"},
        OwnRequestCase{
            "gnu_help_after_it", kGnu, {"--print-config", "--help"}, Kind::helpRequested},
        OwnRequestCase{"gnu_help_before_it", kGnu, {"-h", "--print-config"}, Kind::helpRequested},
        OwnRequestCase{"gnu_first_of_two_wins",
                       kGnu,
                       {"--print-config", "--dump"},
                       Kind::requested,
                       "print-config"}),
    byLabel);

// The environment gives what it gives a run, but never asks for the request itself; a variable
// the option refuses is an error, as in a run.
TEST(OwnRequest, ReadsTheEnvironmentForTheOtherOptions) {
  OptionSet options(Settings{.environmentPrefix = "T_", .environment = readFakeEnvironment});
  std::int64_t* n = options.declare<IntegerKind>("n", 0, Usage("count"));
  options.declareRequest("print-config", Usage("print the settings and exit"));
  // T_PRINT is present and says true, but it must neither ask for the request nor be shown by
  // lookup().
  options.setEnvironmentVariable("print-config", "T_PRINT");
  fakeEnvironment = {{"T_N", "7"}, {"T_PRINT", "true"}};
  // Three scans of one set: without arguments it completes, so the variable did not ask; with the
  // request n is filled with 7 and the kind is requested; with T_N holding x the variable's error
  // wins over the request.
  const ScanOutcome none = options.scan({});
  const Argv argv{"-print-config"};
  const ScanOutcome asked = options.scan(argv.list());
  fakeEnvironment = {{"T_N", "x"}};
  const ScanOutcome refused = options.scan(argv.list());
  // No fixture cleans up here, so the table is emptied before the first check.
  fakeEnvironment.clear();
  EXPECT_TRUE(none.completed()) << none.message;
  EXPECT_EQ(asked.kind, ScanOutcome::Kind::requested);
  EXPECT_EQ(*n, 7);
  EXPECT_EQ(options.lookup("print-config")->environmentVariable, "");
  EXPECT_EQ(refused.kind, ScanOutcome::Kind::error);
}

TEST_F(OptionFiles, HoldAProgramsOwnRequest) {
  options.declareRequest("print-config", Usage("print the settings and exit"));
  // The request stands first in the file, so -max=3 behind it and the -v after the file both show
  // that reading goes on past it, within the file and beyond its end.
  const Argv argv{"@" + file("a", "-print-config\n-max=3\n"), "-v"};
  const ScanOutcome outcome = options.scan(argv.list());
  EXPECT_EQ(outcome.kind, ScanOutcome::Kind::requested);
  EXPECT_EQ(outcome.message, "print-config");
  EXPECT_EQ(*max, 3);
  EXPECT_TRUE(*verbose);
}

// set() refuses it; the listing shows it as a switch; reportScanStop leaves the answer to the
// program. A set made without settings gains them with it.
TEST(OwnRequest, IsAnOptionThatOnlyTheCommandLineSets) {
  OptionSet options;
  options.declare<BooleanKind>("v", false, Usage("say more"));
  options.declareRequest("print-config", Usage("print the settings and exit"));
  // Even "true" is refused, and with a reason of its own: on the command line the fault of a value
  // is that the option takes none, here that a program cannot make the request.
  EXPECT_EQ(options.set("print-config", "true").message,
            "invalid value \"true\" for flag -print-config: a request is made on the command "
            "line only");
  const std::optional<OptionInfo> info = options.lookup("print-config");
  ASSERT_TRUE(info);
  EXPECT_FALSE(info->takesValue);
  EXPECT_FALSE(info->wasSet);
  StringSink listing;
  options.writeListing(listing, "prog");
  EXPECT_EQ(listing.text(),
            "Usage of prog:\n"
            "  -print-config\n    \tprint the settings and exit\n"
            "  -v\n    \tsay more\n");
  const Argv argv{"-print-config"};
  const ScanOutcome outcome = options.scan(argv.list());
  ASSERT_EQ(outcome.kind, ScanOutcome::Kind::requested);
  StringSink errors;
  StringSink help;
  // Nothing is written to either sink and 0 is returned; the program finds the request's name in
  // the outcome and prints the answer itself.
  EXPECT_EQ(reportScanStop(outcome, options, "prog", errors, help), 0);
  EXPECT_EQ(errors.text(), "");
  EXPECT_EQ(help.text(), "");
}

}  // namespace
}  // namespace quiz
