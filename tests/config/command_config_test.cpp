// Configuration files for a tree of commands: a table of TOML inputs against the arguments that
// mean the same to the tree's scan (the oracle for what a value does) or the message expected;
// precedence; options handed down from above; and writing a tree back, checked by toml++ itself
// and by reading the text back.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "quiz/commands.hpp"
#include "quiz/config.hpp"
#include "quiz/config/toml.hpp"
#include "quiz/kinds/bounded_kind.hpp"
#include "quiz/kinds/callback_kind.hpp"
#include "quiz/kinds/list_kind.hpp"
#include "quiz/options.hpp"
#include "quiz/settings.hpp"
#include "tests/support/argument_vector.hpp"

namespace quiz {
namespace {

using Argv = testsupport::ArgumentVector;

// A small version-control tool: root options (one of them grouped as out.level), `remote`
// (alias rm) with `add` below it, `build`, and `status` with no options.
std::unique_ptr<CommandTree> makeTree(const CommandSettings& commandSettings = {}) {
  // The gnu style is why the argument lists below spell options with two dashes. commandSettings
  // goes through unchanged, so that a test can switch on global options for the same tree.
  auto tree = std::make_unique<CommandTree>("vc", Settings{.version = "vc 1", .style = Style::gnu},
                                            commandSettings);
  // A command's first command is added before its options are declared.
  Command& remote = tree->root().addCommand("remote", "manage remotes");
  Command& add = remote.addCommand("add", "add a remote");
  Command& build = tree->root().addCommand("build", "build it");
  tree->root().addCommand("status", "show the state");
  OptionSet& root = tree->root().options();
  // As a switch it takes no number on the command line but counts its occurrences: two --verbose
  // give the value that verbose = 2 gives in a file.
  root.declare("verbose", std::int64_t{0}, Usage("say more"), CallbackSwitchKind());
  root.declare<StringKind>("dir", ".", Usage("work here"));
  // The dot is part of the option's name; no command is called out. A file may reach it as level
  // in a table [out] or as the dotted key out.level, and the cases below try both.
  root.declare<IntegerKind>("out.level", 0, Usage("grouped"));
  remote.addAlias("rm");
  // Lets a scan stop at remote, as {"remote", "--url=u"} does, without naming add below it.
  remote.setCommandRequired(false);
  remote.options().declare<StringKind>("url", "", Usage("where"));
  remote.options().declare<IntegerKind>("retries", 3, Usage("tries"));
  add.options().declare<StringKind>("name", "origin", Usage("called"));
  add.options().declare("tag", std::vector<std::string>{}, Usage("a tag"), ListKind<StringKind>());
  // Both bounds count as allowed: 64 is accepted in the round trip below, while 100 is refused
  // with "must be at most 64".
  build.options().declare("jobs", std::int64_t{1}, Usage("at once"), Bounded<IntegerKind>(1, 64));
  build.options().declare<BooleanKind>("release", false, Usage("optimise"));
  return tree;
}

// Every option's value in every command, by "command path: name".
std::map<std::string, std::string> valuesOf(const CommandTree& tree) {
  std::map<std::string, std::string> values;
  // A stack of commands still to visit, starting at the root. The order of the walk does not
  // matter, since the map sorts its keys.
  std::vector<const Command*> pending{&tree.root()};
  while (!pending.empty()) {
    const Command* command = pending.back();
    pending.pop_back();
    command->options().visit([&](const OptionInfo& info) {
      // The command's path in the key keeps options of the same name in different commands apart.
      values[command->path() + ": " + std::string(info.name)] = info.value;
    });
    for (const Command* below : command->commands())
      pending.push_back(below);
  }
  return values;
}

// The values the tree's scan gives each list of arguments, one scan per list from a fresh tree
// each time: the command line can reach one command at a time, a file all of them.
std::map<std::string, std::string> valuesScanned(
    const std::vector<std::vector<std::string>>& runs) {
  // Starts from the defaults, so that options no run touches are still compared, and an empty list
  // of runs stands for a file that changes nothing.
  std::map<std::string, std::string> values = valuesOf(*makeTree());
  for (const std::vector<std::string>& run : runs) {
    const std::unique_ptr<CommandTree> tree = makeTree();
    const Argv args(run);
    const CommandOutcome outcome = tree->scan(args.list());
    // An EXPECT, not an ASSERT: GoogleTest's fatal assertions return without a value, which does
    // not compile in a function that gives one.
    EXPECT_TRUE(outcome.completed()) << outcome.outcome.message;
    for (const auto& [name, value] : valuesOf(*tree)) {
      // A value is taken over when it differs both from what is gathered so far and from the
      // default. With the runs {"remote", "--retries=5"} and {"remote", "add", "--name=up"}, the
      // second tree shows retries as 3; that differs from 5 but is the default, so 5 stays. It
      // follows that a later run cannot set an option back to its default.
      if (value != values[name] && valuesOf(*makeTree())[name] != value)
        values[name] = value;
    }
  }
  return values;
}

// Value and source together, so that one comparison checks both what an option holds and where it
// came from.
struct Held {
  std::string value;
  ValueSource source;
  bool operator==(const Held&) const = default;
};

// Looks an option up by visiting the whole set. A name the set does not hold gives "(none)", so a
// misspelt name fails the caller's comparison instead of crashing the test.
Held held(const OptionSet& options, std::string_view name) {
  Held found{"(none)", ValueSource::defaultValue};
  options.visit([&](const OptionInfo& info) {
    if (info.name == name)
      found = Held{std::string(info.value), info.source};
  });
  return found;
}

// A case that expects an error fills message and must write {} for sameAs, because the members are
// given by position. With both left out, the text must leave the tree at its defaults.
struct TreeCase {
  std::string label;
  std::string toml;
  std::vector<std::vector<std::string>> sameAs = {};  // scans that give the same values
  std::string message = {};                           // or the error expected
};

// GoogleTest finds this by argument-dependent lookup when it describes a parameter; without it, a
// failure would show the struct's raw bytes.
void PrintTo(const TreeCase& c, std::ostream* out) {
  *out << c.label;
}

class TreeReading : public testing::TestWithParam<TreeCase> {};

TEST_P(TreeReading, GivesTheValuesOfTheSameArgumentsOrTheMessage) {
  const TreeCase& c = GetParam();
  const std::unique_ptr<CommandTree> tree = makeTree();
  // "f.toml" is the name the messages begin with; the text itself comes from the case.
  const ScanOutcome outcome = readConfigText(*tree, c.toml, "f.toml");
  if (!c.message.empty()) {
    EXPECT_EQ(outcome.kind, ScanOutcome::Kind::error);
    EXPECT_EQ(outcome.message, c.message);
    return;
  }
  ASSERT_TRUE(outcome.completed()) << outcome.message;
  // Compares the options of the whole tree, not just those the text names, so a value that lands
  // in the wrong command fails as well.
  EXPECT_EQ(valuesOf(*tree), valuesScanned(c.sameAs));
}

// The labels become test names, so they must be unique and hold only letters, digits and
// underscores. Runs that set root options alone end in status, a command with no options of its
// own to disturb the comparison. Messages give line and column counted from 1: an unknown key is
// placed at its own name, so ad in [remote.ad] is at 1:9, and a refused value at the value, so 100
// in "jobs = 100" is at column 8.
INSTANTIATE_TEST_SUITE_P(
    Config, TreeReading,
    testing::Values(
        TreeCase{"empty", ""},
        TreeCase{"root_keys",
                 "verbose = 2\ndir = \"/src\"",
                 {{"--verbose", "--verbose", "--dir=/src", "status"}}},
        TreeCase{"root_group", "[out]\nlevel = 4", {{"--out.level=4", "status"}}},
        TreeCase{"root_dotted_key", "out.level = 4", {{"--out.level=4", "status"}}},
        TreeCase{"command_table",
                 "[build]\njobs = 8\nrelease = true",
                 {{"build", "--jobs=8", "--release"}}},
        TreeCase{"command_alias", "[rm]\nurl = \"u\"", {{"remote", "--url=u"}}},
        TreeCase{"nested_header",
                 "[remote.add]\nname = \"up\"\ntag = [\"a\", \"b\"]",
                 {{"remote", "add", "--name=up", "--tag=a", "--tag=b"}}},
        TreeCase{"nested_in_parent",
                 "[remote]\nretries = 5\n[remote.add]\nname = \"up\"",
                 {{"remote", "--retries=5"}, {"remote", "add", "--name=up"}}},
        TreeCase{
            "nested_through_alias", "[rm.add]\nname = \"up\"", {{"remote", "add", "--name=up"}}},
        TreeCase{"dotted_keys_into_commands",
                 "remote.url = \"u\"\nremote.add.name = \"n\"",
                 {{"remote", "--url=u"}, {"remote", "add", "--name=n"}}},
        TreeCase{"inline_table", "build = { jobs = 3 }", {{"build", "--jobs=3"}}},
        TreeCase{"empty_command_table", "[status]\n[build]"},
        TreeCase{"everything",
                 "verbose = 1\n[build]\njobs = 2\n[remote]\nurl = \"u\"\n",
                 {{"--verbose", "status"}, {"build", "--jobs=2"}, {"remote", "--url=u"}}},
        TreeCase{"unknown_table",
                 "[biuld]\njobs = 2",
                 {},
                 "f.toml:1:2: unknown key biuld; did you mean build?"},
        TreeCase{"unknown_nested_table",
                 "[remote.ad]\nname = \"x\"",
                 {},
                 "f.toml:1:9: unknown key remote.ad; did you mean remote.add?"},
        TreeCase{"unknown_key_in_command",
                 "\n[build]\njbos = 2",
                 {},
                 "f.toml:3:1: unknown key build.jbos; did you mean build.jobs?"},
        TreeCase{"unknown_key_in_nested_command",
                 "[remote.add]\nnmae = \"x\"",
                 {},
                 "f.toml:2:1: unknown key remote.add.nmae; did you mean remote.add.name?"},
        TreeCase{"unknown_key_in_alias_table",
                 "[rm]\nulr = \"x\"",
                 {},
                 "f.toml:2:1: unknown key rm.ulr; did you mean rm.url?"},
        TreeCase{"parents_option_in_command",
                 "[build]\nverbose = 1",
                 {},
                 "f.toml:2:1: unknown key build.verbose"},
        TreeCase{"commands_option_at_root", "jobs = 2", {}, "f.toml:1:1: unknown key jobs"},
        TreeCase{
            "command_without_options", "[status]\nx = 1", {}, "f.toml:2:1: unknown key status.x"},
        TreeCase{"value_refused_in_command",
                 "[build]\njobs = 100",
                 {},
                 "f.toml:2:8: invalid value \"100\" for key build.jobs: must be at most 64"},
        TreeCase{"wrong_type_in_command",
                 "[build]\nrelease = 1",
                 {},
                 "f.toml:2:11: key build.release takes a boolean or a string, not an integer"},
        TreeCase{"same_command_by_name_and_alias",
                 "[remote]\nurl = \"a\"\n[rm]\nurl = \"b\"",
                 {},
                 "f.toml:4:1: key rm.url sets option url again"},
        TreeCase{"command_given_a_value",
                 "build = 1",
                 {},
                 "f.toml:1:1: key build names a command: its options go in a table"}),
    [](const auto& info) { return info.param.label; });

TEST(TreeConfigPrecedence, AFileSetsNothingTheArgumentsSet) {
  const std::unique_ptr<CommandTree> tree = makeTree();
  const Argv args({"build", "--jobs=4"});
  ASSERT_TRUE(tree->scan(args.list()).completed());
  // The file's jobs is passed over without an error, so the reading still completes and release,
  // which the arguments left alone, is set.
  ASSERT_TRUE(readConfigText(*tree, "[build]\njobs = 9\nrelease = true", "f.toml").completed());
  const OptionSet& build = tree->root().findCommand("build")->options();
  EXPECT_EQ(held(build, "jobs").value, "4");
  EXPECT_EQ(held(build, "jobs").source, ValueSource::arguments);
  EXPECT_EQ(held(build, "release").value, "true");
  EXPECT_EQ(held(build, "release").source, ValueSource::configFile);
}

TEST(TreeConfigPrecedence, ALaterFileOverridesAnEarlierOne) {
  const std::unique_ptr<CommandTree> tree = makeTree();
  ASSERT_TRUE(readConfigText(*tree, "[build]\njobs = 2", "a.toml").completed());
  // Unlike a value from the arguments, one from an earlier file does not hold against a later
  // reading.
  ASSERT_TRUE(readConfigText(*tree, "[build]\njobs = 3", "b.toml").completed());
  EXPECT_EQ(held(tree->root().findCommand("build")->options(), "jobs").value, "3");
}

// With global options, a command's set also holds the options of those above it once the tree
// has scanned; a file still sets them only in their own command's table.
TEST(TreeConfigGlobals, AParentsOptionIsSetInItsOwnTableOnly) {
  const std::unique_ptr<CommandTree> tree = makeTree(CommandSettings{.globalOptions = true});
  const Argv args({"build"});
  // The scan has to come first: before it, build's set would not hold dir at all, and the refusal
  // below would prove nothing.
  ASSERT_TRUE(tree->scan(args.list()).completed());
  EXPECT_EQ(readConfigText(*tree, "[build]\ndir = \"/x\"", "f.toml").message,
            "f.toml:2:1: unknown key build.dir");
  ASSERT_TRUE(readConfigText(*tree, "dir = \"/y\"", "f.toml").completed());
  EXPECT_EQ(held(tree->root().options(), "dir").value, "/y");
  // The root's option shows its new value through build's set too, although the file set it at the
  // root.
  EXPECT_EQ(held(tree->root().findCommand("build")->options(), "dir").value, "/y");
  // Nor does a written file repeat the parent's option in the command's table.
  EXPECT_EQ(configText(*tree, ConfigValues::changed), "# work here\ndir = \"/y\"\n");
}

TEST(TreeConfigRules, HoldForEveryCommandsSet) {
  const std::unique_ptr<CommandTree> tree = makeTree();
  // The rules name options without their command: url is refused in remote, and tags stands for
  // tag in remote.add. A refused key gets the same message as one that does not exist.
  const ConfigRules rules{.notConfigurable = {"url"}, .extraKeys = {{"tags", "tag"}}};
  EXPECT_EQ(readConfigText(*tree, "[remote]\nurl = \"u\"", "f.toml", rules).message,
            "f.toml:2:1: unknown key remote.url");
  ASSERT_TRUE(readConfigText(*tree, "[remote.add]\ntags = [\"t\"]", "f.toml", rules).completed());
  const std::vector<std::string_view> path{"remote", "add"};
  EXPECT_EQ(held(tree->find(path)->options(), "tag").value, "[\"t\"]");
}

TEST(TreeConfigFiles, LayeredFilesAreReadInOrderAndErrorsNameTheFile) {
  const std::string directory = testing::TempDir();
  const std::string first = directory + "vc_first.toml";
  const std::string second = directory + "vc_second.toml";
  // The temporary stream is destroyed at the end of the statement, which closes the file, so its
  // text is on disk before anything reads it.
  std::ofstream(first) << "[build]\njobs = 2\nrelease = true\n";
  std::ofstream(second) << "[build]\njobs = 5\n";
  // The missing file stands in the middle to show that the reading goes on past it to the second
  // file.
  const std::vector<std::string> paths{first, directory + "vc_missing.toml", second};
  const std::unique_ptr<CommandTree> tree = makeTree();
  ASSERT_TRUE(readConfigFiles(*tree, paths).completed());
  const OptionSet& build = tree->root().findCommand("build")->options();
  EXPECT_EQ(held(build, "jobs"), (Held{"5", ValueSource::configFile}));
  // The second file does not name release, so the first file's value stays: the layers merge key
  // by key.
  EXPECT_EQ(held(build, "release"), (Held{"true", ValueSource::configFile}));

  // Opening the file again empties it, so that the bad header is now its first line.
  std::ofstream(second) << "[buil]\n";
  EXPECT_EQ(readConfigFile(*tree, second).message,
            second + ":1:2: unknown key buil; did you mean build?");
  // Read on its own, a missing file is an error unless the caller passes ConfigPresence::optional;
  // the list of files above let it pass.
  EXPECT_EQ(readConfigFile(*tree, directory + "vc_missing.toml").kind, ScanOutcome::Kind::error);
  EXPECT_TRUE(
      readConfigFile(*tree, directory + "vc_missing.toml", ConfigPresence::optional).completed());
}

TEST(TreeConfigWriting, GivesTheRootsKeysThenATablePerCommand) {
  const std::unique_ptr<CommandTree> tree = makeTree();
  ASSERT_TRUE(
      readConfigText(*tree, "verbose = 2\n[remote.add]\nname = \"up\"\n[build]\njobs = 4", "f.toml")
          .completed());
  // The root's keys must come first, since in TOML a key after a table header belongs to that
  // table. No [remote] header is written, because none of remote's own options changed.
  EXPECT_EQ(configText(*tree, ConfigValues::changed),
            "# say more\nverbose = 2\n\n"
            "[remote.add]\n# called\nname = \"up\"\n\n"
            "[build]\n# at once\njobs = 4\n");
}

// toml++ is the independent check of where each value lands; reading back, of the values.
TEST(TreeConfigWriting, ReadsBackToTheSameValues) {
  const std::unique_ptr<CommandTree> written = makeTree();
  // These runs share one tree, and what each sets stays through the next. The values are awkward
  // on purpose: quotes that need escaping, a letter outside ASCII, an empty name where the default
  // is origin, and a tag with a comma that must stay one element.
  const Argv runs[] = {
      Argv({"--verbose", "--verbose", "--dir=a \"b\"", "--out.level=-2", "status"}),
      Argv({"remote", "--url=h\xC3\xA9", "--retries=0"}),
      Argv({"remote", "add", "--name=", "--tag=x", "--tag=y, z"}),
      Argv({"build", "--jobs=64", "--release"})};
  for (const Argv& args : runs)
    ASSERT_TRUE(written->scan(args.list()).completed());
  const std::string text = configText(*written);

  toml::parse_result parsed = toml::parse(text);
  ASSERT_TRUE(parsed) << text;
  // Index 1 is the second tag. A toml++ lookup that finds nothing gives an empty optional, so a
  // misplaced value fails the comparison and does not crash.
  EXPECT_EQ(parsed.table()["remote"]["add"]["tag"][1].value<std::string>(), "y, z") << text;
  EXPECT_EQ(parsed.table()["build"]["jobs"].value<std::int64_t>(), 64) << text;
  // toml++ takes the subscript as one key and does not split it at the dot, so this shows that
  // out.level is written as a single quoted key, not as a table out.
  EXPECT_EQ(parsed.table()["out.level"].value<std::int64_t>(), -2) << text;

  const std::unique_ptr<CommandTree> read = makeTree();
  const ScanOutcome outcome = readConfigText(*read, text, "written");
  ASSERT_TRUE(outcome.completed()) << outcome.message << "\n" << text;
  // Values alone are compared, as the sources differ: arguments in one tree, the file in the
  // other.
  EXPECT_EQ(valuesOf(*read), valuesOf(*written)) << text;
}

TEST(TreeConfigWriting, ACommandNamedAsItsParentsOptionIsLeftOut) {
  CommandTree tree("t");
  Command& run = tree.root().addCommand("run", "run it");
  tree.root().options().declare<IntegerKind>("run", 1, Usage("runs"));
  run.options().declare<IntegerKind>("n", 2, Usage("n"));
  const std::string text = configText(tree);
  // TOML cannot hold run both as a value and as a table, so the option keeps the name and a
  // comment stands in for the command's table; n is not written. The line run = 1 also shows that,
  // without ConfigValues::changed, defaults are written too.
  EXPECT_EQ(text,
            "# runs\nrun = 1\n\n# the options of command run are left out: an option has "
            "its name\n");
  EXPECT_TRUE(toml::parse(text));
}

}  // namespace
}  // namespace quiz
